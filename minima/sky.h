// What does not depend on the star, worked out once for the whole run: the
// Sun, the Moon and the Earth's rotation on a grid of instants (precise::SkyAt
// every hour), the observer's position for the light time from the same,
// and the nights from sunset to sunrise.
#pragma once

#include "files/site_file.h"
#include "files/star_record.h"
#include "core/worker_pool.h"
#include "precise/precise.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace minima {

using Vector3 = std::array<double, 3>;

// The time scale of a catalogue's epochs: each star record says its own.
using EpochScale = files::EpochScale;

struct NIGHT {
    int year = 0, month = 0, day = 0;       // the evening date at the site
    std::optional<double> sunsetUtc_jd;     // none when the Sun stays down (the night runs noon to noon)
    std::optional<double> sunriseUtc_jd;
    bool sunStaysUp = false;                // no night at all
    // The spans of the night (JD UTC) with the Sun at or below the run's
    // limit, empty when it never gets dark enough; none until nightsWithDark
    // has worked them out.
    std::optional<std::vector<std::pair<double, double>>> darkUtc_jd;
};

// The unit vector towards ra/dec (radians).
Vector3 direction(double ra_rad, double dec_rad);

// UTC of 12:00 local time on a calendar date in a zone, as a JD(UTC).
double localNoonUtc_jd(const std::string& zone, int year, int month, int day);

// The geometric altitude of the Sun's centre (degrees) at which it sets: its
// upper limb on a flat horizon, 16' of semidiameter and 34' of refraction below it.
constexpr double SUNSET_ALTITUDE_DEG = -0.8333;

// The Earth's rotation angle grows by this much per day of UT1 (IAU 2000
// ERA rate), radians; UT1 - UTC (under a second) does not matter for a rate.
constexpr double ROTATION_RAD_PER_DAY = 2.0 * std::numbers::pi * 1.00273781191135448;

// The spans (JD, sorted) within from..to where height(t) <= 0, their ends
// the exact crossings of zero: the function is split at its turning points
// (a change of sign of its slope, a central difference over slope_days)
// into pieces that each cross zero at most once. step_days must be short
// enough to hold at most one turning point.
template <class Height>
std::vector<std::pair<double, double>> spansAtOrBelowZero(const Height& height, double from_jd, double to_jd,
                                                          double step_days, double slope_days)
{
    constexpr int HALVINGS = 40;  // a step / 2^40: far below a millisecond
    auto slope = [&](double t) { return height(t + slope_days) - height(t - slope_days); };
    auto halve = [](const auto& below, double a, double b) {  // the change of below() within a..b
        const bool atA = below(a);
        for (int k = 0; k < HALVINGS; ++k) {
            const double m = 0.5 * (a + b);
            (below(m) == atA ? a : b) = m;
        }
        return 0.5 * (a + b);
    };
    auto falling = [&](double t) { return slope(t) < 0; };
    auto inside = [&](double t) { return height(t) <= 0; };
    std::vector<std::pair<double, double>> spans;
    bool in = inside(from_jd);
    double spanStart = from_jd, pieceStart = from_jd;
    bool fallingA = falling(from_jd);
    auto piece = [&](double end) {  // a monotone piece pieceStart..end
        const bool inThen = inside(end);
        if (inThen != in) {
            const double change = halve(inside, pieceStart, end);
            if (in)
                spans.emplace_back(spanStart, change);
            spanStart = change;
            in = inThen;
        }
        pieceStart = end;
    };
    const long steps = static_cast<long>(std::ceil((to_jd - from_jd) / step_days));
    for (long i = 0; i < steps; ++i) {
        const double a = from_jd + static_cast<double>(i) * step_days;
        const double b = i + 1 == steps ? to_jd : a + step_days;
        const bool fallingB = falling(b);
        if (fallingA != fallingB)
            piece(halve(falling, a, b));
        piece(b);
        fallingA = fallingB;
    }
    if (in)
        spans.emplace_back(spanStart, to_jd);
    return spans;
}

// The Sun's geometric altitude over a long span (a long eclipse beyond the
// run's table), from its exact hour angle and declination once a day,
// interpolated between: the declination changes by under half a degree a
// day, smoothly, so a straight line between days is within arcseconds.
class DAILYSUN {
public:
    DAILYSUN(const precise::Site& site, double from_jd, double to_jd);
    double altitude_deg(double utc_jd) const;

private:
    double first_jd_ = 0;
    double sinLat_ = 0, cosLat_ = 0;
    std::vector<double> dec_rad_;
    std::vector<double> lag_rad_;  // hour angle less the Earth's rotation since first_jd_, unwrapped
};

class SkyTable {
public:
    // Covers the nights of the run (evening dates from the first, `nights`
    // of them) with a day and a half of margin on each side for long eclipses; the
    // grid is computed on the pool's threads. The leap-second table must be loaded.
    // The light time is ready for every scale; `epochs` is the one the
    // calls without a scale take.
    SkyTable(const files::SiteSpec& site, int firstYear, int firstMonth, int firstDay, int nights, EpochScale epochs,
             core::WorkerPool& pool);

    const precise::Site& site() const { return site_; }
    // The sine and cosine of the site's latitude, as every star's track takes them.
    double sinLatitude() const { return sinLat_; }
    double cosLatitude() const { return cosLat_; }
    const std::vector<NIGHT>& nights() const { return nights_; }
    // The nights with their spans of the Sun at or below sunLimit_deg.
    std::vector<NIGHT> nightsWithDark(double sunLimit_deg) const;
    // The night's sunset and sunrise as JD(UTC) (noon to noon when the Sun
    // stays down; an empty span, start == end, when it stays up).
    double nightStart_jd(int night) const { return spans_[night].first; }
    double nightEnd_jd(int night) const { return spans_[night].second; }

    // The Sun's geometric altitude (degrees; twilights are defined without refraction); interpolated on the grid, computed
    // afresh beyond it.
    double sunAltitude_deg(double utc_jd) const;
    // The spans (JD UTC, sorted) within from..to with the Sun's geometric
    // altitude at or below altitude_deg, their ends the exact crossings: a
    // span however short is found, as the altitude is split at its turning
    // points into pieces that each cross the limit at most once.
    std::vector<std::pair<double, double>> sunAtOrBelow(double altitude_deg, double from_jd, double to_jd) const;
    double moonIlluminatedFraction(double utc_jd) const;
    // The Moon's distance from a star (degrees), interpolated on the grid.
    double moonSeparation_deg(double utc_jd, double raJ2000_rad, double decJ2000_rad) const;
    // The same from the star's ICRS unit vector (eraS2c of its place).
    double moonSeparation_deg(double utc_jd, const double icrs[3]) const;

    // The span in which the Sun and Moon are interpolated (JD UTC).
    double interpolatedFrom_jd() const { return gridTime(SUN_POINTS / 2 - 1); }
    double interpolatedTo_jd() const { return gridTime(sky_.size() - SUN_POINTS / 2); }

    // The grid instant nearest a time within the grid, and its SkyAt.
    const precise::SkyAt& skyNear(double utc_jd) const;

    // Light time (seconds) of a star in direction s at a UTC: the epochs'
    // time scale minus UTC of arrival, without the TDB-UTC difference.
    double lightTime_s(double utc_jd, const Vector3& s, EpochScale scale) const;
    // The UTC (JD) at which the light of an instant given on a time scale
    // reaches the site, and the light time applied (seconds).
    double arrivalUtc_jd(double catalogueTime_jd, const Vector3& s, EpochScale scale, double& lightTime_s) const;
    // The same for two instants at once (an eclipse's contacts), each as
    // arrivalUtc_jd gives it: the steps of the one never wait for the
    // other's, so the processor works on both side by side.
    std::pair<double, double> arrivalsUtc_jd(double first_jd, double second_jd, const Vector3& s, EpochScale scale) const;
    // The most an arrival within the run's nights lies from its instant on
    // a scale, days: the observer's greatest distance from the Sun or the
    // barycentre in light time, and TDB - UTC, with a second to spare.
    double arrivalReach_days(EpochScale scale) const
    {
        return scale == EpochScale::jdUtc ? 0.0 : scale == EpochScale::bjdTdb ? baryReach_days_ : helioReach_days_;
    }
    // The same on the run's own scale (the one the table was made for).
    double lightTime_s(double utc_jd, const Vector3& s) const { return lightTime_s(utc_jd, s, epochs_); }
    double arrivalUtc_jd(double catalogueTime_jd, const Vector3& s, double& lightTime_s) const
    {
        return arrivalUtc_jd(catalogueTime_jd, s, epochs_, lightTime_s);
    }

private:
    double gridTime(std::size_t i) const { return first_jd_ + static_cast<double>(i) * SKY_STEP_DAYS; }
    // The cubic through the four grid values around grid position x (in
    // steps from the first), as weights: the value is (w0 y0 + w1 y1 - w2 y2 + w3 y3) / 6.
    struct CUBIC {
        std::size_t from;   // index of y0
        double weights[4];
        double of(const std::vector<double>& values) const;
        double of(const double* values) const;  // values[from] .. values[from + 3]
    };
    static CUBIC cubicAt(double x, std::size_t size);
    // Lagrange interpolation through POINTS values (even) of a uniform grid.
    template <int POINTS>
    static double interpolate(const std::vector<double>& values, double first_jd, double step_days, double utc_jd);
    Vector3 observer_s(double utc_jd, EpochScale scale) const;    // light-time vector, seconds per unit direction
    double lightTimeAt_s(double utc_jd, const Vector3& s, EpochScale scale) const;  // lightTime_s, inlined in the loops
    double scaleOffset_s(double utc_jd, EpochScale scale) const;  // the scale minus UTC, seconds (TDB-UTC for BJD)
    void findNights(const std::string& zone, int year, int month, int day, int nights);

    static constexpr double SKY_STEP_DAYS = 1.0 / 24.0;      // 1 hour
    static constexpr int SUN_POINTS = 6;  // a quintic: the Sun's altitude within an arcsecond at hourly points
    static constexpr double LIGHT_STEP_DAYS = SKY_STEP_DAYS;  // the same instants
    static constexpr double MARGIN_DAYS = 1.5;
    static constexpr int ARRIVAL_ROUNDS = 3;  // of the light-time equation, from the catalogue's instant

    precise::Site site_;
    double sinLat_ = 0, cosLat_ = 0;
    EpochScale epochs_;
    double first_jd_ = 0;
    std::vector<std::optional<precise::SkyAt>> sky_;
    std::vector<double> sinSunAltitude_;
    std::vector<double> moonIllum_;
    double lightFirst_jd_ = 0;
    // The span in which the light time is interpolated (JD UTC): a grid
    // instant within the first and the last.
    double lightFrom_jd_ = 0, lightTo_jd_ = 0;
    // The observer's heliocentric and barycentric positions, seconds per
    // unit direction, x y z at each grid instant (the four around an
    // instant in two cache lines).
    std::vector<Vector3> helio_, bary_;
    std::vector<double> tdbOffset_;                // TDB - UTC, seconds
    double helioReach_days_ = 0, baryReach_days_ = 0;  // arrivalReach_days
    std::vector<NIGHT> nights_;
    std::vector<std::pair<double, double>> spans_;
};

}  // namespace minima
