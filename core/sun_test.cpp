#include "core/sun.h"

#include "core/angles.h"

#include <gtest/gtest.h>

namespace {

// Longitude 34.0166667 E, latitude 44.535 N: the planner's first site.
const core::SITE NORTH_SITE{34.0166667, 0.7772823824};

TEST(GreenwichSiderealTime, ValuesAndRate)
{
    // 6.6645 h at 2000 January 1, 0 h UT (the almanac's GMST is 6.6645 h).
    EXPECT_NEAR(core::GSIDTIME(1, 1, 2000, 0), 6.6645, 2e-4);
    EXPECT_NEAR(core::GSIDTIME(21, 3, 2000, 0), 11.9, 0.05);
    // 1.002738 sidereal hours per hour of UT, before the wrap.
    EXPECT_NEAR(core::GSIDTIME(1, 1, 2000, 10) - core::GSIDTIME(1, 1, 2000, 0), 10.02738, 1e-9);
    // Wrapped into [0, 24): 17.34 h after 0 h the sum passes 24.
    const double late = core::GSIDTIME(1, 1, 2000, 20);
    EXPECT_GE(late, 0);
    EXPECT_LT(late, 24);
    EXPECT_NEAR(late, 6.6645 + 20 * 1.002738 - 24, 2e-4);
}

TEST(ApproxSunLongitude, TwoLinesThroughTheEquinoxes)
{
    struct Case {
        double day;
        int month, year;
        double expected, tolerance;
    };
    const Case cases[] = {
        {21, 3, 2000, 0, 1e-12},
        {22, 6, 2000, 90, 1e-12},                    // D = 93
        {23, 9, 2000, 180, 1e-12},                   // D = 186
        {21, 12, 2002, 180 + 180.0 * 89 / 179, 1e-9},  // D = 275, 2003 is common
        {21, 12, 2003, 180 + 89, 1e-12},               // 2004 is leap: a degree a day
        {20, 3, 2000, 359, 1e-12},                   // D = 365 after a 29-day February
        {20, 3, 2001, 180 + 180.0 * 178 / 179, 1e-9},  // D = 364: 358.99
        {1, 1, 2001, 180 + 180.0 * 100 / 179, 1e-9},   // D = 286
        {1, 4, 2000, 180.0 * 11 / 186, 1e-12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(core::APPROXSUNLONG(c.day, c.month, c.year), c.expected, c.tolerance)
            << c.day << "/" << c.month << "/" << c.year;
}

TEST(SunZenithDistance, NightAndNoon)
{
    // Local midnight in December at 34 E is about 21.7 h UT: deep night.
    EXPECT_GT(core::SUNZENITHDIST(15, 12, 2000, 21.7, NORTH_SITE), 108);
    // Local noon near 21 June: 90 - 44.535 + 23.45 = 21.1 degrees.
    EXPECT_NEAR(core::SUNZENITHDIST(21, 6, 2000, 12 - 34.0166667 / 15, NORTH_SITE), 21.1, 0.5);
    // At the equinox the Sun is on the equator: noon zenith distance = latitude.
    EXPECT_NEAR(core::SUNZENITHDIST(21, 3, 2000, 12 - 34.0166667 / 15, NORTH_SITE), 44.535, 0.5);
    // The two ingredient form gives the same value as the planner's form.
    EXPECT_EQ(core::SUNZENITHDISTFROM(core::APPROXSUNLONG(14, 11, 2000), core::GSIDTIME(14, 11, 2000, 16.25), NORTH_SITE),
              core::SUNZENITHDIST(14, 11, 2000, 16.25, NORTH_SITE));
}

TEST(SunZenithDistance, LongitudesOnAQuadrantEdgeMatchTheTwoArgumentArcTangent)
{
    // The right ascension formula divides by cos(lambda); at exactly 90 and
    // 270 degrees the quadrant comes from the sign of sin(lambda).
    for (double lambda : {0.0, 45.0, 89.999, 90.0, 135.0, 180.0, 269.999, 270.0, 300.0}) {
        const double z = core::SUNZENITHDISTFROM(lambda, 6, NORTH_SITE);
        const double l = lambda * core::DEG_TO_RAD;
        const double sd = std::sin(l) * std::sin(core::OBLIQUITY_RAD);
        double a = std::atan2(std::sin(l) * std::cos(core::OBLIQUITY_RAD), std::cos(l)) / core::DEG_TO_RAD;
        if (a < 0)
            a += 360;
        double h = 6 * 15 + NORTH_SITE.longitude_deg - a;
        if (h < 0)
            h += 360;
        const double cz = std::sin(NORTH_SITE.latitude_rad) * sd +
                          std::cos(NORTH_SITE.latitude_rad) * std::sqrt(1 - sd * sd) * std::cos(h * core::DEG_TO_RAD);
        EXPECT_NEAR(z, std::acos(cz) / core::DEG_TO_RAD, 1e-7) << lambda;
    }
}

TEST(Twilight, ClassBoundaries)
{
    using core::SKY;
    struct Case {
        double z;
        SKY sky;
    };
    const Case cases[] = {{89.999, SKY::DAY},          {90, SKY::CIVIL},         {95.999, SKY::CIVIL},
                          {96, SKY::NAUTICAL},         {101.999, SKY::NAUTICAL}, {102, SKY::ASTRONOMICAL},
                          {107.999, SKY::ASTRONOMICAL}, {108, SKY::NIGHT},        {180, SKY::NIGHT}};
    for (const Case& c : cases)
        EXPECT_EQ(core::TWILIGHTCLASS(c.z), c.sky) << c.z;
}

}  // namespace
