#include "core/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LeapYear, CenturyRule)
{
    EXPECT_TRUE(core::ISLEAPYEAR(2000));
    EXPECT_TRUE(core::ISLEAPYEAR(1996));
    EXPECT_TRUE(core::ISLEAPYEAR(1600));
    EXPECT_FALSE(core::ISLEAPYEAR(1900));
    EXPECT_FALSE(core::ISLEAPYEAR(2001));
    EXPECT_FALSE(core::ISLEAPYEAR(2100));
}

TEST(JulianDate, ReferenceDates)
{
    struct Case {
        double day;
        int month, year;
        double jd;
    };
    // Julian Dates from the standard tables (J2000.0 = 2451545.0; the
    // calendar reform 4/15 October 1582 is JD 2299159.5 / 2299160.5).
    const Case cases[] = {
        {1, 1, 2000, 2451544.5},
        {1.5, 1, 2000, 2451545.0},
        {15, 10, 1582, 2299160.5},
        {4, 10, 1582, 2299159.5},
        {0, 1, 2000, 2451543.5},  // 0 January = 31 December of the year before
        {31, 12, 1999, 2451543.5},
        {14, 11, 2000, 2451862.5},
        {29, 2, 2000, 2451603.5},
        {1, 3, 1900, 2415079.5},
        {0.5, 1, 1900, 2415020.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(core::JULIANDATE(c.day, c.month, c.year), c.jd) << c.day << "/" << c.month << "/" << c.year;
}

TEST(DayName, WeekdaysInBothCases)
{
    struct Case {
        double day;
        int month, year;
        bool capitals;
        const char* name;
    };
    const Case cases[] = {
        {1, 1, 2000, true, "SAT"},
        {2, 1, 2000, false, "Sun"},
        {21, 3, 2000, true, "TUE"},
        {22, 3, 2000, false, "Wed"},
        {14, 11, 2000, true, "TUE"},
        {31, 12, 1999, true, "FRI"},
        {15, 10, 1582, true, "FRI"},  // the first Gregorian day was a Friday
        {4, 10, 1582, false, "Thu"},
        {22, 12, 2026, false, "Tue"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(core::DAYNAME(c.day, c.month, c.year, c.capitals)), c.name)
            << c.day << "/" << c.month << "/" << c.year;
    EXPECT_EQ(core::WEEKDAYNUMBER(1, 1, 2000), 7);
    EXPECT_EQ(core::WEEKDAYNUMBER(2, 1, 2000), 1);
}

TEST(MonthName, TableAndOutsideIt)
{
    EXPECT_EQ(core::MONTHNAME(1), "JAN");
    EXPECT_EQ(core::MONTHNAME(11), "NOV");
    EXPECT_EQ(core::MONTHNAME(12), "DEC");
    EXPECT_EQ(core::MONTHNAME(0), "???");
    EXPECT_EQ(core::MONTHNAME(13), "???");
}

TEST(DecimalYear, OffsetsOfCommonAndLeapYears)
{
    struct Case {
        double day;
        int month, year;
        double expected;
    };
    const Case cases[] = {
        {1, 1, 2001, 2001.0},
        {1, 3, 2000, 2000 + 60.0 / 366},
        {1, 3, 2001, 2001 + 59.0 / 365},
        {1, 3, 1900, 1900 + 59.0 / 365},  // 1900 is a common year
        {31, 12, 2000, 2000 + 365.0 / 366},
        {14, 11, 2000, 2000 + 318.0 / 366},
        {1.5, 1, 2001, 2001 + 0.5 / 365},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(core::DECIMALYEAR(c.day, c.month, c.year), c.expected, 1e-12)
            << c.day << "/" << c.month << "/" << c.year;
}

}  // namespace
