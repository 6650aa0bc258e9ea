#include "zorv/report.h"

#include "zorv/range_check.h"
#include "zorv/sites/sites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

using zorv::DATE;

TEST(DateLine, EveningAndMorning)
{
    struct Case {
        DATE evening, morning;
        const char* line;
    };
    const Case cases[] = {
        {{21, 3, 2000}, {22, 3, 2000}, "DATE : 21-MAR-2000 / 22-MAR-2000   TUE / Wed"},
        {{31, 12, 1999}, {1, 1, 2000}, "DATE : 31-DEC-1999 /  1-JAN-2000   FRI / Sat"},
        {{14, 11, 2000}, {15, 11, 2000}, "DATE : 14-NOV-2000 / 15-NOV-2000   TUE / Wed"},
        {{28, 2, 2001}, {1, 3, 2001}, "DATE : 28-FEB-2001 /  1-MAR-2001   WED / Thu"},
        {{5, 7, 999}, {6, 7, 999}, "DATE :  5-JUL- 999 /  6-JUL- 999   WED / Thu"},
        {{13, 13, 2000}, {14, 13, 2000}, "DATE : 13-?\?\?-2000 / 14-?\?\?-2000   SAT / Sun"},  // no month 13
    };
    for (const Case& c : cases) {
        const std::string line = zorv::DATELINE(c.evening, c.morning, false);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), 44u);
    }
}

TEST(DateLine, OlderBuildStopsOnAMonthItCannotName)
{
    EXPECT_NO_THROW(zorv::DATELINE({14, 11, 2000}, {15, 11, 2000}, true));
    try {
        zorv::DATELINE({13, 13, 2000}, {14, 13, 2000}, true);
        FAIL() << "no range error for month 13";
    } catch (const zorv::RangeError& e) {
        EXPECT_STREQ(e.what(), "range error: month 13 is outside 1..12");
    }
    EXPECT_THROW(zorv::DATELINE({40000, 1, 2000}, {40001, 1, 2000}, true), zorv::RangeError);
}

TEST(ChartLines, NamePaddedAndFramed)
{
    const std::string chart(zorv::CHART_LENGTH, 'x');
    const std::string phase = zorv::PHASELINE("V Z", chart);
    EXPECT_EQ(phase, "V Z      Phase ->  " + chart + "  <- Phase");
    EXPECT_EQ(zorv::ZENITHLINE("AB Cas l", chart), "AB Cas l ZDist ->  " + chart + "  <- ZDist");
    EXPECT_EQ(phase.size(), 124u);
}

TEST(HourAxis, EveryBuildLabelsItsWholeHours)
{
    // Each whole hour stands right-aligned in the two columns (from 1) of the
    // number step that falls on it: step i starts at column 20 + 3 (i - 1) / 2.
    for (const zorv::SITECONFIG* c : {&zorv::SITE_A, &zorv::SITE_B, &zorv::SITE_C, &zorv::SITE_D, &zorv::SITE_E}) {
        const std::string_view axis = c->hourAxis;
        ASSERT_EQ(axis.size(), zorv::HOUR_AXIS_LENGTH);
        EXPECT_EQ(axis.substr(0, 19), "      HOURS UT ->  ");
        EXPECT_EQ(axis.substr(axis.size() - 5), "<- UT");
        for (int i = 1; i <= zorv::NIGHT_STEPS; i += 2) {
            const double ut = std::fmod(c->firstUT_hours + 0.25 * (i - 1), 24);
            if (ut != std::floor(ut))
                continue;
            const std::size_t column = 20 + 3 * ((i - 1) / 2);
            char label[4];
            std::snprintf(label, sizeof label, "%2d", static_cast<int>(ut));
            EXPECT_EQ(axis.substr(column - 1, 2), label) << "step " << i << " of the axis " << axis;
        }
    }
}

}  // namespace
