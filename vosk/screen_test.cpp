/*
 * Checks the box drawing and the fixed-point fields of the screen helpers. The box tests draw on a
 * TestConsole and read back its cells, attributes and window, with borders compared as code page
 * 437 numbers. The number test needs no console and compares the returned text alone.
 */
#include "vosk/screen.h"

#include "console/test_console.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vosk {
namespace {

TEST(Boxes, FrameAndInnerWindow)
{
    console::TestConsole con;
    con.textAttr(27);
    FRAMEBOX(con, 59, 2, 77, 7);
    // cleared in the current attribute over the whole rectangle, frame from column 60 to 76
    EXPECT_EQ(con.cell(59, 2), (console::Cell{' ', 27}));
    EXPECT_EQ(con.cell(77, 7), (console::Cell{' ', 27}));
    EXPECT_EQ(con.cell(60, 2), (console::Cell{201, 27}));
    EXPECT_EQ(con.cell(76, 2).ch, 187);
    EXPECT_EQ(con.cell(60, 7).ch, 200);
    EXPECT_EQ(con.cell(76, 7).ch, 188);
    EXPECT_EQ(con.cell(68, 2).ch, 205);
    EXPECT_EQ(con.cell(60, 4).ch, 186);
    EXPECT_EQ(con.cell(76, 4).ch, 186);
    // One column beyond the box the attribute is still 7, so the clearing stopped at column 77.
    EXPECT_EQ(con.cell(78, 4).attr, 7);
    EXPECT_EQ(con.currentWindow(), (console::Rect{61, 3, 75, 6}));
}

TEST(Boxes, TitleCentredWithBlanksAsBorderAndCut)
{
    // col is the expected screen column: for 18 to 60 and 24 characters, (39 - 24) / 2 + 3 = 10,
    // which is column 27. One literal is split after \xCD because the C that follows is a hex
    // digit and would join the escape.
    struct Case { int x1, x2; const char* title; int col; std::string shown; } cases[] = {
        {62, 80, "COMPUTER TIME", 65, "COMPUTER\xCDTIME"},
        {64, 80, "PHASE", 70, "PHASE"},
        {18, 60, "TELESCOPE    COORDINATES", 27, "TELESCOPE\xCD\xCD\xCD\xCD" "COORDINATES"},
        {10, 20, "A VERY LONG TITLE", 12, "A\xCDVERY\xCD"},  // cut to x2 - x1 - 3 = 7
    };
    for (const auto& c : cases) {
        console::TestConsole con;
        TITLEBOX(con, c.x1, 1, c.x2, 5, c.title);
        EXPECT_EQ(con.text(c.col, 1, static_cast<int>(c.shown.size())), c.shown) << c.title;
        // Beside a short title stands the border line; the cut title fills the whole room from 12
        // to 18, so its neighbours are the corners.
        EXPECT_EQ(con.cell(c.col - 1, 1).ch, c.col - 1 == c.x1 + 1 ? 201 : 205) << c.title;
        const int after = c.col + static_cast<int>(c.shown.size());
        EXPECT_EQ(con.cell(after, 1).ch, after == c.x2 - 1 ? 187 : 205) << c.title;
    }
    console::TestConsole narrow;
    TITLEBOX(narrow, 10, 1, 13, 3, "X");  // too narrow for a title
    EXPECT_EQ(narrow.text(11, 1, 2), "\xC9\xBB");
}

TEST(FixedInWidth, LongNumbersBecomeAsterisksBeyondTheirRoom)
{
    // Asterisks follow width, not room: 123456789.5 with 5 decimals needs 15 characters, over the
    // 14 allowed, and shows as 13 asterisks.
    struct Case { double value; int width, decimals, room; const char* text; } cases[] = {
        {2000, 6, 1, 12, "2000.0"},
        {1950.04, 6, 1, 12, "1950.0"},
        {-12000, 6, 1, 12, "-12000.0"},           // wider than 6, still in its room
        {1e20, 6, 1, 12, "******"},
        {-1e9, 6, 1, 12, "******"},               // "-1000000000.0" is 13 characters
        {std::nan(""), 6, 1, 12, "******"},
        {2450000.1234, 13, 5, 14, "2450000.12340"},
        {1e-310, 13, 8, 14, "   0.00000000"},
        {123456789.5, 13, 5, 14, "*************"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixedInWidth(c.value, c.width, c.decimals, c.room), c.text) << c.value;
}

}  // namespace
}  // namespace vosk
