// One eclipse minimum found for a star in a night, with what an observer
// needs to decide on it. Times are Julian Dates on the UTC scale at the site
// (the instant the light of the minimum arrives there).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace minima {

enum class Kind { primary, secondary };

struct EVENT {
    std::string star;            // the catalogue's name line, trailing blanks dropped
    std::uint64_t order = 0;     // catalogue number and record number, for a stable order of equal times
    Kind kind = Kind::primary;
    int night = 0;               // index of the night from the first, 0..
    double minUtc_jd = 0;        // the minimum
    double startUtc_jd = 0;      // first contact
    double endUtc_jd = 0;        // last contact
    double altStart_deg = 0;     // apparent altitude (with refraction) at start, minimum and end
    double altMin_deg = 0;
    double altEnd_deg = 0;
    double azMin_deg = 0;        // azimuth at the minimum, from north through east
    std::optional<double> airmassMin;   // none with the star below the horizon
    double sunAltStart_deg = 0;  // the Sun's geometric altitude (no refraction) at start and end
    double sunAltEnd_deg = 0;
    double moonSep_deg = 0;      // the Moon's distance from the star at the minimum
    double moonIllum = 0;        // the Moon's illuminated fraction at the minimum, 0..1
    std::optional<double> meridianUtc_jd;  // upper meridian crossing within start..end
    double observableFraction = 0;  // share of start..end in darkness above the limits, 0..1
    double lightTime_s = 0;      // catalogue time scale minus arrival time at the site, seconds
};

// Events sort by the minimum's time, then catalogue order, primary first.
inline bool eventBefore(const EVENT& a, const EVENT& b)
{
    if (a.minUtc_jd != b.minUtc_jd)
        return a.minUtc_jd < b.minUtc_jd;
    if (a.order != b.order)
        return a.order < b.order;
    return a.kind < b.kind;
}

}  // namespace minima
