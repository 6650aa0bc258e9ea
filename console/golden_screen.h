// Golden screens for the programs' tests: a test console's screen as text
// (its 25 rows of glyphs in UTF-8, a line "attributes:", then 25 rows of one
// letter per cell for its attribute, by a program's own legend of colour
// roles), compared byte for byte with a file reviewed once by eye.
#pragma once

#include "console/cp437.h"
#include "console/test_console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace console {

// The screen as a golden file holds it; letter names each attribute.
inline std::string goldenScreenText(const TestConsole& con, char (*letter)(std::uint8_t attr))
{
    std::string out;
    for (int row = 1; row <= ROWS; ++row)
        out += cp437ToUtf8(con.row(row)) + "\n";
    out += "attributes:\n";
    for (int row = 1; row <= ROWS; ++row) {
        for (int col = 1; col <= COLUMNS; ++col)
            out.push_back(letter(con.attrAt(col, row)));
        out += "\n";
    }
    return out;
}

// got compared byte for byte with the golden file at path. With
// SUITE_UPDATE_GOLDEN=1 in the environment the file is written instead (to
// be reviewed by eye before it is committed).
inline ::testing::AssertionResult matchesGoldenFile(const std::string& got, const std::filesystem::path& path)
{
    if (const char* update = std::getenv("SUITE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << got;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure() << "no golden file " << path << "; the screen is:\n" << got;
    std::ostringstream want;
    want << in.rdbuf();
    if (want.str() == got)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen differs from " << path << ":\n" << got;
}

}  // namespace console
