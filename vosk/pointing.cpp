#include "vosk/pointing.h"

#include "core/angles.h"
#include "core/calendar.h"
#include "core/eclipse.h"
#include "core/site.h"
#include "core/sun.h"

#include <cmath>

namespace vosk {

namespace {

using core::DEG_TO_RAD;

// Light time for one astronomical unit, in days.
constexpr double LIGHT_TIME_AU_DAYS = 0.0057755183;
// Cosine and sine of the obliquity of the ecliptic (23.44 degrees) in HELIOCORR.
constexpr double COS_OBLIQUITY = 0.9174725891;
constexpr double SIN_OBLIQUITY = 0.3977990048;
// Sidereal days per solar day, the rate of LOCALSIDTIME.
constexpr double SIDEREAL_RATE = 1.0027379;
// The Sun's disc crosses the horizon within this many degrees of a zenith
// distance of 90 (its semi-diameter).
constexpr double SUN_SEMI_DIAMETER = 0.27;
// Beyond this apparent zenith distance (degrees) Hardie's air mass is not shown.
constexpr double AIR_MASS_LIMIT = 85;

double intoHours(double h)
{
    h = std::fmod(h, 24.0);
    if (h < 0)
        h += 24;
    if (h >= 24)  // a tiny negative value plus 24 rounds to 24
        h -= 24;
    return h;
}

}  // namespace

UTINSTANT utOfClock(const LOCALINSTANT& local, int zone_hours)
{
    UTINSTANT ut{local.day, local.month, local.year, localHours(local)};
    ADDHOURS(ut.day, ut.month, ut.year, ut.hours, -zone_hours);
    return ut;
}

void PRECESSIAU(double& ra_hours, double& dec_deg, double fromYear, double toYear)
{
    const double T = (fromYear - 2000.0) / 100;
    const double t = (toYear - fromYear) / 100;
    const double base = (2306.2181 + 1.39656 * T - 0.000139 * T * T) * t;
    const double zetaArcsec = base + (0.30188 - 0.000344 * T) * t * t + 0.017998 * t * t * t;
    const double zArcsec = base + (1.09468 + 0.000066 * T) * t * t + 0.018203 * t * t * t;
    const double thetaArcsec = (2004.3109 - 0.85330 * T - 0.000217 * T * T) * t
                               - (0.42665 + 0.000217 * T) * t * t - 0.041833 * t * t * t;
    // Epochs some 1e100 years apart overflow the series; the coordinates are
    // then left as given rather than turned into NaN on every field.
    if (!std::isfinite(zetaArcsec) || !std::isfinite(zArcsec) || !std::isfinite(thetaArcsec))
        return;
    const double zeta = zetaArcsec / 3600 * DEG_TO_RAD;
    const double theta = thetaArcsec / 3600 * DEG_TO_RAD;
    const double z_deg = zArcsec / 3600;

    const double alpha0 = ra_hours * 15 * DEG_TO_RAD;
    const double delta0 = dec_deg * DEG_TO_RAD;
    const double A = std::cos(delta0) * std::sin(alpha0 + zeta);
    const double B = std::cos(theta) * std::cos(delta0) * std::cos(alpha0 + zeta) - std::sin(theta) * std::sin(delta0);
    const double C = std::sin(theta) * std::cos(delta0) * std::cos(alpha0 + zeta) + std::cos(theta) * std::sin(delta0);

    double alpha;
    if (B != 0)
        alpha = std::atan(A / B) / DEG_TO_RAD;
    else  // exactly at a pole: the quotient has no value, take its limit
        alpha = A > 0 ? 90 : (A < 0 ? -90 : 0);
    if (B < 0)
        alpha += 180;
    alpha += z_deg;
    // z is a few arc seconds a year, but an epoch mistyped by millions of
    // years makes it many turns; a whole turn in [0, 360) keeps the hour
    // angle's seconds (a right ascension of 1e14 h has no seconds left).
    alpha = std::fmod(alpha, 360);
    if (alpha < 0)
        alpha += 360;
    ra_hours = alpha / 15;
    dec_deg = ASINE(C) / DEG_TO_RAD;
}

double ASINE(double x)
{
    if (x >= 1)
        return core::HALF_PI;
    if (x <= -1)
        return -core::HALF_PI;
    return std::atan(x / std::sqrt(1 - x * x));
}

double SIDTIME0(double jd0h)
{
    const double T = (jd0h - 2451545.0) / 36525;
    double S = 6.697374558 + 2400.051337 * T + 0.0000258622 * T * T;
    if (S < 0)  // whole multiples of 2400 h, as adding 2400 until it is positive does
        S += 2400 * std::ceil(-S / 2400);
    return S - 24 * core::INTPART(S / 24);
}

double LOCALSIDTIME(const LOCALINSTANT& local, int zone_hours, double longitude_hours)
{
    const double U = (local.hour - zone_hours) + local.minute / 60.0 + local.second / 3600.0
                     + local.hundredths / 360000.0;
    const double J0 = core::JULIANDATE(local.day, local.month, local.year);
    return SIDTIME0(J0) + SIDEREAL_RATE * U + longitude_hours;
}

double REFRACTION(double altitude_deg)
{
    double h = altitude_deg;
    if (h < -1.9)
        h = -1.9;
    // minutes of arc; 0.0019279 makes the refraction at the zenith zero
    double R = 1.02 / std::tan((h + 10.3 / (h + 5.11)) * DEG_TO_RAD) + 0.0019279;
    R = core::INTPART(R * 10000000) / 10000000;
    return R / 60;
}

double HELIOCORR(double ra_hours, double dec_deg, double sunLongitude_deg)
{
    const double alpha = ra_hours * 15 * DEG_TO_RAD;
    const double delta = dec_deg * DEG_TO_RAD;
    const double lambda = sunLongitude_deg * DEG_TO_RAD;
    return LIGHT_TIME_AU_DAYS
           * (std::cos(alpha) * std::cos(delta) * std::cos(lambda)
              + std::sin(lambda) * (COS_OBLIQUITY * std::sin(alpha) * std::cos(delta) + SIN_OBLIQUITY * std::sin(delta)));
}

double sunLongitudeAt(const UTINSTANT& ut)
{
    return core::APPROXSUNLONG(ut.day + ut.hours / 24, ut.month, ut.year);
}

double STARPHASE(const UTINSTANT& ut, double ra_hours, double dec_deg, double epochHjd, double period_days)
{
    if (period_days == 0)
        return 0;
    const double d = HELIOCORR(ra_hours, dec_deg, sunLongitudeAt(ut));
    const double T0 = epochHjd + d;
    const double J = core::JULIANDATE(ut.day, ut.month, ut.year) + ut.hours / 24;
    return core::PHASEOF(J, T0, period_days);
}

STARPOSITION starPosition(double lst_hours, double ra_hours, double dec_deg, double latitude_deg)
{
    STARPOSITION pos;
    const double H = intoHours(lst_hours - ra_hours);
    pos.hourAngle_hours = H;
    const double phi = latitude_deg * DEG_TO_RAD;
    const double delta = dec_deg * DEG_TO_RAD;
    const double h = H * 15 * DEG_TO_RAD;
    const double cosz = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(h);
    const double z = core::ACOSINE(cosz) / DEG_TO_RAD;
    pos.trueZenith_deg = z;
    pos.apparentZenith_deg = z - REFRACTION(90 - z);

    if (pos.apparentZenith_deg <= AIR_MASS_LIMIT) {
        // Hardie's polynomial in the secant of the true zenith distance
        const double s = 1 / cosz;
        const double s1 = s - 1;
        pos.airMass = s - 0.0018167 * s1 - 0.002875 * s1 * s1 - 0.0008083 * s1 * s1 * s1;
        pos.airMassShown = true;
    }

    const double D = std::sin(phi) * std::cos(h) - std::cos(phi) * std::tan(delta);
    double az = D == 0 ? 90 : std::atan(std::sin(h) / D) / DEG_TO_RAD;
    if (az < 0)
        az += 180;
    if (H >= 12)
        az += 180;
    if (az >= 360)  // a hair east of the meridian, south: 180 - 1e-14 rounds to 180
        az -= 360;
    pos.azimuth_deg = az;
    return pos;
}

double hourAngleWheel(double hourAngle_hours, char side, const LOCALPARAMS& params)
{
    const double wheel = side == 'W' ? hourAngle_hours + 12 + params.westHourAngleCorrection
                                     : hourAngle_hours + params.eastHourAngleCorrection;
    return intoHours(wheel);
}

double declinationWheel(double dec_deg, char side, const LOCALPARAMS& params)
{
    return side == 'W' ? dec_deg + params.westDeclinationCorrection : dec_deg + params.eastDeclinationCorrection;
}

double sunApparentZenith(const UTINSTANT& ut, double latitude_deg, double longitude_hours)
{
    const core::SITE site{longitude_hours * 15, latitude_deg * DEG_TO_RAD};
    const double gst = core::GSIDTIME(ut.day, ut.month, ut.year, ut.hours);
    const double z = core::SUNZENITHDISTFROM(sunLongitudeAt(ut), gst, site);
    return z - REFRACTION(90 - z);
}

SunState SUNSTATE(double zs_deg, double previousZs_deg, SunState previous)
{
    if (zs_deg < 90 - SUN_SEMI_DIAMETER)
        return SunState::DAY;
    if (zs_deg < 90 + SUN_SEMI_DIAMETER) {
        if (zs_deg < previousZs_deg)
            return SunState::SUNRISE;
        if (zs_deg > previousZs_deg)
            return SunState::SUNSET;
        return previous;
    }
    if (zs_deg < 96)
        return SunState::CIVIL_TWILIGHT;
    if (zs_deg < 102)
        return SunState::NAUTICAL_TWILIGHT;
    if (zs_deg <= 108)
        return SunState::ASTRONOMICAL_TWILIGHT;
    return SunState::NIGHT;
}

MINIMUMWINDOWS prepareMinimumWindows(double period_days, double eclipse_days, double totality_days,
                                     double secondaryPhase)
{
    MINIMUMWINDOWS w;
    if (period_days <= 0)
        return w;
    const core::ECLIPSEWINDOW e = core::ECLIPSEWINDOWS(period_days, eclipse_days, totality_days, secondaryPhase);
    w.valid = true;
    w.secondary = e.hasSecondary;
    w.f = e.secondaryPhase;
    w.a = e.halfEclipse_phase;
    w.b = e.halfTotality_phase;
    w.totality = w.b > 0;
    return w;
}

MinimumState MINIMUMSTATE(const MINIMUMWINDOWS& w, double p)
{
    // the rules in order, a later match replacing an earlier one
    MinimumState state = MinimumState::NONE;
    if (w.valid) {
        const double a = w.a, b = w.b, f = w.f;
        if (!w.totality) {
            if (1 - a <= p && p < 1) state = MinimumState::DOWN;
            if (0 <= p && p <= a) state = MinimumState::UP;
            if (w.secondary) {
                if (f - a <= p && p < f) state = MinimumState::DOWN;
                if (f <= p && p <= f + a) state = MinimumState::UP;
            }
        } else {
            if (1 - a <= p && p < 1 - b) state = MinimumState::DOWN;
            if ((1 - b <= p && p < 1) || (0 <= p && p <= b)) state = MinimumState::CONSTANT;
            if (b < p && p <= a) state = MinimumState::UP;
            if (w.secondary) {
                if (f - a <= p && p < f - b) state = MinimumState::DOWN;
                if ((f - b <= p && p < f) || (f <= p && p <= f + b)) state = MinimumState::CONSTANT;
                if (f + b < p && p <= f + a) state = MinimumState::UP;
            }
        }
    }
    return state;
}

POINTSOLUTION startSolution(const TARGETSTAR& star, const LOCALINSTANT& local, const LOCALPARAMS& params, char side)
{
    POINTSOLUTION sol;
    if (star.ephemeris)
        sol.windows = prepareMinimumWindows(star.period, star.eclipseDuration, star.totalityDuration,
                                            star.secondaryPhase);
    sol.ra_hours = star.ra_hours;
    sol.dec_deg = star.dec_deg;
    PRECESSIAU(sol.ra_hours, sol.dec_deg, star.equinox, core::DECIMALYEAR(local.day, local.month, local.year));
    sol.declinationWheel_deg = declinationWheel(sol.dec_deg, side, params);
    sol.sunZenith_deg = sunApparentZenith(utOfClock(local, params.zone), params.latitude_deg, params.longitude_hours);
    return sol;
}

void refreshSolution(POINTSOLUTION& sol, const TARGETSTAR& star, const LOCALINSTANT& local,
                     const LOCALPARAMS& params, char side)
{
    const UTINSTANT ut = utOfClock(local, params.zone);
    sol.previousSunZenith_deg = sol.sunZenith_deg;
    sol.sunZenith_deg = sunApparentZenith(ut, params.latitude_deg, params.longitude_hours);
    sol.sunState = SUNSTATE(sol.sunZenith_deg, sol.previousSunZenith_deg, sol.sunState);
    if (star.ephemeris) {
        sol.phase = STARPHASE(ut, sol.ra_hours, sol.dec_deg, star.epoch, star.period);
        sol.minimumState = MINIMUMSTATE(sol.windows, sol.phase);
    }
    sol.lst_hours = LOCALSIDTIME(local, params.zone, params.longitude_hours);
    sol.position = starPosition(sol.lst_hours, sol.ra_hours, sol.dec_deg, params.latitude_deg);
    sol.hourAngleWheel_hours = hourAngleWheel(sol.position.hourAngle_hours, side, params);
    sol.jdMinusHjd_days = HELIOCORR(sol.ra_hours, sol.dec_deg, sunLongitudeAt(ut));
}

}  // namespace vosk
