#include "vosk/pointing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vosk {
namespace {

using S = SunState;
using M = MinimumState;

TEST(Precession, FiftyYearsFrom1950MovesTheOriginAsTheIauAnglesSay)
{
    // zeta + z = 2305.87" = 2.562 min of time, theta = 1002.26" = 0.27841 deg
    // (the IAU 1976 series evaluated by hand at T = -0.5, t = 0.5)
    double ra = 0, dec = 0;
    PRECESSIAU(ra, dec, 1950.0, 2000.0);
    EXPECT_NEAR(ra * 60, 2.562, 0.001);
    EXPECT_NEAR(dec, 0.27841, 0.00002);
}

TEST(Precession, SameEpochChangesNothingAndPolesStayFinite)
{
    struct Case { double ra, dec; } cases[] = {{0, 0}, {5.5, 41.25}, {23.9, -60}, {12, 89.5}};
    for (const auto& c : cases) {
        double ra = c.ra, dec = c.dec;
        PRECESSIAU(ra, dec, 2000.0, 2000.0);
        EXPECT_NEAR(ra, c.ra, 1e-9) << c.ra << " " << c.dec;
        EXPECT_NEAR(dec, c.dec, 1e-9) << c.ra << " " << c.dec;
    }
    // epochs so far apart that the series overflow leave the star where it was, never NaN
    for (double far : {1e120, 1e300, -1e300}) {
        double ra = 1, dec = 40;
        PRECESSIAU(ra, dec, far, 2026.9);
        EXPECT_EQ(ra, 1) << far;
        EXPECT_EQ(dec, 40) << far;
    }
    // a mistyped epoch millions of years off still gives a right ascension
    // of 0 to 24 h, so the hour angle keeps its precision and moves on
    for (double far : {-1e9, 1e9, 2e7}) {
        double ra = 23.9999, dec = 0;
        PRECESSIAU(ra, dec, far, 2026.9);
        EXPECT_TRUE(ra >= 0 && ra < 24) << far << ": " << ra;
    }
    for (double pole : {90.0, -90.0}) {
        double ra = 3, dec = pole;
        PRECESSIAU(ra, dec, 1950.0, 2026.9);
        EXPECT_TRUE(std::isfinite(ra) && std::isfinite(dec)) << pole;
        EXPECT_NEAR(std::fabs(dec), 89.6, 0.5);
    }
}

TEST(Asine, ClampsBeyondTheBounds)
{
    EXPECT_DOUBLE_EQ(ASINE(1), 1.5707963268);
    EXPECT_DOUBLE_EQ(ASINE(-1), -1.5707963268);
    EXPECT_DOUBLE_EQ(ASINE(1 + 1e-12), 1.5707963268);
    EXPECT_DOUBLE_EQ(ASINE(-1 - 1e-12), -1.5707963268);
    EXPECT_NEAR(ASINE(0.5), M_PI / 6, 1e-12);
}

TEST(SiderealTime, AtJ2000AndBeforeIt)
{
    EXPECT_NEAR(SIDTIME0(2451545.0), 6.697374558, 1e-9);
    // 1 January 1900, 0 h UT: 18h 38m 45.836s at 1900 January 0.5 (Newcomb)
    // plus 12 h at the sidereal rate, 6.6789 h; any date before J2000 stays in [0, 24)
    EXPECT_NEAR(SIDTIME0(2415020.5), 6.6789, 0.0001);
    for (double jd : {2415020.5, 2299160.5, 2451544.5, 2000000.5}) {
        const double s = SIDTIME0(jd);
        EXPECT_GE(s, 0) << jd;
        EXPECT_LT(s, 24) << jd;
    }
}

TEST(SiderealTime, LocalFollowsTheZoneAndLongitude)
{
    LOCALINSTANT t;
    t.day = 1, t.month = 1, t.year = 2000, t.hour = 1;
    // 01:00 local in zone +1 is 0 h UT; one hour east adds one hour
    EXPECT_NEAR(LOCALSIDTIME(t, 1, 1.0), SIDTIME0(2451544.5) + 1.0, 1e-9);
    t.hour = 0;
    // 00:00 local in zone +1 is 23 h UT of the day before, kept as -1 h of this date
    EXPECT_NEAR(LOCALSIDTIME(t, 1, 0.0), SIDTIME0(2451544.5) - 1.0027379, 1e-9);
}

TEST(Refraction, ZenithHorizonAndBelow)
{
    EXPECT_NEAR(REFRACTION(90) * 60, 0, 1e-7);  // arcmin
    EXPECT_NEAR(REFRACTION(0), 0.48, 0.005);   // 28.9 arcmin at the horizon
    // 1.02 / tan(45.2055 deg) + 0.0019279 = 1.0146 arcmin, by hand
    EXPECT_NEAR(REFRACTION(45) * 60, 1.0146, 0.0001);
    EXPECT_EQ(REFRACTION(-5), REFRACTION(-1.9));
}

TEST(StarPosition, AzimuthFromTheSouthThroughTheWest)
{
    struct Case { double ha, dec, lat, az, tol; const char* what; } cases[] = {
        {0, 20, 49.5, 0, 1e-9, "on the meridian south of the zenith"},
        {0.1, 80, 49.5, 179, 1, "a little west, north of the zenith"},
        {6, 0, 49.5, 90, 1e-6, "declination 0 at 6 h"},
        {18, 0, 49.5, 270, 1e-6, "declination 0 at 18 h"},
        // atan(sin H / (sin phi cos H - cos phi tan delta)) = -2.861 deg, by hand
        {23.9, 20, 49.5, 357.139, 0.001, "a little east, south"},
        {12, 80, 49.5, 180, 1e-9, "below the pole"},
    };
    for (const auto& c : cases) {
        const STARPOSITION p = starPosition(c.ha, 0, c.dec, c.lat);
        EXPECT_NEAR(p.azimuth_deg, c.az, c.tol) << c.what;
        EXPECT_GE(p.azimuth_deg, 0) << c.what;
        EXPECT_LT(p.azimuth_deg, 360) << c.what;
    }
    EXPECT_LT(starPosition(0.1, 0, 80, 49.5).azimuth_deg, 180);
}

TEST(StarPosition, HourAngleZenithDistanceAndAirMass)
{
    // LST 2 h, RA 23 h: hour angle 3 h; a star on the meridian at the site's latitude is in the zenith
    EXPECT_NEAR(starPosition(2, 23, 10, 45).hourAngle_hours, 3, 1e-12);
    EXPECT_NEAR(starPosition(26.5, 1, 10, 45).hourAngle_hours, 1.5, 1e-12);
    const STARPOSITION zenith = starPosition(5, 5, 45, 45);
    EXPECT_NEAR(zenith.trueZenith_deg, 0, 1e-4);
    EXPECT_NEAR(zenith.apparentZenith_deg, 0, 1e-4);
    EXPECT_NEAR(zenith.airMass, 1, 1e-6);
    EXPECT_TRUE(zenith.airMassShown);
    // 60 deg true zenith distance: secant 2, Hardie 2 - 0.0018167 - 0.002875 - 0.0008083
    const STARPOSITION sixty = starPosition(0, 0, -15, 45);
    EXPECT_NEAR(sixty.trueZenith_deg, 60, 1e-6);
    EXPECT_NEAR(sixty.airMass, 1.9945, 1e-4);
    EXPECT_NEAR(sixty.apparentZenith_deg, 60 - REFRACTION(30), 1e-9);
}

TEST(StarPosition, AirMassStopsJustBeyondEightyFiveDegrees)
{
    // Find the hour angle at which the apparent zenith distance is 85 degrees.
    double lo = 0, hi = 12;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (starPosition(mid, 0, 0, 0).apparentZenith_deg < 85 ? lo : hi) = mid;
    }
    const STARPOSITION inside = starPosition(lo, 0, 0, 0);
    ASSERT_NEAR(inside.apparentZenith_deg, 85, 1e-9);
    EXPECT_TRUE(inside.airMassShown);
    EXPECT_NEAR(inside.airMass, 10.3, 0.3);
    const STARPOSITION beyond = starPosition(lo + 1e-6, 0, 0, 0);
    EXPECT_GT(beyond.apparentZenith_deg, 85);
    EXPECT_FALSE(beyond.airMassShown);
}

TEST(StarPosition, PoleGivesFiniteValues)
{
    for (double dec : {90.0, -90.0}) {
        const STARPOSITION p = starPosition(7.3, 1, dec, 49.5);
        EXPECT_TRUE(std::isfinite(p.azimuth_deg) && std::isfinite(p.apparentZenith_deg)) << dec;
        EXPECT_NEAR(p.trueZenith_deg, dec > 0 ? 40.5 : 139.5, 1e-6);
    }
}

TEST(Wheels, EachSideWithItsCorrection)
{
    LOCALPARAMS p;
    EXPECT_NEAR(hourAngleWheel(14, 'W', p), 2, 1e-12);
    EXPECT_NEAR(hourAngleWheel(14, 'E', p), 14, 1e-12);
    p.eastHourAngleCorrection = 0.5;
    p.westHourAngleCorrection = -0.25;
    p.eastDeclinationCorrection = 0.1;
    p.westDeclinationCorrection = -0.2;
    EXPECT_NEAR(hourAngleWheel(23.75, 'E', p), 0.25, 1e-12);
    EXPECT_NEAR(hourAngleWheel(0.1, 'W', p), 11.85, 1e-12);
    EXPECT_NEAR(hourAngleWheel(12.1, 'W', p), 23.85, 1e-12);
    EXPECT_NEAR(declinationWheel(30, 'E', p), 30.1, 1e-12);
    EXPECT_NEAR(declinationWheel(30, 'W', p), 29.8, 1e-12);
}

TEST(Sun, StateOfTheApparentZenithDistance)
{
    struct Case { double zs, previous; S state; } cases[] = {
        {45, 45, S::DAY},
        {89.72, 89.8, S::DAY},
        {89.8, 89.9, S::SUNRISE},
        {89.9, 89.8, S::SUNSET},
        {90.27, 90.27, S::CIVIL_TWILIGHT},
        {95.99, 95.99, S::CIVIL_TWILIGHT},
        {96, 96, S::NAUTICAL_TWILIGHT},
        {100, 100, S::NAUTICAL_TWILIGHT},
        {102, 102, S::ASTRONOMICAL_TWILIGHT},
        {108, 108, S::ASTRONOMICAL_TWILIGHT},
        {108.01, 108, S::NIGHT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SUNSTATE(c.zs, c.previous, S::NONE), c.state) << c.zs;
    // standing still on the horizon keeps the state it had
    EXPECT_EQ(SUNSTATE(90, 90, S::SUNSET), S::SUNSET);
    EXPECT_EQ(SUNSTATE(90, 90, S::NONE), S::NONE);
}

TEST(Sun, ApparentZenithDistanceAtNoonAndMidnight)
{
    // Local noon near 21 June at latitude 44.5, longitude 0: about 21 degrees,
    // less the refraction of a few hundredths.
    const double noon = sunApparentZenith(UTINSTANT{21, 6, 2002, 12.0}, 44.5, 0);
    EXPECT_NEAR(noon, 21, 0.5);
    const double midnight = sunApparentZenith(UTINSTANT{21, 12, 2002, 0.0}, 49.5, 1.3);
    EXPECT_GT(midnight, 108);
}

TEST(Heliocentric, LightTimeAlongTheSunsDirection)
{
    // A star beyond the Sun at longitude 0 (RA 0, Dec 0): its light passes
    // the Sun one AU before it reaches the Earth, JD - HJD = +0.0057755 d = 8.317 min;
    // a star opposite the Sun reaches the Earth first.
    EXPECT_NEAR(HELIOCORR(0, 0, 0), 0.0057755183, 1e-10);
    EXPECT_NEAR(HELIOCORR(12, 0, 0), -0.0057755183, 1e-10);
    // the ecliptic pole is never nearer or farther
    EXPECT_NEAR(HELIOCORR(18, 66.5607, 90), 0, 2e-6);
}

TEST(Phase, FractionOfThePeriodFromTheGeocentricMinimum)
{
    const UTINSTANT ut{1, 1, 2000, 12.0};  // JD 2451545.0
    const double d = HELIOCORR(5, 20, sunLongitudeAt(ut));
    EXPECT_NEAR(STARPHASE(ut, 5, 20, 2451544.0 - d, 4.0), 0.25, 1e-9);
    // an epoch after the instant still gives a phase in [0, 1)
    const double before = STARPHASE(ut, 5, 20, 2451546.0 - d, 4.0);
    EXPECT_NEAR(before, 0.75, 1e-9);
    EXPECT_EQ(STARPHASE(ut, 5, 20, 2451544.0, 0), 0);
    // a period so short that the number of cycles overflows shows phase 0, not NaN
    EXPECT_EQ(STARPHASE(ut, 5, 20, 2451544.0, 1e-310), 0);
}

TEST(MinimumState, WindowsWithoutTotality)
{
    const MINIMUMWINDOWS w = prepareMinimumWindows(1, 0.4, 0, 0);
    EXPECT_NEAR(w.a, 0.2, 1e-12);
    EXPECT_EQ(MINIMUMSTATE(w, 0.9), M::DOWN);
    EXPECT_EQ(MINIMUMSTATE(w, 0.1), M::UP);
    EXPECT_EQ(MINIMUMSTATE(w, 0.0), M::UP);
    EXPECT_EQ(MINIMUMSTATE(w, 0.5), M::NONE);
}

TEST(MinimumState, TotalityAndSecondaryMinimum)
{
    // period 2 d, eclipse 0.4 d, totality 0.1 d, secondary at 0.5: a = 0.1, b = 0.025
    const MINIMUMWINDOWS w = prepareMinimumWindows(2, 0.4, 0.1, 0.5);
    ASSERT_NEAR(w.a, 0.1, 1e-12);
    ASSERT_NEAR(w.b, 0.025, 1e-12);
    struct Case { double p; M state; } cases[] = {
        {0.95, M::DOWN}, {0.98, M::CONSTANT}, {0.01, M::CONSTANT}, {0.05, M::UP}, {0.2, M::NONE},
        {0.45, M::DOWN}, {0.49, M::CONSTANT}, {0.52, M::CONSTANT}, {0.56, M::UP}, {0.7, M::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MINIMUMSTATE(w, c.p), c.state) << c.p;
}

TEST(MinimumState, LimitsOnPhaseAndDurations)
{
    // secondary phase 0.05 is held at 0.1; the shortest interval is then 0.1 d
    const MINIMUMWINDOWS held = prepareMinimumWindows(1, 0.05, 0, 0.05);
    EXPECT_NEAR(held.f, 0.1, 1e-12);
    EXPECT_EQ(MINIMUMSTATE(held, 0.09), M::DOWN);
    EXPECT_NEAR(prepareMinimumWindows(1, 0.05, 0, 0.97).f, 0.9, 1e-12);
    // an eclipse of 2 d with a period of 1 d is cut to 0.95 d
    EXPECT_NEAR(prepareMinimumWindows(1, 2, 0, 0).a, 0.475, 1e-12);
    // totality limited to 0.8 of the eclipse
    EXPECT_NEAR(prepareMinimumWindows(1, 0.2, 0.5, 0).b, 0.08, 1e-12);
    // a period of 0 shows no state rather than dividing by it
    EXPECT_EQ(MINIMUMSTATE(prepareMinimumWindows(0, 0.2, 0, 0), 0), M::NONE);
}

TEST(UtOfClock, ZoneCarriesTheDate)
{
    LOCALINSTANT t;
    t.day = 1, t.month = 3, t.year = 2004, t.hour = 0, t.minute = 30;
    const UTINSTANT ut = utOfClock(t, 1);
    EXPECT_EQ(ut.day, 29);
    EXPECT_EQ(ut.month, 2);
    EXPECT_NEAR(ut.hours, 23.5, 1e-12);
    t.day = 31, t.month = 12, t.year = 2001, t.hour = 20, t.minute = 0;
    const UTINSTANT west = utOfClock(t, -5);
    EXPECT_EQ(west.day, 1);
    EXPECT_EQ(west.year, 2002);
    EXPECT_NEAR(west.hours, 1, 1e-12);
}

}  // namespace
}  // namespace vosk
