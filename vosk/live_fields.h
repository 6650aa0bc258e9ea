// The texts of the live display's values: the one formatting of what the
// screen shows in its fields and what `vosk --print` prints beside labels.
#pragma once

#include "vosk/local_time.h"
#include "vosk/pointing.h"

#include <cstddef>
#include <string>

namespace vosk {

struct LIVEFIELDS {
    std::string weekday;             // 11 characters, mixed case centred
    std::string date;                // 11 characters, " 5-MAR-2002"
    std::string time;                // "21:15:03 UT", followed on the screen by the zone
    std::string zone;                // "+1", "-5", or nothing for zone 0
    std::string localJulianDate;     // 14 characters, 6 decimals, of the local date and time
    std::string jdMinusHjd_days;     // 9 characters
    std::string jdMinusHjd_minutes;  // 6 characters
    std::string hourAngleWheel;      // 10 characters: sign, hh:mm:ss and a blank
    std::string declinationWheel;    // 10 characters: sign, dd:mm:ss and a blank
    std::string zenithDistance;      // 10 characters, apparent, " 045:12:33" style
    std::string airMass;             // 10 characters, stars beyond 85 degrees
    std::string azimuth;             // 10 characters
    std::string sunAltitude;         // 10 characters, the sign moved before a blank
    std::string sunState;            // the twilight word, empty before the first refresh
    std::string phase;               // 8 characters, 6 decimals
    std::string minimumState;        // "[down]", "[up]", "[const]" or empty
};

// The texts of a solution at a local instant, for the zone (hours).
LIVEFIELDS liveFields(const POINTSOLUTION& sol, const LOCALINSTANT& local, int zone_hours);

// "on EAST" or "on WEST": the pier side 'E' or 'W' the telescope is on.
std::string sideText(char side);
// "[day]", "[sunrise]", ... "[night]", or nothing for NONE.
std::string sunStateText(SunState state);
// "[down]", "[up]", "[const]", or nothing for NONE.
std::string minimumStateText(MinimumState state);
// Two blanks and the air mass with 5 decimals in 8 characters, or
// "  ********" when it is not shown.
std::string airMassText(const STARPOSITION& pos);

// The state texts stand in the frames' lines: padded on the right with the
// double-line glyph to their width.
std::string paddedWithLine(std::string text, std::size_t width);
inline constexpr std::size_t SUNSTATE_WIDTH = 23;
inline constexpr std::size_t MINIMUMSTATE_WIDTH = 7;

}  // namespace vosk
