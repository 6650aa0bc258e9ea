/*
 * Compares the sexagesimal conversions with tables of inputs and expected results. Parsing is
 * tested first by its separate fields and then together with the decimal conversion, because the
 * fields stay as typed and only the conversion carries them. The two text forms differ in their
 * last digit: hours are rounded with carry, degrees are cut off.
 */
#include "vosk/sexagesimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vosk {
namespace {

TEST(ParseSexa, FieldsSeparatorsAndFaults)
{
    // One character of any kind ends a field, so in "12:3a" the a is the separator and the fault
    // is the missing seconds behind it. "1:2:3." passes because the fraction may be empty, and
    // .9999 rounds to 1000 thousandths without a carry.
    struct Case { const char* text; bool ok; bool negative; long long u, m, s, ms; } cases[] = {
        {"12:34:56.789", true, false, 12, 34, 56, 789},
        {"-0:30", true, true, 0, 30, 0, 0},
        {" 5 6 7.5", true, false, 5, 6, 7, 500},
        {"12", true, false, 12, 0, 0, 0},
        {"12:75", true, false, 12, 75, 0, 0},
        {"23:59:59.999", true, false, 23, 59, 59, 999},
        {"1:2:3.9999", true, false, 1, 2, 3, 1000},
        {"1:2:3.", true, false, 1, 2, 3, 0},
        {"12:3a", false, false, 12, 3, 0, 0},
        {"", false, false, 0, 0, 0, 0},
        {"    ", false, false, 0, 0, 0, 0},
        {"+5", false, false, 0, 0, 0, 0},
        {"12:", false, false, 12, 0, 0, 0},
        {"1:2:3.4x", false, false, 1, 2, 3, 0},
        {"- 5", false, true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SEXAREC r;
        EXPECT_EQ(PARSESEXA(c.text, r), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(r.negative, c.negative) << c.text;
        EXPECT_EQ(r.units, c.u) << c.text;
        EXPECT_EQ(r.minutes, c.m) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.seconds, c.s) << c.text;
            EXPECT_EQ(r.thousandths, c.ms) << c.text;
        }
    }
}

TEST(ParseSexa, ValueOfTheFields)
{
    SEXAREC r;
    // Zero units cannot hold a minus, so the sign must come from the negative flag.
    ASSERT_TRUE(PARSESEXA("-0:30", r));
    EXPECT_DOUBLE_EQ(SEXATODEC(r), -0.5);
    ASSERT_TRUE(PARSESEXA("12:75", r));
    EXPECT_DOUBLE_EQ(SEXATODEC(r), 13.25);
    ASSERT_TRUE(PARSESEXA("-0:00:01", r));
    EXPECT_NEAR(SEXATODEC(r), -1 / 3600.0, 1e-15);
    ASSERT_TRUE(PARSESEXA("1:2:3.9999", r));
    EXPECT_NEAR(SEXATODEC(r), 1 + 2 / 60.0 + 4 / 3600.0, 1e-15);
    // a long run of digits is held, not overflowed: the value is simply out of range
    ASSERT_TRUE(PARSESEXA("99999999999999999999", r));
    // The units stop growing at 9999999999999, the first value of the run past the cap.
    EXPECT_GT(SEXATODEC(r), 24);
}

TEST(HoursText, RoundsToTheThousandthWithCarry)
{
    // 3.999999999 hours are 14399999.9964 thousandths of a second, which round to 14400000 before
    // the split into fields.
    struct Case { double v; const char* text; } cases[] = {
        {12.5, " 12:30:00.000"}, {-0.5, "-00:30:00.000"}, {3.999999999, " 04:00:00.000"},
        {0, " 00:00:00.000"}, {23.9999999999, " 24:00:00.000"}, {1 + 1 / 60.0 + 1.0006 / 3600, " 01:01:01.001"}, {1 + 1 / 60.0 + 1.0004 / 3600, " 01:01:01.000"},
        {-89, "-89:00:00.000"},
        // a catalogue's seconds field of 1e300 must not print the overflow of 64-bit thousandths
        {1e300, " **:**:**.***"}, {-HUGE_VAL, "-**:**:**.***"}, {NAN, " **:**:**.***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HOURSTEXT(c.v), c.text) << c.v;
}

TEST(DegText, FourteenCharactersAndTheMovedSign)
{
    // The sign stands directly before the first digit and blanks fill the left, so the colons keep
    // their columns.
    struct Case { double v; const char* text; } cases[] = {
        {45 + 12 / 60.0 + 33.1235 / 3600, "  45:12:33.123"},
        {-(5 + 3 / 60.0 + 9.5 / 3600), " -05:03:09.500"},
        {123 + 45 / 60.0 + 56.7895 / 3600, " 123:45:56.789"},
        {-123.5, "-123:30:00.000"},
        {0, "  00:00:00.000"},
        {9.99999999, "  09:59:59.999"},  // truncated, never rounded up
        {NAN, "  **:**:**.***"}, {-1e300, " -**:**:**.***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DEGTEXT(c.v), c.text) << c.v;
    EXPECT_EQ(movedSignDegrees(-12.5), "- 12:30:00");
    EXPECT_EQ(movedSignDegrees(45.2), "  45:12:00");
    EXPECT_EQ(movedSignDegrees(-5.25), "- 05:15:00");
}

TEST(Names, ControlCharactersAreRemoved)
{
    // Tab is code 9 and escape 27; the blank, code 32, is the lowest one kept.
    EXPECT_EQ(CLEANNAME("AB\tCas\x1b"), "ABCas");
    EXPECT_EQ(CLEANNAME("V Z"), "V Z");
}

}  // namespace
}  // namespace vosk
