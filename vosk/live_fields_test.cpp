#include "vosk/live_fields.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

std::string dl(int n) { return std::string(n, '\xCD'); }

TEST(LiveFields, StateWordsStandInTheFrameLinePaddedToTheirWidth)
{
    struct SunCase { SunState state; const char* shown; } suns[] = {
        {SunState::NONE, ""},
        {SunState::DAY, "[day]"},
        {SunState::SUNRISE, "[sunrise]"},
        {SunState::SUNSET, "[sunset]"},
        {SunState::CIVIL_TWILIGHT, "[civil twilight]"},
        {SunState::NAUTICAL_TWILIGHT, "[nautical twilight]"},
        {SunState::ASTRONOMICAL_TWILIGHT, "[astronomical twilight]"},
        {SunState::NIGHT, "[night]"},
    };
    for (const auto& c : suns) {
        const std::string word = c.shown;
        EXPECT_EQ(paddedWithLine(sunStateText(c.state), SUNSTATE_WIDTH), word + dl(23 - int(word.size()))) << word;
    }
    struct MinCase { MinimumState state; std::string shown; } minima[] = {
        {MinimumState::NONE, dl(7)},
        {MinimumState::DOWN, "[down]" + dl(1)},
        {MinimumState::UP, "[up]" + dl(3)},
        {MinimumState::CONSTANT, "[const]"},
    };
    for (const auto& c : minima)
        EXPECT_EQ(paddedWithLine(minimumStateText(c.state), MINIMUMSTATE_WIDTH), c.shown);
}

TEST(LiveFields, AirMassWithFiveDecimalsOrStarsBeyondEightyFiveDegrees)
{
    STARPOSITION pos;
    pos.airMassShown = true;
    pos.airMass = 1.0;
    EXPECT_EQ(airMassText(pos), "   1.00000");
    pos.airMass = 10.31234567;
    EXPECT_EQ(airMassText(pos), "  10.31235");
    pos.airMassShown = false;
    EXPECT_EQ(airMassText(pos), "  ********");
}

}  // namespace
}  // namespace vosk
