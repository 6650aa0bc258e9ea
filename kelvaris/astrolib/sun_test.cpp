// The Earth's orbit, the Sun's mean and true longitudes, sunrise and sunset.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvaris/astrolib/astrolib.h"
#include "kelvaris/astrolib/fixture.h"

namespace astrolib {
namespace {

using Sun = testing::RecordedNotices;

constexpr long double PI = 3.14159265358979323846264338327950288L;

// One row of testdata/sun_reference.tsv (ERFA; see testdata/README.md).
struct Reference {
    long double jd, trueLng, meanLng, anomaly, perigee, perihelion, e, a;
};

std::vector<Reference> readReference()
{
    std::ifstream in(std::string(ASTROLIB_TESTDATA) + "/sun_reference.tsv");
    std::vector<Reference> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Reference r{};
        fields >> r.jd >> r.trueLng >> r.meanLng >> r.anomaly >> r.perigee >> r.perihelion >> r.e >> r.a;
        if (fields)
            rows.push_back(r);
    }
    return rows;
}

// Degrees apart on the circle.
long double angleApart(long double a, long double b)
{
    return std::fabs(std::remainder(a - b, 360.0L));
}

TEST_F(Sun, SeriesAgreeWithTheStandardModels)
{
    const std::vector<Reference> rows = readReference();
    ASSERT_EQ(rows.size(), 8u) << "testdata/sun_reference.tsv";
    for (const Reference& r : rows) {
        SCOPED_TRACE("JD " + std::to_string(static_cast<double>(r.jd)));
        const long double T1900 = (r.jd - 2415020) / 36525;  // centuries as JULCENT counts them
        // Newcomb's 1900 elements and the equation of the centre: 0.01 deg,
        // the accuracy such low-precision series claim (they reach 0.004 here).
        EXPECT_LT(angleApart(SUNTRUELONG(T1900), r.trueLng), 0.01L);
        EXPECT_LT(angleApart(SUNLONG(T1900), r.meanLng), 0.01L);
        EXPECT_LT(angleApart(SUNANOMALY(T1900), r.anomaly), 0.01L);
        // The J2000 mean elements are the same theory as the IERS arguments
        // (Simon et al. 1994): within 0.002 deg (7") over 250 years.
        long double L = 0, LP = 0, A = 0;
        SOLAREPHIM(r.jd, L, LP, A);
        EXPECT_LT(angleApart(L, r.meanLng), 0.002L);
        EXPECT_LT(angleApart(LP, r.perigee), 0.002L);
        EXPECT_LT(angleApart(A, r.anomaly), 0.002L);
        long double a = 0, e = 0, P = 0;
        EARTHORBIT(r.jd, a, e, P);
        EXPECT_NEAR(a, r.a, 5e-5L);
        EXPECT_NEAR(e, r.e, 1e-7L);
        EXPECT_LT(angleApart(P, r.perihelion), 0.0005L);
    }
}

TEST_F(Sun, SolarMeanElementsFarFromJ2000StayWithinATurn)
{
    // Far before J2000 the turns brought in keep L and A in 0 to 360.
    for (long double jd : {0.0L, 1000000.5L, 2000000.0L, 2415020.0L}) {
        long double L = 0, LP = 0, A = 0;
        SOLAREPHIM(jd, L, LP, A);
        SCOPED_TRACE("JD " + std::to_string(static_cast<double>(jd)));
        for (long double v : {L, LP, A}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 360);
        }
        EXPECT_LT(angleApart(L - LP, A), 0.5L) << "mean anomaly = L - perigee";
    }
}

TEST_F(Sun, ReducedAnglesKeepTheirSignBefore1900)
{
    struct Case {
        long double (*f)(long double);
        long double T;
        bool negative;
    };
    const Case cases[] = {
        {SUNANOMALY, -0.0100L, true}, {SUNANOMALY, -0.0099L, false}, {SUNLONG, -0.0078L, true},
        {SUNLONG, -0.0077L, false},   {SUNANOMALY, -1.5L, true},     {SUNLONG, -2.0L, true},
        {SUNANOMALY, 0.5L, false},    {SUNLONG, 1.0L, false},        {SUNTRUELONG, -3.0L, true},
        {SUNTRUELONG, 2.0L, false},
    };
    for (const Case& c : cases) {
        const long double v = c.f(c.T);
        SCOPED_TRACE("T " + std::to_string(static_cast<double>(c.T)));
        EXPECT_GT(v, -360);
        EXPECT_LT(v, 360);
        EXPECT_EQ(v < 0, c.negative);
    }
}

TEST_F(Sun, TrueLongitude)
{
    // Geometric longitude of the Sun: 280.378 deg at 2000 January 1.5;
    // 0 at the March equinox 2023 (March 20, 21:24 UT); 90 at the June solstice
    // 2023 (June 21, 14:58 UT). Tolerances of 0.01 deg, about 15 minutes of time.
    struct Case {
        std::int16_t y, m;
        long double day, expected;
    };
    const Case cases[] = {
        {2000, 1, 1.5L, 280.378L},
        {2023, 3, 20 + (21 + 24 / 60.0L) / 24, 360},
        {2023, 6, 21 + (14 + 58 / 60.0L) / 24, 90},
    };
    for (const Case& c : cases) {
        const long double lon = SUNTRUELONG(JULCENT(c.y, c.m, c.day));
        const long double diff = std::remainder(lon - c.expected, 360.0L);
        EXPECT_NEAR(diff, 0, 0.01L) << c.y << "-" << c.m;
    }
}

// UT hours, counted from 0 h of the date, of sunrise (rising = true) or
// sunset by an independent model: the Astronomical Almanac's low-precision
// Sun (0.01 deg), taken at the time of the event, with the same 35'
// depression of the Sun's centre. jd0: Julian Date at 0 h UT; lngEast in
// degrees, east positive.
long double referenceEvent(long double jd0, long double lat, long double lngEast, bool rising)
{
    const long double rad = PI / 180;
    long double ut = rising ? 6 : 18;
    for (int pass = 0; pass < 4; ++pass) {
        const long double n = jd0 + ut / 24 - 2451545;
        const long double L = 280.460L + 0.9856474L * n;
        const long double g = (357.528L + 0.9856003L * n) * rad;
        const long double lambda = (L + 1.915L * std::sin(g) + 0.020L * std::sin(2 * g)) * rad;
        const long double eps = (23.439L - 0.0000004L * n) * rad;
        const long double alpha = std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda)) / rad;
        const long double decl = std::asin(std::sin(eps) * std::sin(lambda));
        const long double eqtMin = 4 * std::remainder(L - alpha, 360.0L);
        const long double phi = lat * rad;
        const long double z0 = (90 + 35 / 60.0L) * rad;
        const long double ha =
            std::acos((std::cos(z0) - std::sin(phi) * std::sin(decl)) / (std::cos(phi) * std::cos(decl))) / rad;
        ut = (720 - 4 * (lngEast + (rising ? ha : -ha)) - eqtMin) / 60;
    }
    return ut;
}

TEST_F(Sun, SunriseAndSunsetAgainstAnIndependentModel)
{
    struct Case {
        long double lat, lng;  // degrees, longitude west positive
        long double ztc;
        std::uint16_t y, m, d;
        bool sameDay;  // false: the routine may give the event a day off, compare the time of day
    };
    const Case cases[] = {
        {42.68388889L, -23.34583333L, 2, 2023, 6, 21, true},   // summer hour: UT + 3
        {42.68388889L, -23.34583333L, 2, 2023, 12, 21, true},  // UT + 2
        {42.68388889L, -23.34583333L, 2, 2024, 3, 20, true},
        {-33.9L, -18.4L, 2, 2023, 7, 1, true},  // southern winter, still the summer hour
        {60.0L, -10.0L, 1, 2023, 9, 30, true},
        {40.0L, 120.0L, 0, 2023, 2, 25, true},  // UT of sunset past 24 h, not wrapped
        {40.0L, 105.0L, -7, 2023, 6, 21, false},
        // Before 1970 the sidereal time of 0 January is negative: the day's
        // local sidereal time at 0 h UT must still be brought into 0 to 24 h
        // (it was left a day low, putting both events about 5 minutes off).
        {42.68388889L, -23.34583333L, 2, 1958, 3, 20, true},
        {42.68388889L, -23.34583333L, 2, 1930, 11, 2, true},
    };
    for (const Case& c : cases) {
        LAT = c.lat;
        LNG = c.lng;
        long double rise = 0, set = 0;
        SUNRISEANDSET(c.y, c.m, c.d, rise, set, c.ztc);
        const long double jd0 = JULDAY(c.m, c.d, c.y) - 0.5L;
        const long double zone = c.ztc + (c.m >= 4 && c.m <= 9 ? 1 : 0);
        const long double riseDiff = rise - (referenceEvent(jd0, c.lat, -c.lng, true) + zone);
        const long double setDiff = set - (referenceEvent(jd0, c.lat, -c.lng, false) + zone);
        SCOPED_TRACE("lat " + std::to_string(static_cast<double>(c.lat)) + " month " + std::to_string(c.m));
        const long double turn = c.sameDay ? 1e9L : 24;
        EXPECT_NEAR(std::remainder(riseDiff, turn), 0, 0.5L / 60);  // half a minute
        EXPECT_NEAR(std::remainder(setDiff, turn), 0, 0.5L / 60);
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(Sun, PolarNightPausesAndStaysFinite)
{
    LAT = 80;
    LNG = -20;
    long double rise = 0, set = 0;
    SUNRISEANDSET(2023, 12, 21, rise, set, 1);
    EXPECT_FALSE(notices.empty());
    for (const std::string& n : notices)
        EXPECT_EQ(n, "pause in routine ARCCOS: invalid argument");
    EXPECT_TRUE(std::isfinite(rise));
    EXPECT_TRUE(std::isfinite(set));
}

}  // namespace
}  // namespace astrolib
