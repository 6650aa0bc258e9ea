// Properties over the whole range of dates the calculator accepts (years
// -4712 to 9999) and over the sky: inverse conversions give back their input,
// every result is finite, ranges are as documented.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kelvaris/astrolib/astrolib.h"
#include "kelvaris/astrolib/fixture.h"

namespace astrolib {
namespace {

using Sweep = testing::RecordedNotices;

// Angles in degrees must come back within this.
constexpr long double INVERSE_TOL_DEG = 1e-9L;

// The field order matters: instants() fills this by position, from year down to second. The 16-bit
// type is why the computed int values there need casts, since narrowing inside braces does not
// compile.
struct Instant {
    std::int16_t year, month, day, hour, minute, second;
};

// About 800 instants from -4712 to 9999, each on a different month, day and
// time of day; year 0 (which pauses) is left to its own test.
std::vector<Instant> instants()
{
    std::vector<Instant> out;
    int k = 0;
    // k advances in the loop header, so the year left out still uses up its step and the pattern
    // of months and times goes on unbroken. The stride does land on 0, at k = 248 (248 * 19 =
    // 4712).
    for (int y = -4712; y <= 9999; y += 19, ++k) {
        if (y == 0)
            continue;
        // The day is 1, 8, 15 or 22, so it exists in every month, February included. The
        // multipliers 5, 13 and 31 share no factor with 24 and 60, so all hours, minutes and
        // seconds come up in turn.
        out.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(1 + k % 12),
                       static_cast<std::int16_t>(1 + (k * 7) % 28), static_cast<std::int16_t>((k * 5) % 24),
                       static_cast<std::int16_t>((k * 13) % 60), static_cast<std::int16_t>((k * 31) % 60)});
    }
    // The stride ends at 9994, so the last second of the accepted range has to be added by hand.
    out.push_back({9999, 12, 31, 23, 59, 59});
    out.push_back({-4712, 1, 1, 0, 0, 0});
    return out;
}

// Names the instant in failure messages; seconds are left out.
std::string label(const Instant& t)
{
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " " +
           std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

// Sites: latitude degrees, longitude degrees west positive.
struct Site {
    long double lat, lng;
};
// No site lies beyond 51.5 degrees of latitude. The day-length limits in
// SunAndOrbitAreFiniteAndInRange rely on this, as does its demand that no notice appears, so a
// polar site cannot simply be added here.
const Site SITES[] = {{42.68388889L, -23.34583333L}, {-33.9L, -18.4L}, {51.5L, 0.1L}, {19.8L, 155.5L}, {-0.5L, 78.5L}};

TEST_F(Sweep, TimeScalesAreFiniteAndInRange)
{
    for (const Instant& t : instants()) {
        SCOPED_TRACE(label(t));
        for (const Site& s : SITES) {
            // ST has no longitude parameter and works from the program-wide LNG, so this must be
            // set before the call. The fixture puts the old value back after the test.
            LNG = s.lng;
            const long double hours = t.hour + t.minute / 60.0L + t.second / 3600.0L;
            // JULDAY numbers the day by its noon, so half a day is taken off to reach 0 h. For
            // 2000 January 1 at 12 h: 2451545 - 0.5 + 0.5 = 2451545.
            const long double jd = JULDAY(t.month, t.day, t.year) - 0.5L + hours / 24;
            ASSERT_TRUE(std::isfinite(jd));
            ASSERT_GE(jd, 0);
            const int doy = DAYOFYEAR(t.year, t.month, t.day);
            ASSERT_GE(doy, 1);
            ASSERT_LE(doy, 366);
            const long double jc = JULCENT(t.year, t.month, t.day + hours / 24);
            const long double bc = BESSCENT(t.year, t.month, t.day + hours / 24);
            // The same instant is reached by two routes, the fractional day given to JULCENT and
            // the Julian Date built above. The tolerance of 1e-12 century is about 3 ms.
            ASSERT_NEAR(jc, (jd - 2415020) / 36525, 1e-12L);
            ASSERT_NEAR(bc, (jd - 2415020.31352L) / 36524.2198781L, 1e-12L);

            long double lst = 0, gst = 0;
            ST(t.month, t.day, t.year, t.hour, t.minute, t.second, lst, gst);
            // ST keeps a negative sign for early dates, so the range is open on both sides of zero
            // instead of running from 0 to 24.
            ASSERT_GT(lst, -24);
            ASSERT_LT(lst, 24);
            ASSERT_GT(gst, -24);
            ASSERT_LT(gst, 24);
            // LST and GST differ by the longitude, modulo a day.
            const long double diff = std::remainder(gst - lst - s.lng / 15, 24.0L);
            // Longitude counts west as positive, so the first site, at -23.35 degrees, has its LST
            // about 1.556 h ahead of GST.
            ASSERT_NEAR(diff, 0, 1e-12L);
            // The negative sidereal times that ST may give are lifted into 0 to 24 h first. Only
            // finiteness is checked here, and a negative year wraps in the cast (-4712 becomes
            // 60824); the accuracy of STTOUT is tested in time_test.cpp.
            const long double ut = STTOUT(static_cast<std::uint16_t>(t.year), static_cast<std::uint16_t>(t.month),
                                          static_cast<std::uint16_t>(t.day), lst < 0 ? lst + 24 : lst);
            ASSERT_TRUE(std::isfinite(ut));
        }
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(Sweep, ZoneAndUniversalTimeRoundTrip)
{
    const long double zones[] = {2, -5, 0, 5.5L, -10, 12, -12};
    for (const Instant& t : instants()) {
        for (long double ztc : zones) {
            // TO_UT changes all four values in place, hence the copies. Negative years travel as
            // wrapped unsigned numbers, and the cast back to int16_t in the JULDAY call below
            // restores their sign.
            std::uint16_t y = static_cast<std::uint16_t>(t.year), m = static_cast<std::uint16_t>(t.month),
                          d = static_cast<std::uint16_t>(t.day);
            const long double zone = t.hour + t.minute / 60.0L;
            long double h = zone;
            TO_UT(y, m, d, h, ztc);
            SCOPED_TRACE(label(t) + " ZTC " + std::to_string(static_cast<double>(ztc)));
            ASSERT_GE(m, 1);
            ASSERT_LE(m, 12);
            ASSERT_GE(d, 1);
            ASSERT_LE(d, 31);
            ASSERT_GE(h, 0);
            ASSERT_LE(h, 24);
            // The date moves by one day at most.
            const long double dayShift = JULDAY(m, d, static_cast<std::int16_t>(y)) - JULDAY(t.month, t.day, t.year);
            // The largest offset is 12 h of zone plus the summer hour, 13 h in all, so a time
            // within one day can cross midnight only once.
            ASSERT_LE(std::fabs(dayShift), 1);
            // Both routines pick the summer hour from the month they are given. April 1 at 0.5 h
            // in zone 2 becomes March 31 at 21.5 h UT, and TO_ZT then adds 2 h, not 3, so such
            // pairs cannot round trip.
            const bool summerBefore = t.month >= 4 && t.month <= 9;
            const bool summerAfter = m >= 4 && m <= 9;
            if (summerBefore != summerAfter)
                continue;  // the summer hour is whole months
            TO_ZT(y, m, d, h, ztc);
            // TO_ZT leaves the date alone and does not wrap the hour. January 1 at 1.5 h in zone 2
            // becomes December 31 at 23.5 h UT, a shift of -1, and comes back as 25.5 = 1.5 + 24.
            ASSERT_NEAR(h, zone - 24 * dayShift, 1e-12L);
        }
    }
}

TEST_F(Sweep, HorizontalAndEquatorialAreInverse)
{
    int compared = 0;
    for (const Instant& t : instants()) {
        for (const Site& s : SITES) {
            LNG = s.lng;
            long double lst = 0, gst = 0;
            ST(t.month, t.day, t.year, t.hour, t.minute, t.second, lst, gst);
            for (long double ra = 0.37L; ra < 24; ra += 3.13L) {
                // The steps run from -84.5 to 83.8 and so miss the poles, where the hour angle is
                // undefined and could not be recovered.
                for (long double decl = -84.5L; decl <= 85; decl += 18.7L) {
                    const long double ha = HOURANGLE(ra, lst);
                    ASSERT_GT(ha, -24);
                    ASSERT_LT(ha, 24);
                    long double azim = 0, z = 0, h = 0;
                    EQTOHOR(ha, decl, s.lat, azim, z, h);
                    SCOPED_TRACE(label(t) + " ha " + std::to_string(static_cast<double>(ha)) + " decl " +
                                 std::to_string(static_cast<double>(decl)));
                    ASSERT_GE(azim, -180);
                    ASSERT_LE(azim, 180);
                    ASSERT_GE(h, -90);
                    ASSERT_LE(h, 90);
                    // The comparison is exact, so z has to be derived from the returned h and not
                    // computed separately.
                    ASSERT_EQ(z, 90 - h);
                    long double ha2 = 0, decl2 = 0;
                    HORTOEQ(azim, h, s.lat, ha2, decl2);
                    ASSERT_GE(ha2, 0);
                    ASSERT_LE(ha2, 24);
                    // HORTOEQ answers in 0 to 24 h while ha may be negative, so they are compared
                    // modulo a day: -3 h and 21 h agree. The factor 15 turns hours into degrees
                    // for the tolerance.
                    ASSERT_NEAR(15 * std::remainder(ha2 - ha, 24.0L), 0, INVERSE_TOL_DEG);
                    ASSERT_NEAR(decl2, decl, INVERSE_TOL_DEG);
                    // and from the horizontal side
                    long double azim2 = 0, z2 = 0, h2 = 0;
                    // ha2 may be a whole turn away from ha, so this also shows that EQTOHOR does
                    // not depend on which turn it is given.
                    EQTOHOR(ha2, decl2, s.lat, azim2, z2, h2);
                    ASSERT_NEAR(std::remainder(azim2 - azim, 360.0L), 0, INVERSE_TOL_DEG);
                    ASSERT_NEAR(h2, h, INVERSE_TOL_DEG);
                    ++compared;
                }
            }
        }
    }
    // The checks inside the loops would pass unseen if the loops never ran; the counter rules that
    // out.
    EXPECT_GT(compared, 0);
    // An empty list means that no rounded sine or cosine went past 1 and paused. The streamed text
    // is evaluated only on failure, so front() is never called on an empty vector.
    EXPECT_TRUE(notices.empty()) << notices.size() << " pauses, first: " << notices.front();
}

TEST_F(Sweep, EclipticAndEquatorialAreInverse)
{
    for (const Instant& t : instants()) {
        const long double jd = JULDAY(t.month, t.day, t.year) - 0.5L;
        const long double eps = ECLIPTICOBL(jd);
        SCOPED_TRACE(label(t));
        ASSERT_GT(eps, 22);
        ASSERT_LT(eps, 25);
        for (long double ra = 0.21L; ra < 24; ra += 1.37L) {
            for (long double decl = -88.5L; decl <= 89; decl += 11.9L) {
                long double elat = 0, elong = 0;
                EQTOECL(ra, decl, eps, elat, elong);
                ASSERT_GE(elong, 0);
                ASSERT_LE(elong, 360);
                ASSERT_GE(elat, -90);
                ASSERT_LE(elat, 90);
                long double ra2 = 0, decl2 = 0;
                ECLTOEQ(elat, elong, eps, ra2, decl2);
                ASSERT_GE(ra2, 0);
                ASSERT_LT(ra2, 24);
                // A latitude set to 0 has lost what is needed to recover the input. The limit of
                // 1e-5 degrees is 0.036", which leaves some margin around that zone.
                if (std::fabs(elat) < 1e-5L)
                    continue;  // latitudes under 0.01" are shown as 0
                ASSERT_NEAR(15 * std::remainder(ra2 - ra, 24.0L), 0, INVERSE_TOL_DEG)
                    << static_cast<double>(ra) << " " << static_cast<double>(decl);
                ASSERT_NEAR(decl2, decl, INVERSE_TOL_DEG);
            }
        }
        for (long double elong = 0.4L; elong < 360; elong += 17.3L) {
            // Small latitudes need no exception in this direction: the steps of 12.5 from -87.5
            // hit 0 exactly, and the next values are 12.5 degrees away.
            for (long double elat = -87.5L; elat <= 88; elat += 12.5L) {
                long double ra = 0, decl = 0;
                ECLTOEQ(elat, elong, eps, ra, decl);
                if (ra > 23.9999L)
                    continue;  // within 0.01 s of 24 h the routine shows 0 h
                long double elat2 = 0, elong2 = 0;
                EQTOECL(ra, decl, eps, elat2, elong2);
                ASSERT_NEAR(std::remainder(elong2 - elong, 360.0L), 0, INVERSE_TOL_DEG);
                ASSERT_NEAR(elat2, elat, INVERSE_TOL_DEG);
            }
        }
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(Sweep, PrecessionOverACenturyStaysInRange)
{
    for (const Instant& t : instants()) {
        const long double epoch = t.year + DAYOFYEAR(t.year, t.month, t.day) / 365.25L;
        for (long double span : {-100.0L, -1.5L, 50.0L, 100.0L}) {
            for (long double ra = 0.01L; ra < 24; ra += 2.37L) {
                for (long double decl :
                     {-90.0L, -89.99L, -85.0L, -51.0L, -17.0L, 0.0L, 17.0L, 51.0L, 85.0L, 89.99L, 90.0L}) {
                    // The right ascension starts at -1, outside the valid range, so a routine that
                    // failed to set it would be caught by the next check.
                    long double a1 = -1, d1 = 0;
                    PR(epoch, epoch + span, ra, decl, a1, d1);
                    ASSERT_GE(a1, 0) << label(t);
                    ASSERT_LT(a1, 24);
                    ASSERT_LE(std::fabs(d1), 90);
                    // Over the longest span, 100 years at 20" make 2000", or 0.556 degrees. The
                    // right ascension gets a range check only, because near the poles it can
                    // change by any amount.
                    ASSERT_LT(std::fabs(d1 - decl), 0.6L);  // 20" a year at most
                }
            }
        }
    }
}

TEST_F(Sweep, SunAndOrbitAreFiniteAndInRange)
{
    for (const Instant& t : instants()) {
        const long double hours = t.hour + t.minute / 60.0L + t.second / 3600.0L;
        const long double jd = JULDAY(t.month, t.day, t.year) - 0.5L + hours / 24;
        const long double jc = JULCENT(t.year, t.month, t.day + hours / 24);
        SCOPED_TRACE(label(t));
        long double A = 0, E = 0, P = 0;
        EARTHORBIT(jd, A, E, P);
        // The semi-major axis must be the same constant at every date, so it is compared exactly.
        ASSERT_EQ(A, 1.00000101778L);
        ASSERT_GT(E, 0.0125);
        ASSERT_LT(E, 0.021);
        ASSERT_TRUE(std::isfinite(P));
        long double L = 0, LP = 0, M = 0;
        SOLAREPHIM(jd, L, LP, M);
        for (long double v : {L, LP, M}) {
            ASSERT_GE(v, 0);
            ASSERT_LT(v, 360);
        }
        // These three take centuries from 1900, unlike EARTHORBIT and SOLAREPHIM, which take the
        // Julian Date. Their results keep a negative sign before 1900, so the lower limit of 0
        // holds only from jc = 0 on.
        for (long double v : {SUNANOMALY(jc), SUNLONG(jc), SUNTRUELONG(jc)}) {
            ASSERT_GT(v, -360);
            ASSERT_LT(v, 360);
            if (jc >= 0) {
                ASSERT_GE(v, 0);
            }
        }
        // The true longitude differs from the mean by the equation of the centre:
        // 1.92 deg now, 2.2 deg with the series' growth at -66 centuries.
        ASSERT_LT(std::fabs(std::remainder(SUNTRUELONG(jc) - SUNLONG(jc), 360.0L)), 2.25L);
        for (const Site& s : SITES) {
            LAT = s.lat;
            LNG = s.lng;
            long double rise = 0, set = 0;
            // Zone 2 is used for every site, however far away: only the difference between the two
            // times is checked, and the zone cancels out of it.
            SUNRISEANDSET(static_cast<std::uint16_t>(t.year), static_cast<std::uint16_t>(t.month),
                          static_cast<std::uint16_t>(t.day), rise, set, 2);
            ASSERT_TRUE(std::isfinite(rise));
            ASSERT_TRUE(std::isfinite(set));
            // Sunrise to sunset, 7.5 to 17 h at these latitudes (up to 51.5 deg,
            // obliquity up to 24.2 deg in -4712).
            const long double dayLength = std::remainder(set - rise - 12, 24.0L) + 12;
            // The folding around 12 h brings the difference into 0 to 24 h even when the events
            // fall on different dates: a rise at 20 h and a set at 6 h give 10 h.
            ASSERT_GT(dayLength, 7.5L) << static_cast<double>(s.lat);
            ASSERT_LT(dayLength, 17);
        }
    }
    EXPECT_TRUE(notices.empty());
}

TEST_F(Sweep, RadialVelocityCorrectionIsFiniteAndBounded)
{
    for (const Instant& t : instants()) {
        for (const Site& s : SITES) {
            LAT = s.lat;
            LNG = s.lng;
            ELEV = 600;
            for (double ra = 0.5; ra < 24; ra += 3.7) {
                // The step of 22.5 is exact in binary, so the loop reaches both poles, -90 and 90.
                for (double decl = -90; decl <= 90; decl += 22.5) {
                    double rvco = 0, jdg = 0;
                    CRVC(ra, decl, t.year, t.month, t.day, t.hour, t.minute, t.second, rvco, jdg);
                    ASSERT_TRUE(std::isfinite(rvco)) << label(t);
                    ASSERT_LT(std::fabs(rvco), 31.0);
                    const double jd =
                        JULDAY(t.month, t.day, t.year) - 0.5 + (t.hour + t.minute / 60.0 + t.second / 3600.0) / 24;
                    // The day count of the year leaps every fourth year, the
                    // Julian day follows the calendar: they agree from 1901 to
                    // 2099, elsewhere by a day, in 1582 by the ten dropped days.
                    const double dayLimit = t.year > 1900 && t.year < 2100 ? 1e-6 : t.year == 1582 ? 10 : 1 + 1e-6;
                    // The narrow limit of 1e-6 day is about 0.09 s, far above the spacing of
                    // doubles near 2.4 million, which is about 5e-10 day.
                    ASSERT_LE(std::fabs(jdg - jd), dayLimit) << label(t);
                }
            }
        }
    }
}

}  // namespace
}  // namespace astrolib
