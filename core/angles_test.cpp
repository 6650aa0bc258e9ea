#include "core/angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DmsToDec, SignLivesOnTheUnitsField)
{
    struct Case {
        int units, minutes;
        double seconds, expected;
    };
    const Case cases[] = {
        {12, 30, 0, 12.5},
        {-12, 30, 0, -12.5},
        {-1, -30, 0, -0.5},  // minutes keep their own sign before the negation
        {0, 30, 0, 0.5},     // "-0" read as an integer is 0: the sign is gone
        {0, -30, 0, -0.5},
        {0, -17, 57.0, -(17 / 60.0 + 57 / 3600.0)},  // del Ori: the minus on the minutes is the value's
        {0, -17, -57.0, -(17 / 60.0 + 57 / 3600.0)},
        {0, 0, -36, -0.01},
        {5, 0, 3600, 6.0},   // no range limits on the fields
        {0, 45, 12.5, 0.75347222222222},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(core::DMSTODEC(c.units, c.minutes, c.seconds), c.expected, 1e-12)
            << c.units << " " << c.minutes << " " << c.seconds;
}

TEST(Acosine, ExactEndsAndClampsBeyondThem)
{
    EXPECT_EQ(core::ACOSINE(1), 0.0);
    EXPECT_EQ(core::ACOSINE(-1), 3.14159265359);
    EXPECT_EQ(core::ACOSINE(1 + 1e-15), 0.0);
    EXPECT_EQ(core::ACOSINE(-1.5), 3.14159265359);
    EXPECT_NEAR(core::ACOSINE(0), M_PI / 2, 1e-10);
    EXPECT_NEAR(core::ACOSINE(0.5), M_PI / 3, 1e-10);
    EXPECT_NEAR(core::ACOSINE(-0.5), 2 * M_PI / 3, 1e-10);
    EXPECT_TRUE(std::isnan(core::ACOSINE(NAN)));
}

TEST(WrapOnce, OneCorrectionOnly)
{
    EXPECT_EQ(core::WRAPONCE(24.5, 24), 0.5);
    EXPECT_EQ(core::WRAPONCE(-0.5, 24), 23.5);
    EXPECT_EQ(core::WRAPONCE(24, 24), 0.0);
    EXPECT_EQ(core::WRAPONCE(50, 24), 26.0);   // more than one period out stays out
    EXPECT_EQ(core::WRAPONCE(-30, 24), -6.0);
    EXPECT_EQ(core::INTPART(-2.7), -2.0);      // toward zero, not down
    EXPECT_EQ(core::INTPART(2.7), 2.0);
}

}  // namespace
