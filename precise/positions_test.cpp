#include "precise/positions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AirMass, KastenAndYoung)
{
    struct Case { double altitude_deg, airMass, tolerance; };
    const Case cases[] = {
        {90.0, 1.0, 1e-3},
        {30.0, 1.995, 2e-3},    // near sec z = 2
        {0.0, 37.92, 0.01},     // the formula's horizon value, 1 / (0.50572 * 6.07995^-1.6364)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(precise::airMass(c.altitude_deg), c.airMass, c.tolerance) << c.altitude_deg;
    EXPECT_TRUE(std::isinf(precise::airMass(-0.1)));
}

TEST(Refraction, BennettFromTheTrueAltitude)
{
    // Bennett's R(h_apparent) in arcminutes, cot(h + 7.31 / (h + 4.4)) evaluated by hand;
    // the true altitude is the apparent one less R.
    struct Case { double apparent_deg, r_arcmin; };
    const Case cases[] = {{0.0, 34.4775}, {10.0, 5.3915}, {45.0, 0.9948}};
    for (const Case& c : cases) {
        double r_deg = precise::bennettRefraction_deg(c.apparent_deg - c.r_arcmin / 60.0);
        EXPECT_NEAR(r_deg * 60.0, c.r_arcmin, 0.005) << c.apparent_deg;
    }
    EXPECT_EQ(precise::bennettRefraction_deg(90.0), 0.0);
    EXPECT_EQ(precise::bennettRefraction_deg(-30.0), precise::bennettRefraction_deg(-1.0));
}

}  // namespace
