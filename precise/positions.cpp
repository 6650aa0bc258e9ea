#include "precise/positions.h"
#include "core/units.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace precise {

namespace {

using core::DEG_PER_RAD;
using core::RAD_PER_DEG;
static_assert(RAD_PER_DEG == ERFA_DD2R && DEG_PER_RAD == ERFA_DR2D);
constexpr double RAD_TO_HOURS = 12.0 / ERFA_DPI;
constexpr double WAVELENGTH_UM = 0.55;  // visual light; irrelevant while the pressure is zero

}  // namespace

void catalogueToJ2000(double ra_hours, double dec_deg, double equinox_year, double& ra_rad, double& dec_rad)
{
    double d1, d2;
    eraEpj2jd(equinox_year, &d1, &d2);
    double rbp[3][3];
    eraPmat06(d1, d2, rbp);  // GCRS to mean equinox and equator of the epoch
    double mean[3], icrs[3];
    eraS2c(ra_hours * 15.0 * RAD_PER_DEG, dec_deg * RAD_PER_DEG, mean);
    eraTrxp(rbp, mean, icrs);
    double ra;
    eraC2s(icrs, &ra, &dec_rad);
    ra_rad = eraAnp(ra);
}

SkyAt::SkyAt(const Site& site, JulianDate utc) : SkyAt(site, utc, earthState(ttFromUtc(utc))) {}

SkyAt::SkyAt(const Site& site, JulianDate utc, const EarthState& earth) : site_(site), utc_(utc)
{
    // eraApco13's steps, spelt out so that the Earth's ephemeris (eraEpv00),
    // which the Moon below needs too, is computed once, and may come from
    // a table. UT1-UTC and polar motion 0; pressure 0, so ERFA leaves out
    // refraction, which star() adds by rule.
    const JulianDate tt = ttFromUtc(utc);  // loads the leap table, warns past its expiry
    double ut11, ut12;
    eraUtcut1(utc.jd1, utc.jd2, 0.0, &ut11, &ut12);
    EarthState state = earth;  // ERFA 2.0 takes its read-only arrays without const
    double(&earthHelio)[2][3] = state.helio;  // au, au/day
    double(&earthBary)[2][3] = state.bary;
    const double cipX = earth.cipX, cipY = earth.cipY;
    const double cioLocator_rad = earth.cioLocator_rad;
    const double earthRotation_rad = eraEra00(ut11, ut12);
    const double tioLocator_rad = eraSp00(tt.jd1, tt.jd2);
    double refa, refb;
    eraRefco(0.0, 0.0, 0.0, WAVELENGTH_UM, &refa, &refb);
    eraApco(tt.jd1, tt.jd2, earthBary, earthHelio[0], cipX, cipY, cioLocator_rad, earthRotation_rad,
            site.longitude_deg * RAD_PER_DEG, site.latitude_deg * RAD_PER_DEG, site.elevation_m, 0.0, 0.0,
            tioLocator_rad, refa, refb, &astrom_);

    // The rotations eraAtciqz and eraAtioq apply one after the other, as one
    // matrix: bias-precession-nutation (GCRS to CIRS), the Earth rotation
    // angle with the site's longitude (CIRS to -HA, Dec), polar motion.
    const double se = std::sin(astrom_.eral), ce = std::cos(astrom_.eral);
    double rotation[3][3] = {{ce, se, 0.0}, {-se, ce, 0.0}, {0.0, 0.0, 1.0}};
    const double sx = std::sin(astrom_.xpl), cx = std::cos(astrom_.xpl);
    const double sy = std::sin(astrom_.ypl), cy = std::cos(astrom_.ypl);
    double polar[3][3] = {{cx, 0.0, sx}, {sx * sy, cy, -cx * sy}, {-sx * cy, sy, cx * cy}};
    double rotated[3][3];
    eraRxr(rotation, astrom_.bpn, rotated);
    eraRxr(polar, rotated, toHaDec_);

    // The Sun: eh is the heliocentric unit vector of the site itself.
    double toSun[3] = {-astrom_.eh[0], -astrom_.eh[1], -astrom_.eh[2]};
    eraAb(toSun, astrom_.v, astrom_.em, astrom_.bm1, sunProper_);  // stellar aberration

    // The Moon, geocentric (eraMoon98), moved to the site: the site's
    // geocentric offset is its barycentric position less the Earth's.
    double moonPv[2][3];
    eraMoon98(tt.jd1, tt.jd2, moonPv);
    double moonFromSite[3];
    for (int i = 0; i < 3; ++i)
        moonFromSite[i] = moonPv[0][i] - (astrom_.eb[i] - earthBary[0][i]);
    double moonDistance_au;
    eraPn(moonFromSite, &moonDistance_au, moonGcrs_);
    eraAb(moonGcrs_, astrom_.v, astrom_.em, astrom_.bm1, moonProper_);

    // Phase angle at the Moon between the directions to the Sun and to the Earth.
    double moonToSun[3], moonToEarth[3];
    for (int i = 0; i < 3; ++i) {
        moonToSun[i] = -earthHelio[0][i] - moonPv[0][i];
        moonToEarth[i] = -moonPv[0][i];
    }
    moonIlluminated_ = (1.0 + std::cos(eraSepp(moonToSun, moonToEarth))) / 2.0;
}

void SkyAt::localVector(const double proper[3], double local[3]) const
{
    // To -HA, Dec axes, then diurnal aberration and the turn to the horizon
    // (x south, y east, z up), as eraAtioq does them.
    double h[3];
    for (int i = 0; i < 3; ++i)
        h[i] = toHaDec_[i][0] * proper[0] + toHaDec_[i][1] * proper[1] + toHaDec_[i][2] * proper[2];
    const double f = 1.0 - astrom_.diurab * h[1];
    const double x = f * h[0], y = f * (h[1] + astrom_.diurab), z = f * h[2];
    local[0] = astrom_.sphi * x - astrom_.cphi * z;
    local[1] = y;
    local[2] = astrom_.cphi * x + astrom_.sphi * z;
}

namespace {

// The altitude (degrees) of a horizon vector (x south, y east, z up).
double altitudeOf_deg(const double local[3], Refraction refraction)
{
    double altitude_deg = std::atan2(local[2], std::sqrt(local[0] * local[0] + local[1] * local[1])) * DEG_PER_RAD;
    if (refraction == Refraction::bennett)
        altitude_deg += bennettRefraction_deg(altitude_deg);
    return altitude_deg;
}

}  // namespace

Horizontal SkyAt::horizontal(const double proper[3], Refraction refraction) const
{
    double local[3];
    localVector(proper, local);
    Horizontal h;
    h.altitude_deg = altitudeOf_deg(local, refraction);
    h.azimuth_deg = (local[0] != 0 || local[1] != 0) ? eraAnp(std::atan2(local[1], -local[0])) * DEG_PER_RAD : 0.0;
    // Back from the horizon to -HA, Dec: the hour angle is minus that frame's longitude.
    const double x = astrom_.sphi * local[0] + astrom_.cphi * local[2];
    h.hourAngle_hours = -std::atan2(local[1], x) * RAD_TO_HOURS;
    return h;
}

// The star's natural direction after light deflection by the Sun (eraLdsun)
// and aberration (eraAb), as eraAtciqz takes them.
void SkyAt::properDirection(const double icrs[3], double proper[3]) const
{
    double p[3] = {icrs[0], icrs[1], icrs[2]}, natural[3];
    eraLdsun(p, context()->eh, astrom_.em, natural);
    eraAb(natural, context()->v, astrom_.em, astrom_.bm1, proper);
}

Horizontal SkyAt::star(double raJ2000_rad, double decJ2000_rad, Refraction refraction) const
{
    double icrs[3];
    eraS2c(raJ2000_rad, decJ2000_rad, icrs);
    return star(icrs, refraction);
}

Horizontal SkyAt::star(const double icrs[3], Refraction refraction) const
{
    double proper[3];
    properDirection(icrs, proper);
    return horizontal(proper, refraction);
}

double SkyAt::starAltitude_deg(const double icrs[3], Refraction refraction) const
{
    double proper[3], local[3];
    properDirection(icrs, proper);
    localVector(proper, local);
    return altitudeOf_deg(local, refraction);
}

double SkyAt::sunAltitude_deg(Refraction refraction) const
{
    return horizontal(sunProper_, refraction).altitude_deg;
}

Horizontal SkyAt::sun(Refraction refraction) const
{
    return horizontal(sunProper_, refraction);
}

double SkyAt::moonAltitude_deg(Refraction refraction) const
{
    return horizontal(moonProper_, refraction).altitude_deg;
}

double SkyAt::moonSeparation_deg(double raJ2000_rad, double decJ2000_rad) const
{
    double star[3];
    eraS2c(raJ2000_rad, decJ2000_rad, star);
    return moonSeparation_deg(star);
}

double SkyAt::moonSeparation_deg(const double icrs[3]) const
{
    double star[3] = {icrs[0], icrs[1], icrs[2]}, moon[3] = {moonGcrs_[0], moonGcrs_[1], moonGcrs_[2]};
    return eraSepp(moon, star) * DEG_PER_RAD;
}

double SkyAt::moonIlluminatedFraction() const
{
    return moonIlluminated_;
}

double airMass(double altitude_deg)
{
    if (altitude_deg < 0)
        return std::numeric_limits<double>::infinity();
    return 1.0 / (std::sin(altitude_deg * RAD_PER_DEG) + 0.50572 * std::pow(altitude_deg + 6.07995, -1.6364));
}

namespace {

constexpr double REFRACTION_LOWEST_DEG = -1.0;  // below it the formulae run off towards their poles near -4.4

// Bennett's cot(h + 7.31 / (h + 4.4)) arcminutes, as degrees.
double bennett_deg(double apparent_deg)
{
    return 1.0 / std::tan((apparent_deg + 7.31 / (apparent_deg + 4.4)) * RAD_PER_DEG) / 60.0;
}

}  // namespace

double bennettRefractionOfApparent_deg(double apparentAltitude_deg)
{
    return std::max(bennett_deg(std::max(apparentAltitude_deg, REFRACTION_LOWEST_DEG)), 0.0);
}

double bennettRefraction_deg(double trueAltitude_deg)
{
    // Below -1 degree no refraction is added: a body there is given at its
    // geometric altitude, not lifted by a constant the formula never meant.
    if (!(trueAltitude_deg >= REFRACTION_LOWEST_DEG))
        return 0.0;
    const double h0 = trueAltitude_deg;
    // Saemundsson's (1986) inverse of Bennett's formula starts within 0.5
    // arcminute; one Newton step on h - h0 - R(h) = 0 leaves under 0.01 arcsecond.
    double h = h0 + 1.02 / std::tan((h0 + 10.3 / (h0 + 5.11)) * RAD_PER_DEG) / 60.0;
    const double x_deg = h + 7.31 / (h + 4.4);
    const double cot = 1.0 / std::tan(x_deg * RAD_PER_DEG);
    const double g = h - h0 - cot / 60.0;
    const double slope = 1.0 + (1.0 + cot * cot) * RAD_PER_DEG * (1.0 - 7.31 / ((h + 4.4) * (h + 4.4))) / 60.0;
    h -= g / slope;
    return std::max(h - h0, 0.0);
}

}  // namespace precise
