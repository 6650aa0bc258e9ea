// The night palette over every screen of the program: each cell drawn in a
// red on black, the same text as by day, and the roles the monochrome set
// tells apart (plain, bright, reverse) still apart.
#include "vosk/test_support.h"

#include "console/night_check.h"

#include <set>
#include <tuple>

namespace vosk::testing {
namespace {

using console::Palette;
using console::TestConsole;

constexpr const char* RZ_CAS = "RZ Cas\r\n2 48 55.5 69 38 3.0 2000.0 0.20 0.0 1.1952499 2443200.3063 0.5\r\n";

class NightPalette : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeSettings();
        writeFile("rz.cat", RZ_CAS);
    }

    static std::set<std::tuple<int, bool, bool>> looks(const TestConsole& con)
    {
        std::set<std::tuple<int, bool, bool>> seen;
        for (int row = 1; row <= console::ROWS; ++row)
            for (int col = 1; col <= console::COLUMNS; ++col) {
                const console::Style s = con.styleAt(col, row);
                seen.emplace(s.fg, s.bold, s.reverse);
            }
        return seen;
    }
};

TEST_F(NightPalette, EveryScreenIsRedOnBlackWithTheDaysTextAndRoles)
{
    struct Screen {
        const char* name;
        const char* keys;
        std::size_t looksAtLeast;  // plain and bright, and reverse where a box is highlighted
    };
    const Screen screens[] = {
        {"title and zone question", "", 2},
        {"main menu", "\r", 2},
        {"local parameters", "\rV", 2},
        {"choice from the catalogue", "\rF", 2},
        {"star confirmation", "\rF\r", 2},
        {"live display", "\rF\rYE", 3},
        {"live display in manual time", "\rF\rYEM", 3},
        {"hand entry", "\rC", 2},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        TestConsole night(fixedClock(), Palette::NIGHT);
        TestConsole day(fixedClock(), Palette::COLOUR);
        night.keys(s.keys);
        day.keys(s.keys);
        run(night, "rz");
        ASSERT_TRUE(exhausted);
        run(day, "rz");
        ASSERT_TRUE(exhausted);
        EXPECT_TRUE(console::everyCellRedOnBlack(night));
        EXPECT_EQ(night.dump(), day.dump());
        EXPECT_GE(looks(night).size(), s.looksAtLeast) << night.dump();
    }
}

TEST_F(NightPalette, LiveDisplayKeepsLabelsValuesAndBoxesApart)
{
    TestConsole con(fixedClock(), Palette::NIGHT);
    con.keys("\rF\rY").keys("E");
    run(con, "rz");
    ASSERT_TRUE(exhausted);
    using console::colour::LIGHT_RED;
    using console::colour::RED;
    console::expectNightCells(con, {
                                       {"star name, highlighted", 25, 2, LIGHT_RED, false},
                                       {"clock box", 62, 1, LIGHT_RED, false},
                                       {"telescope box", 18, 10, RED, true},
                                       {"JD - HJD label line", 4, 6, RED, false},
                                       {"JD - HJD values", 25, 6, LIGHT_RED, false},
                                       {"phase", 69, 12, LIGHT_RED, false},
                                       {"phase detail", 74, 12, RED, false},
                                   });
}

}  // namespace
}  // namespace vosk::testing
