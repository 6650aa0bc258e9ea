// For the programs' screen tests under the night palette: every cell of a
// test console drawn in a red on black.
#pragma once

#include "console/test_console.h"

#include <gtest/gtest.h>

namespace console {

// Success when every cell's look is a dim or bright red on black; else the
// first cell that is not, with the screen.
inline ::testing::AssertionResult everyCellRedOnBlack(const TestConsole& con)
{
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) {
            const Style s = con.styleAt(col, row);
            if ((s.fg != colour::RED && s.fg != colour::LIGHT_RED) || s.bg != colour::BLACK)
                return ::testing::AssertionFailure() << "cell (" << col << ", " << row << ") has foreground "
                                                     << s.fg << " on " << s.bg << "; the screen is:\n"
                                                     << con.dump();
        }
    return ::testing::AssertionSuccess();
}

}  // namespace console
