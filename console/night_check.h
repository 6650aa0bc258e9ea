// For the programs' screen tests under the night palette: every cell of a
// test console drawn in a red on black.
#pragma once

#include "console/test_console.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace console {

// Success when every cell's look is a dim or bright red on black; else the
// first cell that is not, with the screen.
inline ::testing::AssertionResult everyCellRedOnBlack(const TestConsole& con)
{
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) {
            const Style s = con.styleAt(col, row);
            if ((s.fg != colour::RED && s.fg != colour::LIGHT_RED) || s.bg != colour::BLACK)
                return ::testing::AssertionFailure() << "cell (" << col << ", " << row << ") has foreground " << s.fg
                                                     << " on " << s.bg << "; the screen is:\n"
                                                     << con.dump();
        }
    return ::testing::AssertionSuccess();
}

// One cell's look under the night palette, named by the role it plays on
// the screen (a label, a value, a highlighted box).
struct NightCell {
    const char* role;
    int col, row;
    int fg;
    bool reverse;
};

// Each cell in its foreground and its reverse video; a failure names the
// role and shows the screen.
inline void expectNightCells(const TestConsole& con, std::initializer_list<NightCell> cells)
{
    for (const NightCell& c : cells) {
        SCOPED_TRACE(c.role);
        const Style s = con.styleAt(c.col, c.row);
        EXPECT_EQ(s.fg, c.fg) << con.dump();
        EXPECT_EQ(s.reverse, c.reverse);
    }
}

}  // namespace console
