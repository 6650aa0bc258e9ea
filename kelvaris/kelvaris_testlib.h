// Helpers for driving the whole calculator on a test console.
#pragma once

#include "console/golden_screen.h"
#include "console/test_console.h"
#include "kelvaris/kelvaris.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kelvaris::testing {

// A temporary working folder of one test, removed at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() / ("kelvaris_" + std::string(info->test_suite_name()) + "_" +
                                                         info->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

inline std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Runs the calculator until it ends (its exit status) or its key script runs
// out (-1, the screen left as it was at that moment).
inline int runCalculator(console::TestConsole& con, const std::filesystem::path& dir)
{
    try {
        return KELVARIS(con, dir);
    } catch (const console::ScriptExhausted&) {
        return -1;
    }
}

// Parses a degrees display form "ddd<deg> mm' ss.ss\"" (sign character
// optional in front) back into degrees.
inline double parseDeg(const std::string& text)
{
    unsigned d = 0, m = 0;
    double s = 0;
    char sign = ' ';
    std::string t = text;
    if (!t.empty() && (t[0] == '-' || t[0] == ' ')) {
        sign = t[0];
        t = t.substr(1);
    }
    if (std::sscanf(t.c_str(), "%u\xF8 %u' %lf\"", &d, &m, &s) != 3)
        return 1e9;
    const double v = d + m / 60.0 + s / 3600.0;
    return sign == '-' ? -v : v;
}

// Parses an hours display form "hhh" "h " "mm" "m " "ss.ss" "s".
inline double parseHours(const std::string& text)
{
    unsigned h = 0, m = 0;
    double s = 0;
    if (std::sscanf(text.c_str(), "%uh %um %lfs", &h, &m, &s) != 3)
        return 1e9;
    return h + m / 60.0 + s / 3600.0;
}

// The screen as a golden file holds it: its 25 rows of glyphs (UTF-8), a
// line "attributes:", then 25 rows of one letter per cell naming the colour
// role of its attribute, colour set in lower case, monochrome set in upper
// case where it differs:
//   r BLR 0x1C   w BLW 0x1F   l BCBL 0x09 (labels)   g BLGR 0x1A   v BCGR 0x0A (values)
//   f DBL 0x01   e BCR 0x0C   x RW 0x4F   . 0x07     R 0x70 (BLR, BLW)   W 0x0F (BLGR, BCGR, ...)
// any other attribute shows as ?.
inline std::string goldenScreen(const console::TestConsole& con)
{
    auto letter = [](std::uint8_t attr) {
        switch (attr) {
        case 0x1C:
            return 'r';
        case 0x1F:
            return 'w';
        case 0x09:
            return 'l';
        case 0x1A:
            return 'g';
        case 0x0A:
            return 'v';
        case 0x01:
            return 'f';
        case 0x0C:
            return 'e';
        case 0x4F:
            return 'x';
        case 0x07:
            return '.';
        case 0x70:
            return 'R';
        case 0x0F:
            return 'W';
        default:
            return '?';
        }
    };
    return console::goldenScreenText(con, letter);
}

// The screen compared byte for byte with the golden file KELVARIS_TESTDATA/name
// (SUITE_UPDATE_GOLDEN=1 writes it instead).
inline ::testing::AssertionResult matchesGolden(const console::TestConsole& con, const std::string& name)
{
    return console::matchesGoldenFile(goldenScreen(con), std::filesystem::path(KELVARIS_TESTDATA) / name);
}

}  // namespace kelvaris::testing
