// Hour angle, horizontal and ecliptic conversions, obliquity, precession and
// the inverse trigonometric functions with their pauses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelvaris/astrolib/astrolib.h"
#include "kelvaris/astrolib/fixture.h"

namespace astrolib {
namespace {

using Coord = testing::RecordedNotices;

constexpr long double PI = 3.14159265358979323846264338327950288L;
const std::string ARCSIN_PAUSE = "pause in routine ARCSIN: invalid argument";
const std::string ARCCOS_PAUSE = "pause in routine ARCCOS: invalid argument";

TEST_F(Coord, ArcSineAndArcCosine)
{
    struct Case {
        long double (*f)(long double);
        long double x, expected;
    };
    const Case cases[] = {
        {ARCSIN, -1, -PI / 2},  {ARCSIN, 1, PI / 2},
        {ARCSIN, 0.5L, PI / 6}, {ARCSIN, -0.5L, -PI / 6},
        {ARCSIN, 0, 0},         {ARCCOS, -1, PI},
        {ARCCOS, 1, 0},         {ARCCOS, 0, PI / 2},
        {ARCCOS, 0.5L, PI / 3}, {ARCCOS, -0.5L, 2 * PI / 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.f(c.x), c.expected, 1e-18L) << "x = " << static_cast<double>(c.x);
    }
    EXPECT_TRUE(notices.empty()) << "arguments at +-1 are valid";
}

TEST_F(Coord, InvalidArgumentsPauseThenGiveTheNearestLimit)
{
    struct Case {
        long double (*f)(long double);
        long double x, expected;
        const std::string& message;
    };
    const Case cases[] = {
        {ARCSIN, 1.0000001L, PI / 2, ARCSIN_PAUSE}, {ARCSIN, -2, -PI / 2, ARCSIN_PAUSE},
        {ARCCOS, 1.0000001L, 0, ARCCOS_PAUSE},      {ARCCOS, -1.0000001L, PI, ARCCOS_PAUSE},
        {ARCCOS, 1 + 1e-18L, 0, ARCCOS_PAUSE},  // a hair past 1, as rounding leaves it
    };
    for (const Case& c : cases) {
        notices.clear();
        EXPECT_EQ(c.f(c.x), c.expected) << "x = " << static_cast<double>(c.x);
        EXPECT_EQ(notices, std::vector<std::string>{c.message});
    }
}

TEST_F(Coord, HourAngleAddsOneTurnAtMost)
{
    EXPECT_EQ(HOURANGLE(23, 1), 2);
    EXPECT_EQ(HOURANGLE(1, 23), 22);
    EXPECT_EQ(HOURANGLE(5, 5), 0);
    EXPECT_EQ(HOURANGLE(3, 30), 27);  // nothing is taken off
}

TEST_F(Coord, EquatorialToHorizontalAndBack)
{
    struct Case {
        long double ha, decl, lat, azim, h;
    };
    const Case cases[] = {
        {3, 20, 50, 66.4822L, 43.5598L}, {21, 20, 50, -66.4822L, 43.5598L},  // east of the meridian: negative azimuth
    };
    for (const Case& c : cases) {
        long double azim = 0, z = 0, h = 0;
        EQTOHOR(c.ha, c.decl, c.lat, azim, z, h);
        EXPECT_NEAR(azim, c.azim, 5e-5L);
        EXPECT_NEAR(h, c.h, 5e-5L);
        EXPECT_NEAR(z, 90 - c.h, 5e-5L);
        long double ha = 0, decl = 0;
        HORTOEQ(azim, h, c.lat, ha, decl);
        EXPECT_NEAR(ha, c.ha, 1e-12L);
        EXPECT_NEAR(decl, c.decl, 1e-12L);
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(Coord, MeridianGivesAzimuthZero)
{
    struct Case {
        long double ha, decl, lat, h;
    };
    const Case cases[] = {
        {12, 60, 50, 20},  // lower culmination: 0, not 180
        {0, 80, 50, 60},   // north of the zenith, still 0
        {0, 20, 50, 60},
    };
    for (const Case& c : cases) {
        long double azim = 1, z = 0, h = 0;
        EQTOHOR(c.ha, c.decl, c.lat, azim, z, h);
        EXPECT_EQ(azim, 0);
        EXPECT_NEAR(h, c.h, 1e-12L);
    }
    // An hour angle below 0 (from a negative sidereal time) is read modulo 24 h.
    for (long double ha : {-6.0L, 18.0L, -18.0L, 6.0L, -12.0L, 24.0L}) {
        long double azim = 0, z = 0, h = 0, azimRef = 0, zRef = 0, hRef = 0;
        EQTOHOR(ha, 30, 50, azim, z, h);
        const long double reduced = ha - 24 * std::floor(ha / 24);
        EQTOHOR(reduced, 30, 50, azimRef, zRef, hRef);
        EXPECT_NEAR(azim, azimRef, 1e-12L) << static_cast<double>(ha);
        EXPECT_NEAR(h, hRef, 1e-12L);
        EXPECT_EQ(azim<0, reduced> 12);
    }
    long double ha = 5, decl = 0;
    HORTOEQ(0, 60, 50, ha, decl);
    EXPECT_EQ(ha, 0);
    EXPECT_NEAR(decl, 20, 1e-12L);
}

TEST_F(Coord, HorizontalAtTheZenithAndThePoleStaysFinite)
{
    // cos H or cos(latitude) vanishes in the azimuth and hour-angle quotients.
    struct Case {
        long double ha, decl, lat;
    };
    const Case cases[] = {{24, 50, 50}, {6, 90, 90}, {3, -45, -90}, {1e-30L, 50, 50}};
    for (const Case& c : cases) {
        long double azim = 0, z = 0, h = 0, ha = 0, decl = 0;
        EQTOHOR(c.ha, c.decl, c.lat, azim, z, h);
        HORTOEQ(azim, h, c.lat, ha, decl);
        for (long double v : {azim, z, h, ha, decl})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_LE(std::fabs(azim), 180);
    }
}

TEST_F(Coord, ValidPositionsOnTheLimitsNeverPause)
{
    // Due north (azimuth 180) and the zenith sit exactly on the arc functions'
    // limits; rounding alone must not bring up the invalid-argument pause.
    for (int lat = -89; lat <= 89; ++lat) {
        for (int alt = -89; alt <= 89; alt += 2) {
            long double ha = 0, decl = 0;
            HORTOEQ(180, alt, lat, ha, decl);
            HORTOEQ(-180, alt, lat, ha, decl);
        }
        long double azim = 0, z = 0, h = 0;
        EQTOHOR(1e-13L, lat, lat, azim, z, h);  // a star at the zenith, just off the meridian
        EXPECT_NEAR(h, 90, 1e-6L) << "latitude " << lat;
    }
    // A celestial pole seen from a site seconds of arc from the Earth's pole
    // (-89 59 51 is a polar station), at every hour angle.
    for (long double lat : {-89.9975L, 89.9975L, -89.99999L}) {
        for (int t = 1; t < 24; ++t) {
            long double azim = 0, z = 0, h = 0;
            EQTOHOR(t, lat < 0 ? -90 : 90, lat, azim, z, h);
            EXPECT_NEAR(std::fabs(h), std::fabs(lat), 1e-6L);
        }
    }
    EXPECT_TRUE(notices.empty()) << notices.size() << " pauses, first: " << notices.front();
}

TEST_F(Coord, EquatorialToEcliptic)
{
    const long double eps = 23.4392911L;
    struct Case {
        long double ra, decl, ecl, elat, elong, tol;
    };
    // Quadrant rows (declination 0): longitude = atan2(cos eps sin ra, cos ra),
    // latitude = -asin(sin ra sin eps).
    auto row = [&](long double ra_deg) {
        const long double a = ra_deg * PI / 180;
        long double lon = std::atan2(std::cos(eps * PI / 180) * std::sin(a), std::cos(a)) * 180 / PI;
        if (lon < 0)
            lon += 360;
        return Case{ra_deg / 15, 0, eps, -std::asin(std::sin(a) * std::sin(eps * PI / 180)) * 180 / PI, lon, 1e-12L};
    };
    const Case cases[] = {
        {0, 0, eps, 0, 0, 0},
        {12, 0, eps, 0, 180, 1e-12L},
        {18, 0, 23.44L, 23.44L, 270, 1e-12L},
        {6, 0, 23.44L, -23.44L, 90, 1e-12L},
        {0, 90, eps, 90 - eps, 90, 1e-12L},  // the celestial poles
        {7, -90, eps, eps - 90, 270, 1e-12L},
        row(45),
        row(135),
        row(225),
        row(315),
    };
    for (const Case& c : cases) {
        long double elat = -1, elong = -1;
        EQTOECL(c.ra, c.decl, c.ecl, elat, elong);
        SCOPED_TRACE("ra " + std::to_string(static_cast<double>(c.ra)));
        EXPECT_NEAR(elat, c.elat, c.tol);
        EXPECT_NEAR(elong, c.elong, c.tol);
    }
}

TEST_F(Coord, TinyEclipticLatitudeIsExactlyZero)
{
    // At RA 0 the sine of the latitude is sin(decl) cos(eps).
    const long double eps = 23.4392911L;
    const long double below = std::asin(4.7e-8L / std::cos(eps * PI / 180)) * 180 / PI;
    const long double above = std::asin(4.9e-8L / std::cos(eps * PI / 180)) * 180 / PI;
    long double elat = 1, elong = 0;
    EQTOECL(0, below, eps, elat, elong);
    EXPECT_EQ(elat, 0);
    EQTOECL(0, above, eps, elat, elong);
    EXPECT_NEAR(elat, std::asin(4.9e-8L) * 180 / PI, 1e-15L);
}

TEST_F(Coord, EclipticToEquatorial)
{
    const long double eps = 23.4392911L;
    struct Case {
        long double elat, elong, ra, decl;
    };
    const Case cases[] = {
        {0, 90, 6, eps},         {0, 0, 0, 0},           {0, 180, 12, 0},
        {0, 270, 18, -eps},      {90, 0, 18, 90 - eps},   // the ecliptic pole
        {-90, 200, 6, eps - 90}, {0, 360 - 1e-9L, 0, 0},  // a hair below 360: 0 h, not 23 h 59 min 59.99 s
    };
    for (const Case& c : cases) {
        long double ra = -1, decl = -1;
        ECLTOEQ(c.elat, c.elong, eps, ra, decl);
        SCOPED_TRACE("elong " + std::to_string(static_cast<double>(c.elong)));
        EXPECT_NEAR(ra, c.ra, 1e-9L);
        EXPECT_NEAR(decl, c.decl, 1e-9L);
    }
}

TEST_F(Coord, EclipticConversionsAreInverse)
{
    const long double eps = 23.4392911L;
    for (long double ra = 0.7L; ra < 24; ra += 1.9L) {
        for (long double decl = -80; decl <= 80; decl += 23) {
            long double elat = 0, elong = 0, ra2 = 0, decl2 = 0;
            EQTOECL(ra, decl, eps, elat, elong);
            ECLTOEQ(elat, elong, eps, ra2, decl2);
            EXPECT_NEAR(ra2, ra, 1e-12L) << "ra " << static_cast<double>(ra);
            EXPECT_NEAR(decl2, decl, 1e-12L);
        }
    }
}

TEST_F(Coord, MeanObliquity)
{
    EXPECT_NEAR(ECLIPTICOBL(2451545), 84381.448L / 3600, 1e-15L);
    EXPECT_NEAR(ECLIPTICOBL(2451545), 23.4392911L, 1e-7L);
    EXPECT_NEAR(ECLIPTICOBL(2415020), 23.4522946L, 1e-7L);
}

TEST_F(Coord, Precession)
{
    struct Case {
        long double from, to, a0, d0, a1, d1, tol;
    };
    const Case cases[] = {
        {1950, 2000, 0, 0, 0.0426843L, 0.2783690L, 1e-7L},
        {2000, 1950, 0.01L, 0, 23.9673L, -0.2783L, 1e-4L},  // carried below 0 h: back into 0-24
        {1950, 1950, 5.5L, -30, 5.5L, -30, 0},
        // Over a pole: 90 + 0.5566 degrees is 89.4434 on the other side, 12 h away.
        {2000, 2100, 0, 90, 12.0853944L, 89.4433794L, 1e-7L},
        {2000, 2100, 12, -89.9L, 0.0853944L, -89.5433794L, 1e-7L},
        // At the pole exactly the tangent term is left out: only the 3.07 s a year.
        {2000, 1900, 6, -90, 5.9146056L, -90, 1e-7L},
        // tan(89.99 deg) = 5729.6: a step of 212.7 h, nine whole turns taken off.
        {2000, 2100, 6, 89.99L, 218.6976160L - 9 * 24, 89.99L, 1e-6L},
    };
    for (const Case& c : cases) {
        long double a1 = -1, d1 = -1;
        PR(c.from, c.to, c.a0, c.d0, a1, d1);
        EXPECT_NEAR(a1, c.a1, c.tol);
        EXPECT_NEAR(d1, c.d1, c.tol);
    }
    // Forward and back over a short span lands close to the start: the rates
    // barely change in ten years.
    long double a1 = 0, d1 = 0, a2 = 0, d2 = 0;
    PR(2000, 2010, 14.2L, 41.5L, a1, d1);
    PR(2010, 2000, a1, d1, a2, d2);
    EXPECT_NEAR(a2, 14.2L, 1e-5L);
    EXPECT_NEAR(d2, 41.5L, 1e-4L);
    EXPECT_GT(std::fabs(a1 - 14.2L), 1e-3L);
}

}  // namespace
}  // namespace astrolib
