#include "core/eclipse.h"

#include <gtest/gtest.h>

namespace {

TEST(EclipseWindows, DurationsLimitedByTheGapBetweenMinima)
{
    struct Case {
        double eclipse_days, totality_days, period_days, secondaryPhase;
        bool hasSecondary;
        double halfEclipse, halfTotality;
    };
    const Case cases[] = {
        {0.2, 0, 2.0, 0, false, 0.05, 0},
        {0.6, 0, 1.0, 0.5, true, 0.2375, 0},    // the gap is 0.5: D becomes 0.475
        {0.1, 0.1, 1.0, 0, false, 0.05, 0.04},  // d becomes 0.8 D = 0.08
        {0.3, 0, 1.0, 0.2, true, 0.095, 0},     // the gap is 0.2 on the short side
        {0.3, 0, 1.0, 0.8, true, 0.095, 0},     // ... and on the long side
        {5, 0, 2.0, 0, false, 0.475, 0},        // no secondary: the gap is P
        {2, 0, 1.0, 1, false, 0.475, 0},        // a secondary at exactly 1 is none
        {0.2, 0, 1.0, 0.05, true, 0.0475, 0},   // held at 0.1: the gap is 0.1
        {0.2, 0.5, 1.0, 0, false, 0.1, 0.08},   // totality beyond the eclipse
    };
    for (const Case& c : cases) {
        const core::ECLIPSEWINDOW w =
            core::ECLIPSEWINDOWS(c.period_days, c.eclipse_days, c.totality_days, c.secondaryPhase);
        EXPECT_NEAR(w.halfEclipse_phase, c.halfEclipse, 1e-12) << c.eclipse_days << " " << c.period_days;
        EXPECT_NEAR(w.halfTotality_phase, c.halfTotality, 1e-12) << c.eclipse_days << " " << c.period_days;
        EXPECT_EQ(w.hasSecondary, c.hasSecondary) << c.secondaryPhase;
    }
}

TEST(EclipseWindows, SecondaryPhaseHeldInsideTheCycle)
{
    struct Case {
        double given, held;
    };
    const Case cases[] = {
        {0, 0}, {1, 0}, {0.5, 0.5}, {0.05, 0.1}, {-0.3, 0.1}, {0.97, 0.9}, {1.5, 0.9}, {0.1, 0.1}, {0.9, 0.9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::HELDSECONDARYPHASE(c.given), c.held) << c.given;
        const core::ECLIPSEWINDOW w = core::ECLIPSEWINDOWS(1, 0.1, 0, c.given);
        EXPECT_EQ(w.hasSecondary, c.held != 0) << c.given;
        if (w.hasSecondary) {
            EXPECT_EQ(w.secondaryPhase, c.held) << c.given;
        }
    }
}

TEST(Phase, InUnitRangeBeforeAndAfterTheEpoch)
{
    EXPECT_DOUBLE_EQ(core::PHASEOF(2451001.5, 2451000.0, 2.0), 0.75);
    EXPECT_DOUBLE_EQ(core::PHASEOF(2450999.5, 2451000.0, 2.0), 0.75);  // before the epoch
    EXPECT_EQ(core::PHASEOF(2451004.0, 2451000.0, 2.0), 0.0);
    EXPECT_EQ(core::PHASEOF(2451000.0, 2451000.0 + 1e-300, 1e-300), 0.0);  // no overflow into NaN
    const double tiny = core::PHASEOF(2451000.0, 2451000.0 + 4.7e-10, 1e7);
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, 1.0);
}

}  // namespace
