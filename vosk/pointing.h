// Where the star stands and what the telescope's circles must read, for the
// live display: IAU 1976 precession to the date, sidereal time, hour angle
// and wheel readings for either side of the pier, zenith distance with
// Saemundsson's refraction, Hardie's air mass, azimuth, the Sun's altitude
// and twilight state, JD - HJD, and an eclipsing binary's phase and minimum
// state. All routines are pure functions of their arguments.
#pragma once

#include "vosk/clock.h"
#include "vosk/settings.h"
#include "vosk/star.h"

#include <string>

namespace vosk {

// A Universal Time instant: civil date of the UT and UT in hours [0, 24).
struct UTINSTANT {
    int day = 1, month = 1, year = 2000;
    double hours = 0;
};

// The UT of the clock's local date and time for a zone (UT = local - zone).
UTINSTANT utOfClock(const TIMESTATE& local, int zoneHours);

// IAU 1976 precession of raHours (hours) and decDegrees (degrees) from the
// decimal year fromYear to the decimal year toYear, in place. Epochs so far
// apart that the angles overflow leave the coordinates as they are.
void PRECESSIAU(double& raHours, double& decDegrees, double fromYear, double toYear);

// Arc sine in radians; arguments beyond +-1 are clamped to the bound.
double ASINE(double x);

// Greenwich mean sidereal time in hours [0, 24) at the Julian Date jd0h of 0 h UT.
double SIDTIME0(double jd0h);

// Local sidereal time in hours of the clock's local date and time, for the
// zone (hours) and the east longitude (hours); not brought into a range.
double LOCALSIDTIME(const TIMESTATE& local, int zoneHours, double longitudeHours);

// Refraction in degrees at the apparent altitude altitudeDegrees (degrees),
// by Saemundsson's formula; altitudes below -1.9 degrees count as -1.9.
double REFRACTION(double altitudeDegrees);

// JD - HJD in days for a star at raHours (hours), decDegrees (degrees) and
// the Sun at the ecliptic longitude sunLongitudeDegrees (degrees).
double HELIOCORR(double raHours, double decDegrees, double sunLongitudeDegrees);

// The Sun's ecliptic longitude in degrees at the UT instant.
double sunLongitudeAt(const UTINSTANT& ut);

// Phase [0, 1) at the UT instant of a star at raHours, decDegrees with a
// primary minimum at the heliocentric Julian Date epochHjd and periodDays.
// A period of 0, or one so small that the phase overflows, gives phase 0.
double STARPHASE(const UTINSTANT& ut, double raHours, double decDegrees, double epochHjd, double periodDays);

// The star's place for the observer at one instant.
struct STARPOSITION {
    double hourAngleHours = 0;        // [0, 24)
    double trueZenithDegrees = 0;
    double apparentZenithDegrees = 0; // with refraction
    bool airMassShown = false;        // false beyond an apparent zenith distance of 85 degrees
    double airMass = 0;
    double azimuthDegrees = 0;        // [0, 360) from the south through the west
};

// lstHours local sidereal time; raHours, decDegrees the coordinates of the
// date; latitudeDegrees the site's latitude.
STARPOSITION starPosition(double lstHours, double raHours, double decDegrees, double latitudeDegrees);

// The hour angle wheel reading in hours [0, 24) for the telescope on side
// 'E' or 'W', with that side's correction.
double hourAngleWheel(double hourAngleHours, char side, const LOCALPARAMS& params);
// The declination wheel reading in degrees for side 'E' or 'W'.
double declinationWheel(double decDegrees, char side, const LOCALPARAMS& params);

// The air-mass field: two blanks and the air mass with 5 decimals in 8
// characters, or "  ********" when it is not shown.
std::string airMassText(const STARPOSITION& pos);

// The Sun's apparent zenith distance in degrees at the UT instant, for the
// site at latitudeDegrees and east longitudeHours.
double sunApparentZenith(const UTINSTANT& ut, double latitudeDegrees, double longitudeHours);

// The twilight word of the Sun's apparent zenith distance zs (degrees),
// padded with double-line characters to 23; within the disc's crossing of
// the horizon, sunrise or sunset by comparison with previousZs, or the
// previous state when the Sun has not moved.
std::string SUNSTATE(double zs, double previousZs, const std::string& previousState);
inline constexpr std::size_t SUNSTATE_WIDTH = 23;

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
MINIMUMWINDOWS prepareMinimumWindows(double periodDays, double eclipseDays, double totalityDays,
                                     double secondaryPhase);

// "[down]", "[up]", "[const]" or nothing for the phase, padded with
// double-line characters to 7.
std::string MINIMUMSTATE(const MINIMUMWINDOWS& w, double phase);
inline constexpr std::size_t MINIMUMSTATE_WIDTH = 7;

// The values of one refresh of the live display.
struct POINTSOLUTION {
    double raHours = 0, decDegrees = 0;  // precessed to the date when the display started
    double declinationWheel = 0;         // degrees, fixed for the display
    double lstHours = 0;
    STARPOSITION position;
    double hourAngleWheel = 0;           // hours [0, 24)
    double sunZenithDegrees = 0;         // apparent
    double previousSunZenithDegrees = 0;
    std::string sunState;                // 23 characters
    double jdMinusHjd = 0;               // days
    double phase = 0;                    // with an ephemeris only
    std::string minimumState;            // 7 characters, with an ephemeris only
    MINIMUMWINDOWS windows;
};

// What the display computes once at its start, for the star, the clock's
// local date and time, the settings and the telescope side.
POINTSOLUTION startSolution(const TARGETSTAR& star, const TIMESTATE& local, const LOCALPARAMS& params, char side);

// One refresh at the clock's local date and time.
void refreshSolution(POINTSOLUTION& sol, const TARGETSTAR& star, const TIMESTATE& local,
                     const LOCALPARAMS& params, char side);

}  // namespace vosk
