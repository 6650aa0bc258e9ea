// Julian day, calendar, centuries, sidereal time and zone time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kelvaris/astrolib/astrolib.h"
#include "kelvaris/astrolib/fixture.h"

namespace astrolib {
namespace {

using Time = testing::RecordedNotices;

// Hours, minutes, seconds to decimal hours.
long double hms(long double h, long double m, long double s)
{
    return h + m / 60 + s / 3600;
}

TEST_F(Time, JuldayCalendarSwitchAndMissingYearZero)
{
    struct Case {
        std::int32_t mm, id, iyyy, expected;
    };
    const Case cases[] = {
        {10, 4, 1582, 2299160},   // last Julian day
        {10, 15, 1582, 2299161},  // first Gregorian day, the next day
        {1, 1, 2000, 2451545},   {12, 31, 1899, 2415020},
        {3, 1, 1900, 2415080},  // JD 2415079.5 at 0 h: 1900 is no leap year in this calendar
        {3, 1, 2100, 2488129},  // JD 2488128.5 at 0 h
        {1, 1, 1000, 2086308},  // Julian calendar: JD 2086307.5 at 0 h
        {12, 31, -1, 1721423},  // last day of 1 BC ...
        {1, 1, 1, 1721424},     // ... and the next day, 1 AD
        {1, 1, -4713, 1},       // truncation toward zero: one more than JD 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.iyyy) + "-" + std::to_string(c.mm) + "-" + std::to_string(c.id));
        EXPECT_EQ(JULDAY(c.mm, c.id, c.iyyy), c.expected);
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(Time, JuldayYearZeroPausesAndCountsAsOneBC)
{
    const std::int32_t yearZero = JULDAY(6, 15, 0);
    ASSERT_EQ(notices, std::vector<std::string>{"there is no year zero."});
    EXPECT_EQ(yearZero, JULDAY(6, 15, -1));
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(Time, JuldayCountsEveryDayOnceFromOneAD)
{
    // Year lengths: Julian before 1582, 355 days in 1582, Gregorian after.
    for (std::int32_t y = 1; y < 9999; ++y) {
        std::int32_t length;
        if (y < 1582) {
            length = y % 4 == 0 ? 366 : 365;
        } else if (y == 1582) {
            length = 355;
        } else {
            length = (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
        }
        ASSERT_EQ(JULDAY(1, 1, y + 1) - JULDAY(1, 1, y), length) << "year " << y;
    }
}

TEST_F(Time, DayOfYearLeapsEveryFourthYear)
{
    struct Case {
        std::int16_t year, month, day, expected;
    };
    const Case cases[] = {
        {1900, 3, 1, 61},  // 1900 counts as a leap year here
        {2100, 3, 1, 61}, {2023, 3, 1, 60},  {2024, 12, 31, 366}, {2023, 12, 31, 365},
        {2023, 1, 1, 1},  {2023, 2, 28, 59}, {2024, 7, 4, 186},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DAYOFYEAR(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(Time, JulianAndBesselianCenturies)
{
    EXPECT_EQ(JULCENT(2000, 1, 1.5L), 1.0L);  // noon of 1 January 2000
    EXPECT_EQ(JULCENT(1899, 12, 31.5L), 0.0L);
    EXPECT_NEAR(JULCENT(1950, 1, 1.25L), (2433282.75L - 2415020) / 36525, 1e-15);
    // B1900.0 and B2000.0 = JD 2415020.31352 + 36524.2198781
    EXPECT_NEAR(BESSCENT(1899, 12, 31.81352L), 0.0L, 1e-13);
    EXPECT_NEAR(BESSCENT(2000, 1, 1.0333981L), 1.0L, 1e-12);
}

TEST_F(Time, SiderealTime)
{
    struct Case {
        std::int16_t m, d, y, hh, mm;
        long double ss, lng, gst, lst;
    };
    const Case cases[] = {
        {1, 1, 2000, 0, 0, 0, 0, hms(6, 39, 52.19), hms(6, 39, 52.19)},
        {1, 1, 2000, 12, 0, 0, -23.34583333L, hms(18, 41, 50.47), hms(20, 15, 13.47)},
    };
    for (const Case& c : cases) {
        LNG = c.lng;
        long double lst = 0, gst = 0;
        ST(c.m, c.d, c.y, c.hh, c.mm, c.ss, lst, gst);
        EXPECT_NEAR(gst, c.gst, 0.01L / 3600);
        EXPECT_NEAR(lst, c.lst, 0.01L / 3600);
    }
}

TEST_F(Time, SiderealTimeKeepsItsSignBefore1970)
{
    LNG = 0;
    long double lst = 0, gst = 0;
    ST(1, 1, 1950, 0, 0, 0, lst, gst);
    // 6 h 40 min 18.13 s from the classical series 6h38m45.836s + 8640184.542s T + 0.0929s T^2
    // at T = 0.5 centuries (1950 January 1.0); the routine gives it less a whole day.
    EXPECT_LT(gst, 0);
    EXPECT_NEAR(gst + 24, hms(6, 40, 18.13L), 0.02L / 3600);
    EXPECT_EQ(lst, gst);
}

TEST_F(Time, SiderealToUniversalTimeUndoesST)
{
    struct Case {
        std::int16_t y, m, d;
        long double ut, lng;
    };
    const Case cases[] = {
        {2023, 3, 15, 21.25L, -23.34583333L},
        {2024, 10, 2, 2.5L, 71.1L},
        {2000, 1, 1, 12.0L, 0},
        {2023, 12, 31, 4.75L, -150.0L},
    };
    for (const Case& c : cases) {
        LNG = c.lng;
        long double lst = 0, gst = 0;
        ST(c.m, c.d, c.y, static_cast<std::int16_t>(c.ut), 0, (c.ut - std::trunc(c.ut)) * 3600, lst, gst);
        if (lst < 0)
            lst += 24;
        // 0.99727 and 0.0657098 h/day are rounded rates: 2e-4 h over a day.
        EXPECT_NEAR(STTOUT(c.y, c.m, c.d, lst), c.ut, 2e-4L) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(Time, ZoneTimeToUniversalTimeRollsTheDate)
{
    struct Case {
        std::uint16_t y, m, d;
        long double h, ztc;
        std::uint16_t ey, em, ed;
        long double eh;
    };
    const Case cases[] = {
        {2023, 1, 1, 1.5L, 2, 2022, 12, 31, 23.5L}, {2023, 6, 30, 23.5L, -5, 2023, 7, 1, 3.5L},  // summer hour included
        {2023, 12, 31, 23, -2, 2024, 1, 1, 1},      {2024, 3, 1, 0.5L, 2, 2024, 2, 29, 22.5L},
        {2023, 3, 1, 0.5L, 2, 2023, 2, 28, 22.5L},  {1900, 3, 1, 0.5L, 2, 1900, 2, 29, 22.5L},  // no century exception
        {2023, 5, 10, 3, 2, 2023, 5, 10, 0},  // H = 0 exactly is not rolled back
        {2023, 5, 1, 1, 2, 2023, 4, 30, 22},        {2023, 8, 1, 0.25L, 0, 2023, 7, 31, 23.25L},
        {2023, 10, 31, 22, -3, 2023, 11, 1, 1},     {2023, 11, 20, 12, 2, 2023, 11, 20, 10},
    };
    for (const Case& c : cases) {
        std::uint16_t y = c.y, m = c.m, d = c.d;
        long double h = c.h;
        TO_UT(y, m, d, h, c.ztc);
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(m, c.em);
        EXPECT_EQ(d, c.ed);
        EXPECT_NEAR(h, c.eh, 1e-15);
    }
}

TEST_F(Time, UniversalTimeToZoneTimeNeitherRollsNorWraps)
{
    struct Case {
        std::uint16_t m;
        long double h, ztc, expected;
    };
    const Case cases[] = {
        {7, 23, 2, 26},  // summer hour, not wrapped
        {1, 23, 2, 25}, {3, 0.5L, -5, -4.5L}, {9, 10, 0, 11}, {10, 10, 0, 10},
    };
    for (const Case& c : cases) {
        const std::uint16_t y = 2023, m = c.m, d = 15;
        long double h = c.h;
        TO_ZT(y, m, d, h, c.ztc);
        EXPECT_EQ(h, c.expected) << "month " << c.m;
    }
}

}  // namespace
}  // namespace astrolib
