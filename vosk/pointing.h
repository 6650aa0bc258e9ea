// Where the star stands and what the telescope's circles must read, for the
// live display: IAU 1976 precession to the date, sidereal time, hour angle
// and wheel readings for either side of the pier, zenith distance with
// Saemundsson's refraction, Hardie's air mass, azimuth, the Sun's altitude
// and twilight state, JD - HJD, and an eclipsing binary's phase and minimum
// state. All routines are pure functions of their arguments.
#pragma once

#include "vosk/local_time.h"
#include "vosk/settings.h"
#include "vosk/star.h"


namespace vosk {

// A Universal Time instant: civil date of the UT and UT in hours [0, 24).
struct UTINSTANT {
    int day = 1, month = 1, year = 2000;
    double hours = 0;
};

// The UT of a local date and time for a zone (UT = local - zone).
UTINSTANT utOfClock(const LOCALINSTANT& local, int zone_hours);

// IAU 1976 precession of ra_hours (hours) and dec_deg (degrees) from the
// decimal year fromYear to the decimal year toYear, in place. Epochs so far
// apart that the angles overflow leave the coordinates as they are.
void PRECESSIAU(double& ra_hours, double& dec_deg, double fromYear, double toYear);

// Arc sine in radians; arguments beyond +-1 are clamped to the bound.
double ASINE(double x);

// Greenwich mean sidereal time in hours [0, 24) at the Julian Date jd0h of 0 h UT.
double SIDTIME0(double jd0h);

// Local sidereal time in hours of a local date and time, for the zone
// (hours) and the east longitude (hours); not brought into a range.
double LOCALSIDTIME(const LOCALINSTANT& local, int zone_hours, double longitude_hours);

// Refraction in degrees at the apparent altitude altitude_deg (degrees),
// by Saemundsson's formula; altitudes below -1.9 degrees count as -1.9.
double REFRACTION(double altitude_deg);

// JD - HJD in days for a star at ra_hours (hours), dec_deg (degrees) and
// the Sun at the ecliptic longitude sunLongitude_deg (degrees).
double HELIOCORR(double ra_hours, double dec_deg, double sunLongitude_deg);

// The Sun's ecliptic longitude in degrees at the UT instant.
double sunLongitudeAt(const UTINSTANT& ut);

// Phase [0, 1) at the UT instant of a star at ra_hours, dec_deg with a
// primary minimum at the heliocentric Julian Date epochHjd and period_days.
// A period of 0, or one so small that the phase overflows, gives phase 0.
double STARPHASE(const UTINSTANT& ut, double ra_hours, double dec_deg, double epochHjd, double period_days);

// The star's place for the observer at one instant.
struct STARPOSITION {
    double hourAngle_hours = 0;  // [0, 24)
    double trueZenith_deg = 0;
    double apparentZenith_deg = 0;    // with refraction
    bool airMassShown = false;        // false beyond an apparent zenith distance of 85 degrees
    double airMass = 0;
    double azimuth_deg = 0;  // [0, 360) from the south through the west
};

// lst_hours local sidereal time; ra_hours, dec_deg the coordinates of the
// date; latitude_deg the site's latitude.
STARPOSITION starPosition(double lst_hours, double ra_hours, double dec_deg, double latitude_deg);

// The hour angle wheel reading in hours [0, 24) for the telescope on side
// 'E' or 'W', with that side's correction.
double hourAngleWheel(double hourAngle_hours, char side, const LOCALPARAMS& params);
// The declination wheel reading in degrees for side 'E' or 'W'.
double declinationWheel(double dec_deg, char side, const LOCALPARAMS& params);

// The Sun's apparent zenith distance in degrees at the UT instant, for the
// site at latitude_deg and east longitude_hours.
double sunApparentZenith(const UTINSTANT& ut, double latitude_deg, double longitude_hours);

// Where the Sun stands for the observer; NONE before the first refresh.
enum class SunState { NONE, DAY, SUNRISE, SUNSET, CIVIL_TWILIGHT, NAUTICAL_TWILIGHT, ASTRONOMICAL_TWILIGHT, NIGHT };

// The twilight state of the Sun's apparent zenith distance zs_deg; within
// the disc's crossing of the horizon, sunrise or sunset by comparison with
// previousZs_deg, or the previous state when the Sun has not moved.
SunState SUNSTATE(double zs_deg, double previousZs_deg, SunState previous);

// The eclipse windows of a star in phase, prepared once per display.
struct MINIMUMWINDOWS {
    bool valid = false;        // false for a period of 0: no state is shown
    bool secondary = false;    // the star has a secondary minimum
    bool totality = false;     // the minima have a flat bottom
    double f = 0;              // secondary phase, held in [0.1, 0.9]
    double a = 0;              // half the eclipse duration, in phase
    double b = 0;              // half the totality duration, in phase
};

// The windows of core::ECLIPSEWINDOWS for the durations and the period in
// days; a period of 0 gives no windows.
MINIMUMWINDOWS prepareMinimumWindows(double period_days, double eclipse_days, double totality_days,
                                     double secondaryPhase);

// Where the phase stands in the star's minima: going down, coming up, at
// the flat bottom of a total eclipse, or outside every minimum (NONE).
enum class MinimumState { NONE, DOWN, UP, CONSTANT };

MinimumState MINIMUMSTATE(const MINIMUMWINDOWS& w, double phase);

// The values of one refresh of the live display.
struct POINTSOLUTION {
    double ra_hours = 0, dec_deg = 0;  // precessed to the date when the display started
    double declinationWheel_deg = 0;   // fixed for the display
    double lst_hours = 0;
    STARPOSITION position;
    double hourAngleWheel_hours = 0;   // [0, 24)
    double sunZenith_deg = 0;          // apparent
    double previousSunZenith_deg = 0;
    SunState sunState = SunState::NONE;
    double jdMinusHjd_days = 0;
    double phase = 0;                  // with an ephemeris only
    MinimumState minimumState = MinimumState::NONE;  // with an ephemeris only
    MINIMUMWINDOWS windows;
};

// What the display computes once at its start, for the star, the local
// date and time, the settings and the telescope side.
POINTSOLUTION startSolution(const TARGETSTAR& star, const LOCALINSTANT& local, const LOCALPARAMS& params, char side);

// One refresh at the local date and time.
void refreshSolution(POINTSOLUTION& sol, const TARGETSTAR& star, const LOCALINSTANT& local,
                     const LOCALPARAMS& params, char side);

}  // namespace vosk
