// Radial-velocity correction: the Julian date, the sizes of its three terms,
// the rotation of coordinates and an independent check of the whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kelvaris/astrolib/astrolib.h"
#include "kelvaris/astrolib/crvc.h"
#include "kelvaris/astrolib/fixture.h"

namespace astrolib {
namespace {

using crvc_detail::COORD;
using crvc_detail::CRVS;
using crvc_detail::CRVSTERMS;
using Crvc = testing::RecordedNotices;

constexpr double PI = 3.14159265358979323846;

// The terms of CRVS for a star (RA hours, Dec degrees) at day `utda` of 2023.
CRVSTERMS termsAt(double ra_hours, double decl_deg, double utda, double lat = 0, double lngWest = 0, double elev = 0)
{
    CRVSTERMS terms;
    double xlst = 0, rv = 0, t = 0;
    CRVS(2023, utda, ra_hours * PI / 12, decl_deg * PI / 180, lat, lngWest, elev, xlst, rv, t, &terms);
    EXPECT_NEAR(rv, terms.V + terms.VMON + terms.VOBS, 1e-12);
    return terms;
}

TEST_F(Crvc, JulianDateOfTheInstant)
{
    struct Case {
        std::int16_t y, m, d, hh, mm, ss;
        double jd;
    };
    const Case cases[] = {
        {2000, 1, 1, 12, 0, 0, 2451545.0},
        {1900, 1, 1, 0, 0, 0, 2415020.5},
        {2023, 6, 21, 18, 30, 36, 2460116.5 + (18.5 + 36 / 3600.0) / 24},
        {1996, 12, 31, 6, 0, 0, 2450448.75},
    };
    for (const Case& c : cases) {
        double rvco = 0, jdg = 0;
        CRVC(5.5, 20, c.y, c.m, c.d, c.hh, c.mm, c.ss, rvco, jdg);
        EXPECT_NEAR(jdg, c.jd, 1e-8) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_TRUE(std::isfinite(rvco));
    }
}

TEST_F(Crvc, OrbitalTermReachesThirtyKilometresPerSecond)
{
    double maxEcliptic = 0, maxPole = 0;
    for (double day = 0; day < 366; day += 0.5) {
        const CRVSTERMS onEcliptic = termsAt(6, 23.4392911, day);  // ecliptic longitude 90
        const CRVSTERMS atPole = termsAt(18, 66.5607089, day);     // north ecliptic pole
        EXPECT_NEAR(onEcliptic.HOP, 29.79, 0.01);
        maxEcliptic = std::max(maxEcliptic, std::fabs(onEcliptic.V));
        maxPole = std::max(maxPole, std::fabs(atPole.V));
    }
    // 29.79 km/s times 1 +- e (0.0167) at the extremes of the year.
    EXPECT_GT(maxEcliptic, 29.5);
    EXPECT_LT(maxEcliptic, 30.35);
    EXPECT_LT(maxPole, 0.02);
}

TEST_F(Crvc, LunarTermIsTheEarthsSmallReflex)
{
    // The Moon's 1.02 km/s over the mass ratio 81.3: about 0.0126 km/s, times
    // 1 + e of the Moon's orbit at most.
    double maxLunar = 0;
    for (double day = 100; day < 130; day += 0.05) {
        const CRVSTERMS t = termsAt(6, 23.4392911, day);
        EXPECT_NEAR(t.HOMP, 1.0247, 0.0005);
        maxLunar = std::max(maxLunar, std::fabs(t.VMON));
    }
    EXPECT_GT(maxLunar, 0.0118);
    EXPECT_LT(maxLunar, 0.0134);
}

TEST_F(Crvc, RotationTermFollowsLatitudeAndDeclination)
{
    struct Case {
        double lat, elev, decl, vrho, maxVobs;
    };
    // Expected speeds from the geocentric radius of the ellipsoid a = 6378.160 km,
    // f = 1/298.25, over the sidereal day of 86164.09 s; the maximum over a day
    // takes the cosines of the geocentric latitude and of the declination.
    const Case cases[] = {
        {0, 0, 0, 0.46510, 0.46510},     // equator, sea level
        {0, 4000, 0, 0.46539, 0.46539},  // 4 km higher
        {60, 0, 0, 0.46394, 0.23316},    // geocentric latitude 59.83 deg
        {45, 0, 60, 0.46433, 0.16470},   // geocentric latitude 44.81 deg, cos 60 of the star
        {30, 0, 90, 0.46472, 0},         // a star at the pole has no rotation term
    };
    for (const Case& c : cases) {
        double maxVobs = 0, vrho = 0;
        for (double day = 10; day < 11; day += 0.002) {
            const CRVSTERMS t = termsAt(3, c.decl, day, c.lat, 0, c.elev);
            maxVobs = std::max(maxVobs, std::fabs(t.VOBS));
            vrho = t.VRHO;
        }
        SCOPED_TRACE("lat " + std::to_string(c.lat) + " decl " + std::to_string(c.decl));
        EXPECT_NEAR(vrho, c.vrho, 0.00002);
        EXPECT_NEAR(maxVobs, c.maxVobs, 0.00005);
    }
}

TEST_F(Crvc, LocalSiderealTimeAsAFractionOfADay)
{
    struct Case {
        std::int16_t y;
        double utda, lngWest;
        std::int16_t m, d, hh, mm;
    };
    // utda = days since 0 h UT on 1 January; the same instant as m-d hh:mm.
    const Case cases[] = {
        {2023, 170.75, -23.34583333, 6, 20, 18, 0},
        {1950, 0.125, 150, 1, 1, 3, 0},  // GST below the longitude: XLST negative
        {2000, 0.5, 0, 1, 1, 12, 0},
    };
    for (const Case& c : cases) {
        double xlst = 0, rv = 0, t = 0;
        CRVS(c.y, c.utda, 1, 0.3, 45, c.lngWest, 0, xlst, rv, t);
        LNG = c.lngWest;
        long double lst = 0, gst = 0;
        ST(c.m, c.d, c.y, c.hh, c.mm, 0, lst, gst);
        const double turns = xlst - static_cast<double>(lst / 24);
        EXPECT_GT(xlst, -1);
        EXPECT_LT(xlst, 1);
        EXPECT_NEAR(turns, std::round(turns), 1e-9) << c.y;
        EXPECT_NEAR(t, (JULDAY(1, 1, c.y) - 2415020.5 + c.utda) / 36525, 1e-15);
    }
    double xlst = 0, rv = 0, t = 0;
    CRVS(1950, 0.125, 1, 0.3, 45, 150, 0, xlst, rv, t);
    EXPECT_LT(xlst, 0);
}

TEST_F(Crvc, CoordRotatesIntoTheEcliptic)
{
    const double eps = 23.4392911;
    for (double ra = 0.3; ra < 24; ra += 2.1) {
        for (double decl = -75; decl <= 75; decl += 25) {
            double along = 0, beta = 0;
            COORD(0, 0, -PI / 2, PI / 2 - eps * PI / 180, ra * PI / 12, decl * PI / 180, along, beta);
            long double elat = 0, elong = 0;
            EQTOECL(ra, decl, eps, elat, elong);
            const double dlon = std::remainder(along * 180 / PI - static_cast<double>(elong), 360.0);
            EXPECT_NEAR(dlon, 0, 1e-9) << "ra " << ra << " decl " << decl;
            EXPECT_NEAR(beta * 180 / PI, static_cast<double>(elat), 1e-9);
            EXPECT_GE(along, -PI);
            EXPECT_LE(along, PI);
        }
    }
}

TEST_F(Crvc, CoordAtThePoleAndOppositeTheOrigin)
{
    double a2 = 1, b2 = 0;
    // The point is the new system's pole itself.
    COORD(0, 0, -PI / 2, PI / 2 - 0.4, -PI / 2, PI / 2 - 0.4, a2, b2);
    EXPECT_NEAR(b2, PI / 2, 1e-7);
    EXPECT_TRUE(std::isfinite(a2));
    // Identity rotation (origin (0, 0), pole (0, pi/2)) at longitude 180 exactly.
    COORD(0, 0, 0, PI / 2, PI, 0, a2, b2);
    EXPECT_NEAR(std::fabs(a2), PI, 1e-12);
    EXPECT_NEAR(b2, 0, 1e-12);
}

// Independent estimate of the correction, km/s, in the same sign as CRVC:
// minus the observer's velocity projected on the star. Earth's heliocentric
// velocity by differencing the Astronomical Almanac's low-precision Sun
// (0.01 deg, radius to 1e-5 AU); rotation of a sphere of 6378.137 km. The
// lunar term (0.013 km/s at most) is left out.
double referenceCorrection(double ra_hours, double decl_deg, std::int16_t y, std::int16_t m, std::int16_t d,
                           double ut_hours, double lat_deg, double lngWest_deg)
{
    const double rad = PI / 180;
    const double jd = JULDAY(m, d, y) - 0.5 + ut_hours / 24;
    auto earth = [&](double t, double& x, double& yy) {
        const double n = t - 2451545;
        const double L = 280.460 + 0.9856474 * n;
        const double g = (357.528 + 0.9856003 * n) * rad;
        const double lambda = (L + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * rad;
        const double r = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2 * g);
        x = -r * std::cos(lambda);
        yy = -r * std::sin(lambda);
    };
    const double h = 0.01;  // days
    double x1, y1, x2, y2;
    earth(jd - h, x1, y1);
    earth(jd + h, x2, y2);
    const double kmPerSAuPerDay = 149597870.7 / 86400;
    const double vx = (x2 - x1) / (2 * h) * kmPerSAuPerDay;
    const double vy = (y2 - y1) / (2 * h) * kmPerSAuPerDay;
    long double elat = 0, elong = 0;
    EQTOECL(ra_hours, decl_deg, ECLIPTICOBL(jd), elat, elong);
    const double b = static_cast<double>(elat) * rad, l = static_cast<double>(elong) * rad;
    const double orbital = vx * std::cos(b) * std::cos(l) + vy * std::cos(b) * std::sin(l);
    // Greenwich mean sidereal time, degrees (IAU 1982, linear part).
    const double gmst = 280.46061837 + 360.98564736629 * (jd - 2451545);
    const double hourAngle = (gmst - lngWest_deg - ra_hours * 15) * rad;
    const double omega = 2 * PI / 86164.0905;
    const double rotation =
        -omega * 6378.137 * std::cos(lat_deg * rad) * std::cos(decl_deg * rad) * std::sin(hourAngle);
    return -(orbital + rotation);
}

TEST_F(Crvc, AgreesWithAnIndependentCorrection)
{
    LAT = 42.68388889L;
    LNG = -23.34583333L;
    ELEV = 600;
    struct Star {
        double ra, decl;
    };
    const Star stars[] = {{2.5, 89.2}, {5.9, 7.4}, {14.26, 19.2}, {18.6, 38.8}, {22.9, -29.6}};
    double worst = 0;
    for (const Star& s : stars) {
        for (int k = 0; k < 40; ++k) {
            // 40 instants spread over three years and every time of day
            const std::int16_t y = static_cast<std::int16_t>(2022 + k % 3);
            const std::int16_t m = static_cast<std::int16_t>(1 + (k * 7) % 12);
            const std::int16_t d = static_cast<std::int16_t>(1 + (k * 11) % 28);
            const std::int16_t hh = static_cast<std::int16_t>((k * 5) % 24);
            double rvco = 0, jdg = 0;
            CRVC(s.ra, s.decl, y, m, d, hh, 17, 42, rvco, jdg);
            const double ref = referenceCorrection(s.ra, s.decl, y, m, d, hh + 17 / 60.0 + 42 / 3600.0,
                                                   static_cast<double>(LAT), static_cast<double>(LNG));
            worst = std::max(worst, std::fabs(rvco - ref));
            EXPECT_NEAR(rvco, ref, 0.02) << "ra " << s.ra << " " << y << "-" << m << "-" << d;
        }
    }
    RecordProperty("worst_difference_km_s", std::to_string(worst));
}

}  // namespace
}  // namespace astrolib
