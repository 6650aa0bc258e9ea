#include "core/precession.h"

#include "core/angles.h"
#include "core/sun.h"

#include <gtest/gtest.h>

namespace {

const core::SITE NORTH_SITE{34.0166667, 0.7772823824};  // 44.535 N

TEST(Precess, RatesAndDisplacements)
{
    struct Case {
        double ra, dec, y0, y1;
        double expectedRa, expectedDec;
    };
    // At RA 0, Dec 0 the displacement is m t / 3600 h and n' t / 3600 deg;
    // at Y0 = 1900 the rates are m = 3.07234 s, n' = 20.0468".
    const double m2000 = 3.0369677232 + 0.000018617144993 * 2000;
    const double np2000 = 20.20794 - 0.000084799979074 * 2000;
    const Case cases[] = {
        {0, 0, 2000, 2000, 0, 0},
        {5.5, 42, 1950, 1950, 5.5, 42},
        {0, 0, 2000, 2010, m2000 * 10 / 3600, np2000 * 10 / 3600},
        {0, 0, 2000, 1990, -m2000 * 10 / 3600, -np2000 * 10 / 3600},
    };
    for (const Case& c : cases) {
        double ra = c.ra, dec = c.dec;
        core::PRECESS(ra, dec, c.y0, c.y1);
        EXPECT_NEAR(ra, c.expectedRa, 1e-9) << c.ra << " " << c.dec << " " << c.y0 << " " << c.y1;
        EXPECT_NEAR(dec, c.expectedDec, 1e-9) << c.ra << " " << c.dec << " " << c.y0 << " " << c.y1;
    }
    // The rates at Y0 = 1900 as quoted to five or six digits.
    double r1900 = 0, d1900 = 0;
    core::PRECESS(r1900, d1900, 1900, 1901);
    EXPECT_NEAR(r1900 * 3600, 3.07234, 5e-6);
    EXPECT_NEAR(d1900 * 3600, 20.0468, 5e-5);
    // The values quoted for Y0 = 2000, t = 10.
    double ra = 0, dec = 0;
    core::PRECESS(ra, dec, 2000, 2010);
    EXPECT_NEAR(ra, 0.00854, 5e-6);
    EXPECT_NEAR(dec, 0.05566, 5e-6);
}

TEST(Precess, RateInRightAscensionGrowsTowardThePoleAndStopsOnIt)
{
    // n sin(a) tan(d): at RA 6 h the term is largest.
    double ra = 6, dec = 80;
    core::PRECESS(ra, dec, 2000, 2050);
    const double n = 1.3472937109 - 0.0000057028552464 * 2000;
    const double m = 3.0369677232 + 0.000018617144993 * 2000;
    EXPECT_NEAR(ra, 6 + (m + n * std::tan(80 * core::DEG_TO_RAD)) * 50 / 3600, 1e-9);
    EXPECT_NEAR(dec, 80, 1e-9);  // cos(90 deg) = 0 in the declination term

    for (double pole : {90.0, -90.0}) {
        double r = 3.25, d = pole;
        core::PRECESS(r, d, 2000, 2030);
        EXPECT_EQ(r, 3.25);
        EXPECT_EQ(d, pole);
    }
}

TEST(ZenithDist, MeridianAndPole)
{
    // A star on the meridian at the site's latitude stands in the zenith.
    const double gst = core::GSIDTIME(14, 11, 2000, 20);
    const double lst = core::LOCALSIDEREALANGLE(gst, NORTH_SITE);
    EXPECT_NEAR(core::ZENITHDIST(lst / 15, 44.535, 14, 11, 2000, 20, NORTH_SITE), 0, 1e-4);
    // The celestial pole stands at 90 - latitude at every hour.
    for (double ut : {0.0, 5.0, 13.3, 21.9})
        EXPECT_NEAR(core::ZENITHDIST(ut, 90, 14, 11, 2000, ut, NORTH_SITE), 90 - 44.535, 1e-6) << ut;
    // Twelve hours from the meridian on the equator: 180 - latitude.
    EXPECT_NEAR(core::ZENITHDIST(lst / 15 + 12, 0, 14, 11, 2000, 20, NORTH_SITE), 180 - 44.535, 1e-6);
    // The LST form and the date form agree to the last bit.
    EXPECT_EQ(core::ZENITHDISTATLST(2.5, 35, lst, NORTH_SITE), core::ZENITHDIST(2.5, 35, 14, 11, 2000, 20, NORTH_SITE));
}

}  // namespace
