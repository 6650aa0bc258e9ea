// Where a star, the Sun and the Moon stand in a site's sky: altitude, azimuth
// and hour angle, on ERFA's astrometry (IAU 2006/2000A precession-nutation,
// aberration, light deflection by the Sun, the Earth's rotation; polar motion
// and UT1-UTC taken as zero, since a program offline has no IERS data).
#pragma once

#include "precise/earth.h"
#include "precise/site.h"
#include "precise/time_scales.h"

#include <erfa.h>

namespace precise {

// A catalogue position at mean equinox equinox_year (a Julian epoch such as
// 2000.0) to ICRS radians: eraPmat06 at the epoch (frame bias and IAU 2006
// precession), undone. 1950.0 is taken as a Julian epoch too: an FK4 B1950
// place read so lands within 1.03 arcseconds of eraFk45z's answer (E-terms,
// the FK4 equinox), which is nothing for eclipse times.
void catalogueToJ2000(double ra_hours, double dec_deg, double equinox_year, double& ra_rad, double& dec_rad);

struct Horizontal {
    double altitude_deg;     // degrees above the horizon
    double azimuth_deg;      // degrees from north through east, 0..360
    double hourAngle_hours;  // hours west of the meridian, -12..12
};

// No refraction, or Bennett's (1982) formula for standard air (1010 hPa, 10 C).
enum class Refraction { none, bennett };

// Everything that does not depend on the star, for one instant at one site:
// ERFA's astrometry context (eraApco13: Earth's position and velocity,
// precession-nutation, Earth rotation, site), the Sun and the Moon. A star's
// place is then a few vector operations (the steps of eraAtciqz, eraAtioq).
class SkyAt {
public:
    SkyAt(const Site& site, JulianDate utc);
    // The same with the Earth's state at the instant given, exact or
    // interpolated (an EarthTable's).
    SkyAt(const Site& site, JulianDate utc, const EarthState& earth);

    // The star's topocentric apparent place (ICRS radians in). The same
    // steps as eraAtciqz then eraAtioq, with their rotations made one matrix.
    Horizontal star(double raJ2000_rad, double decJ2000_rad, Refraction refraction) const;
    // The same from the star's ICRS unit vector (eraS2c), for loops that
    // keep it; and the altitude alone (degrees), the cheapest question.
    Horizontal star(const double icrs[3], Refraction refraction) const;
    double starAltitude_deg(const double icrs[3], Refraction refraction) const;
    // Altitudes of the centres of the Sun and the Moon, degrees (topocentric,
    // apparent; refraction only when asked, as twilight limits are geometric).
    double sunAltitude_deg(Refraction refraction = Refraction::none) const;
    // The Sun's centre with its hour angle (no refraction unless asked).
    Horizontal sun(Refraction refraction = Refraction::none) const;
    double moonAltitude_deg(Refraction refraction = Refraction::none) const;
    // Angle between the Moon's centre and the star as the site sees them, degrees.
    double moonSeparation_deg(double raJ2000_rad, double decJ2000_rad) const;
    // The same from the star's ICRS unit vector (eraS2c).
    double moonSeparation_deg(const double icrs[3]) const;
    // Fraction of the Moon's disc lit by the Sun, 0..1, from the phase angle
    // of the geocentric Sun and Moon: (1 + cos i) / 2.
    double moonIlluminatedFraction() const;

    JulianDate utc() const { return utc_; }
    const Site& site() const { return site_; }
    // ERFA's context, for callers with their own loops.
    const eraASTROM& astrom() const { return astrom_; }

private:
    void properDirection(const double icrs[3], double proper[3]) const;
    void localVector(const double proper[3], double local[3]) const;
    Horizontal horizontal(const double proper[3], Refraction refraction) const;
    // ERFA 2.0 declares its read-only arguments without const.
    eraASTROM* context() const { return const_cast<eraASTROM*>(&astrom_); }

    Site site_;
    JulianDate utc_;
    eraASTROM astrom_;
    double toHaDec_[3][3];           // GCRS to -HA, Dec axes: bpn, Earth rotation, polar motion
    double sunProper_[3];            // unit vectors to the Sun and the Moon after aberration, GCRS
    double moonProper_[3];
    double moonGcrs_[3];             // unit vector to the geometric Moon from the site, GCRS
    double moonIlluminated_;
};

// Relative air mass at an apparent altitude (degrees): Kasten and Young
// (1989), X = 1 / (sin h + 0.50572 (h + 6.07995)^-1.6364); 1 at the zenith,
// about 38 at the horizon, infinity below it.
double airMass(double altitude_deg);

// Refraction of a body at true (geometric) altitude trueAltitude_deg, degrees:
// Bennett's (1982) formula R = cot(h + 7.31 / (h + 4.4)) arcminutes of the
// apparent altitude h, solved for h (Saemundsson's inverse, then a Newton
// step: 0.01 arcsecond). Zero below a true altitude of -1 degree (the body
// is then given at its geometric altitude), and zero near the zenith where
// the formula dips below it.
double bennettRefraction_deg(double trueAltitude_deg);
// Bennett's formula itself, of the apparent altitude (degrees): the true
// altitude is apparentAltitude_deg less it. Same limits.
double bennettRefractionOfApparent_deg(double apparentAltitude_deg);

}  // namespace precise
