#include "vosk/live_fields.h"

#include "vosk/clock.h"
#include "vosk/screen.h"
#include "vosk/sexagesimal.h"

#include "core/calendar.h"

#include "console/cp437.h"

namespace vosk {

LIVEFIELDS liveFields(const POINTSOLUTION& sol, const LOCALINSTANT& local, int zone_hours)
{
    LIVEFIELDS f;
    f.weekday = WEEKDAYTEXT(local, false);
    f.date = DATETEXT(local);
    f.time = CLOCKTEXT(local).substr(0, 8) + " UT";
    f.zone = zoneText(zone_hours);
    f.localJulianDate = format("%14.6f", core::JULIANDATE(local.day + localHours(local) / 24, local.month, local.year));
    f.jdMinusHjd_days = format("%9.6f", sol.jdMinusHjd_days);
    f.jdMinusHjd_minutes = format("%6.3f", sol.jdMinusHjd_days * 1440);
    f.hourAngleWheel = HOURSTEXT(sol.hourAngleWheel_hours).substr(0, 9) + " ";
    f.declinationWheel = HOURSTEXT(sol.declinationWheel_deg).substr(0, 9) + " ";
    f.zenithDistance = DEGTEXT(sol.position.apparentZenith_deg).substr(0, 10);
    f.airMass = airMassText(sol.position);
    f.azimuth = DEGTEXT(sol.position.azimuth_deg).substr(0, 10);
    f.sunAltitude = movedSignDegrees(90 - sol.sunZenith_deg);
    f.sunState = sunStateText(sol.sunState);
    f.phase = format("%8.6f", sol.phase);
    f.minimumState = minimumStateText(sol.minimumState);
    return f;
}

std::string sideText(char side)
{
    return side == 'W' ? "on WEST" : "on EAST";
}

std::string sunStateText(SunState state)
{
    switch (state) {
    case SunState::NONE: return "";
    case SunState::DAY: return "[day]";
    case SunState::SUNRISE: return "[sunrise]";
    case SunState::SUNSET: return "[sunset]";
    case SunState::CIVIL_TWILIGHT: return "[civil twilight]";
    case SunState::NAUTICAL_TWILIGHT: return "[nautical twilight]";
    case SunState::ASTRONOMICAL_TWILIGHT: return "[astronomical twilight]";
    case SunState::NIGHT: return "[night]";
    }
    return "";
}

std::string minimumStateText(MinimumState state)
{
    switch (state) {
    case MinimumState::NONE: return "";
    case MinimumState::DOWN: return "[down]";
    case MinimumState::UP: return "[up]";
    case MinimumState::CONSTANT: return "[const]";
    }
    return "";
}

std::string airMassText(const STARPOSITION& pos)
{
    if (!pos.airMassShown)
        return "  ********";
    return format("  %8.5f", pos.airMass);
}

std::string paddedWithLine(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), console::glyph::DOUBLE_HORIZONTAL);
    return text;
}

}  // namespace vosk
