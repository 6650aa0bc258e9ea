#include "minima/search.h"
#include "core/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using core::RAD_PER_DEG;

// The sky tables' grid shared out as minima does it.
core::WorkerPool& fourThreads()
{
    static core::WorkerPool pool(4);
    return pool;
}

files::SiteSpec siteA()
{
    files::SiteSpec site;
    EXPECT_TRUE(files::builtinSite('A', site));
    return site;
}

TEST(Track, MatchesTheExactPlaceThroughTheNight)
{
    precise::leapSeconds();
    struct Case {
        char site;
        double ra_deg, dec_deg;
    };
    // Stars high, low, near the pole and south of the equator, at a northern and a southern site.
    const Case cases[] = {{'A', 40, 45}, {'A', 100, 10}, {'A', 250, 85}, {'D', 120, -60}, {'D', 300, 5}};
    for (const Case& c : cases) {
        files::SiteSpec site;
        ASSERT_TRUE(files::builtinSite(c.site, site));
        const minima::SkyTable sky(site, 2026, 12, 24, 1, minima::EpochScale::hjdUtc, fourThreads());
        minima::TARGET target;
        target.ra_rad = c.ra_deg * RAD_PER_DEG;
        target.dec_rad = c.dec_deg * RAD_PER_DEG;
        const double mid = 0.5 * (sky.nightStart_jd(0) + sky.nightEnd_jd(0));
        const minima::TRACK track(sky, target, mid);
        for (double hours = -30; hours <= 30; hours += 2.5) {
            const double t = mid + hours / 24.0;
            const precise::Horizontal exact =
                precise::SkyAt(sky.site(), {t, 0.0}).star(target.ra_rad, target.dec_rad, precise::Refraction::bennett);
            const minima::TRACK::POSITION p = track.at(t);
            if (exact.altitude_deg < -1.5) {
                // Well below the horizon: the geometric altitude, nothing added.
                const double geometric = precise::SkyAt(sky.site(), {t, 0.0})
                                             .star(target.ra_rad, target.dec_rad, precise::Refraction::none)
                                             .altitude_deg;
                EXPECT_NEAR(p.altitude_deg, geometric, 1.5 / 3600) << c.site << " " << c.ra_deg << " " << hours;
            }
            if (exact.altitude_deg < 3)
                continue;  // refraction so near the horizon is a model anyway
            EXPECT_NEAR(p.altitude_deg, exact.altitude_deg, 1.5 / 3600) << c.site << " " << c.ra_deg << " " << hours;
            if (exact.altitude_deg < 85) {
                const double dAz = std::remainder(p.azimuth_deg - exact.azimuth_deg, 360.0);
                EXPECT_NEAR(dAz * std::cos(exact.altitude_deg * RAD_PER_DEG), 0, 1.5 / 3600) << c.site << " " << hours;
            }
        }
        // The next upper transit has an hour angle of zero.
        const double transit = track.nextTransit_jd(mid);
        EXPECT_GE(transit, mid);
        EXPECT_LT(transit - mid, 1.0);
        const double ha = precise::SkyAt(sky.site(), {transit, 0.0})
                              .star(target.ra_rad, target.dec_rad, precise::Refraction::none)
                              .hourAngle_hours;
        EXPECT_NEAR(std::remainder(ha, 24.0) * 15 * std::cos(c.dec_deg * RAD_PER_DEG), 0, 1.0 / 3600) << c.site << " " << c.ra_deg;
    }
}

TEST(SkyTable, LightTimeAndArrivalAgreeWithTheLibrary)
{
    precise::leapSeconds();
    const files::SiteSpec site = siteA();
    const minima::SkyTable helio(site, 2026, 12, 24, 3, minima::EpochScale::hjdUtc, fourThreads());
    const minima::SkyTable bary(site, 2026, 12, 24, 3, minima::EpochScale::bjdTdb, fourThreads());
    const minima::SkyTable plain(site, 2026, 12, 24, 3, minima::EpochScale::jdUtc, fourThreads());
    const double stars[][2] = {{0.3, 0.5}, {2.0, -0.9}, {4.5, 1.4}, {6.0, 0.0}};
    for (const auto& star : stars) {
        const minima::Vector3 s = minima::direction(star[0], star[1]);
        // Inside the tables (interpolated) and beyond them (the exact routine).
        for (double t : {helio.nightStart_jd(0) + 0.123, helio.nightEnd_jd(2) - 0.01, helio.nightEnd_jd(2) + 5.0}) {
            const precise::JulianDate utc{t, 0.0};
            EXPECT_NEAR(helio.lightTime_s(t, s), precise::lightTimeHelio_s(helio.site(), star[0], star[1], utc), 1e-3);
            EXPECT_NEAR(bary.lightTime_s(t, s), precise::lightTimeBary_s(bary.site(), star[0], star[1], utc), 1e-3);

            double applied = 0;
            const double hjd = precise::hjdUtc(helio.site(), star[0], star[1], utc);
            EXPECT_NEAR((helio.arrivalUtc_jd(hjd, s, applied) - t) * 86400, 0, 1e-3);
            EXPECT_NEAR(applied, (hjd - t) * 86400, 1e-3);
            const double bjd = precise::bjdTdb(bary.site(), star[0], star[1], utc);
            EXPECT_NEAR((bary.arrivalUtc_jd(bjd, s, applied) - t) * 86400, 0, 1e-3);
            EXPECT_NEAR(plain.arrivalUtc_jd(t, s, applied), t, 1e-12);
            EXPECT_EQ(applied, 0);

            // One table serves stars of every scale: a run may mix catalogues.
            EXPECT_NEAR(helio.lightTime_s(t, s, minima::EpochScale::bjdTdb), bary.lightTime_s(t, s), 1e-9);
            EXPECT_NEAR((helio.arrivalUtc_jd(bjd, s, minima::EpochScale::bjdTdb, applied) - t) * 86400, 0, 1e-3);
            EXPECT_NEAR((bary.arrivalUtc_jd(hjd, s, minima::EpochScale::hjdUtc, applied) - t) * 86400, 0, 1e-3);
            EXPECT_NEAR(bary.arrivalUtc_jd(t, s, minima::EpochScale::jdUtc, applied), t, 1e-12);
            EXPECT_EQ(applied, 0);
        }
    }
}

// The search passes a minimum over, before solving its light time, when
// its arrival cannot be dark or have the star above the limit: so the
// arrival must lie within the reach, and "cannot" must hold at every
// instant the reach spans, the ends of the dark spans and the star's
// crossings of the limit included.
TEST(SkyTable, PassedOverOnlyWhatCannotBeSeen)
{
    precise::leapSeconds();
    for (minima::EpochScale scale : {minima::EpochScale::hjdUtc, minima::EpochScale::bjdTdb, minima::EpochScale::jdUtc}) {
        const minima::SkyTable sky(siteA(), 2026, 12, 24, 3, scale, fourThreads());
        const minima::CONDITIONS conditions(sky, {});
        const double reach = sky.arrivalReach_days(scale);
        EXPECT_LT(reach, 600.0 / 86400);  // some 500 s of light time and 69 s of TDB - UTC at most
        for (double dec : {-0.5, 0.2, 0.9, 1.5}) {
            minima::TARGET target;
            target.ra_rad = 1.3;
            target.dec_rad = dec;
            target.s = minima::direction(target.ra_rad, target.dec_rad);
            const minima::TRACK track(sky, target, 0.5 * (sky.nightStart_jd(1) + sky.nightEnd_jd(1)));
            int passedOver = 0;
            for (double t = sky.nightStart_jd(0) - 0.1; t < sky.nightEnd_jd(2) + 0.1; t += 1.7 / 1440) {
                double applied = 0;
                const double arrival = sky.arrivalUtc_jd(t, target.s, scale, applied);
                EXPECT_LE(std::fabs(arrival - t), reach) << t;
                const bool starUp = track.mayBeAboveWithin(t, reach, conditions.sinTrueMinAltitude);
                const bool dark = conditions.mayBeDarkWithin(t - reach, t + reach);
                passedOver += !starUp || !dark;
                for (int k = -20; k <= 20; ++k) {
                    const double u = t + reach * k / 20.0;
                    if (!starUp) {
                        EXPECT_FALSE(track.above(u, conditions.sinTrueMinAltitude)) << t << " " << k;
                    }
                    if (!dark) {
                        EXPECT_FALSE(conditions.darkAt(sky, u)) << t << " " << k;
                    }
                }
            }
            EXPECT_GT(passedOver, 0);  // the bounds do pass instants over
        }
        // Darkness from the spans is the Sun's own answer, next to their ends too.
        const double limit = conditions.limits.sunLimit_deg;
        for (double t = sky.nightStart_jd(0) - 0.1; t < sky.nightEnd_jd(2) + 0.1; t += 0.37 / 1440)
            EXPECT_EQ(conditions.darkAt(sky, t), sky.sunAltitude_deg(t) <= limit) << t;
        for (const auto& [from, to] : conditions.dark)
            for (double d : {-1e-4, -2e-5, -1e-6, 0.0, 1e-6, 2e-5, 1e-4})
                for (double end : {from, to})
                    EXPECT_EQ(conditions.darkAt(sky, end + d), sky.sunAltitude_deg(end + d) <= limit) << end << " " << d;
    }
}

TEST(SkyTable, SunAndMoonBetweenTheGridInstants)
{
    precise::leapSeconds();
    for (char letter : {'A', 'D'}) {
        files::SiteSpec site;
        ASSERT_TRUE(files::builtinSite(letter, site));
        const minima::SkyTable sky(site, 2026, 12, 24, 2, minima::EpochScale::hjdUtc, fourThreads());
        const double star[2] = {1.2, 0.3};
        double worstSun = 0, worstSeparation = 0, worstIllumination = 0;
        for (double t = sky.nightStart_jd(0) - 0.3; t < sky.nightEnd_jd(1) + 0.3; t += 7.3 / 1440) {
            const precise::SkyAt exact(sky.site(), {t, 0.0});
            worstSun = std::max(worstSun, std::fabs(sky.sunAltitude_deg(t) - exact.sunAltitude_deg()));
            worstSeparation = std::max(worstSeparation, std::fabs(sky.moonSeparation_deg(t, star[0], star[1]) -
                                                                  exact.moonSeparation_deg(star[0], star[1])));
            worstIllumination =
                std::max(worstIllumination, std::fabs(sky.moonIlluminatedFraction(t) - exact.moonIlluminatedFraction()));
        }
        EXPECT_LT(worstSun, 2.0 / 3600) << letter;        // the Sun within 2 arcseconds
        EXPECT_LT(worstSeparation, 0.002) << letter;      // the Moon's distance written to 0.01 deg
        EXPECT_LT(worstIllumination, 0.0005) << letter;   // its lit fraction written to 0.001
    }
}

TEST(SkyTable, NightsRunFromSunsetToSunrise)
{
    precise::leapSeconds();
    const minima::SkyTable sky(siteA(), 2026, 12, 24, 2, minima::EpochScale::hjdUtc, fourThreads());
    ASSERT_EQ(sky.nights().size(), 2u);
    for (int n = 0; n < 2; ++n) {
        const minima::NIGHT& night = sky.nights()[n];
        EXPECT_EQ(night.day, 24 + n);
        ASSERT_TRUE(night.sunsetUtc_jd && night.sunriseUtc_jd);
        for (double edge : {*night.sunsetUtc_jd, *night.sunriseUtc_jd}) {
            const double exact = precise::SkyAt(sky.site(), {edge, 0.0}).sunAltitude_deg();
            EXPECT_NEAR(exact, minima::SUNSET_ALTITUDE_DEG, 0.01);
        }
        // About 15 h of night at 44.5 N in late December; local sunset before 17:00 (UTC+3).
        const double hours = (*night.sunriseUtc_jd - *night.sunsetUtc_jd) * 24;
        EXPECT_GT(hours, 14.5);
        EXPECT_LT(hours, 15.5);
        EXPECT_EQ(precise::localDate("Europe/Simferopol", {*night.sunsetUtc_jd, 0.0}), n ? "2026-12-25" : "2026-12-24");
    }

    files::SiteSpec north;
    north.latitude_deg = 78;
    north.longitude_deg = 15;
    north.zone = "UTC";
    const minima::SkyTable summer(north, 2026, 6, 21, 1, minima::EpochScale::hjdUtc, fourThreads());
    EXPECT_TRUE(summer.nights()[0].sunStaysUp);
    EXPECT_EQ(summer.nightStart_jd(0), summer.nightEnd_jd(0));
    const minima::SkyTable winter(north, 2026, 12, 21, 1, minima::EpochScale::hjdUtc, fourThreads());
    EXPECT_FALSE(winter.nights()[0].sunStaysUp);
    EXPECT_FALSE(winter.nights()[0].sunsetUtc_jd);
    EXPECT_NEAR(winter.nightEnd_jd(0) - winter.nightStart_jd(0), 1.0, 1e-9);
}

// A star culminating near the zenith of site A in the night, with a primary
// minimum (HJD) placed at a chosen UTC.
struct Fixture {
    files::SiteSpec site = siteA();
    minima::SkyTable sky{site, 2026, 12, 24, 1, minima::EpochScale::hjdUtc, fourThreads()};
    minima::TARGET target;

    explicit Fixture(double minimumUtc_jd, double halfEclipse_days, double ra_deg = 60, double dec_deg = 44)
    {
        target.name = "Test star";
        target.ra_rad = ra_deg * RAD_PER_DEG;
        target.dec_rad = dec_deg * RAD_PER_DEG;
        target.s = minima::direction(target.ra_rad, target.dec_rad);
        target.epoch_jd = precise::hjdUtc(sky.site(), target.ra_rad, target.dec_rad, {minimumUtc_jd, 0.0}) - 100 * 2.5;
        target.period_days = 2.5;
        target.halfEclipse_days = halfEclipse_days;
        target.hasSecondary = true;
        target.secondaryPhase = 0.5;
    }
};

TEST(Search, FindsTheMinimumToTheSecondWithItsDetails)
{
    precise::leapSeconds();
    const double minimum = 2461399.35;  // 2026-12-24 20:24 UTC, in the night at site A
    Fixture f(minimum, 0.06);
    minima::LIMITS limits;
    std::vector<minima::EVENT> events;
    minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
    ASSERT_EQ(events.size(), 1u);  // the secondary falls in daytime
    const minima::EVENT& e = events[0];
    EXPECT_EQ(e.kind, minima::Kind::primary);
    EXPECT_NEAR((e.minUtc_jd - minimum) * 86400, 0, 0.01);
    // First and last contact with their own light times (0.2 s apart from the minimum's here).
    const double hjd = f.target.epoch_jd + 100 * f.target.period_days;
    // Each contact is an offset on the heliocentric scale and is converted on its own; shifting
    // the minimum's UTC by 0.06 day would miss by far more than the tolerance.
    for (const auto& [contact, offset] : {std::pair{e.startUtc_jd, -0.06}, std::pair{e.endUtc_jd, 0.06}})
        EXPECT_NEAR((contact - precise::utcOfHjd(f.sky.site(), f.target.ra_rad, f.target.dec_rad, hjd + offset).value()) * 86400,
                    0, 0.01);
    const double lightTime = precise::lightTimeHelio_s(f.sky.site(), f.target.ra_rad, f.target.dec_rad, {minimum, 0.0});
    EXPECT_NEAR(e.lightTime_s, lightTime, 1e-3);

    // The reference is taken at the reported time, not the wanted one, so an error in the time
    // does not show up again in these positions.
    const precise::SkyAt exact(f.sky.site(), {e.minUtc_jd, 0.0});
    const precise::Horizontal h = exact.star(f.target.ra_rad, f.target.dec_rad, precise::Refraction::bennett);
    EXPECT_NEAR(e.altMin_deg, h.altitude_deg, 2.0 / 3600);
    EXPECT_NEAR(e.azMin_deg, h.azimuth_deg, 0.01);
    ASSERT_TRUE(e.airmassMin);
    EXPECT_NEAR(*e.airmassMin, precise::airMass(h.altitude_deg), 1e-4);
    EXPECT_NEAR(e.moonSep_deg, exact.moonSeparation_deg(f.target.ra_rad, f.target.dec_rad), 0.01);
    EXPECT_NEAR(e.moonIllum, exact.moonIlluminatedFraction(), 0.001);
    const double sunStart = precise::SkyAt(f.sky.site(), {e.startUtc_jd, 0.0}).sunAltitude_deg();
    EXPECT_NEAR(e.sunAltStart_deg, sunStart, 10.0 / 3600);  // interpolated on the 30-minute grid
    EXPECT_EQ(e.observableFraction, 1.0);
    // The star crosses the meridian inside the eclipse (RA 4 h culminates near 20:30 UTC here).
    ASSERT_TRUE(e.meridianUtc_jd);
    // The hour angle is negative before the meridian and runs in sidereal hours, 1.00273781 to a
    // solar hour: -0.1 h at the minimum puts the crossing 0.0997 h after it. The tolerance is one
    // second.
    const double ha = exact.star(f.target.ra_rad, f.target.dec_rad, precise::Refraction::none).hourAngle_hours;
    EXPECT_NEAR((*e.meridianUtc_jd - e.minUtc_jd) * 24, -ha / 1.00273781, 1.0 / 3600);

    limits.kind = minima::KindFilter::secondary;
    events.clear();
    minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
    EXPECT_TRUE(events.empty());
}

TEST(Search, LimitsDecideWhatIsListed)
{
    precise::leapSeconds();
    // A long eclipse whose first contact falls in twilight: the minimum is
    // observable, the whole eclipse is not.
    const Fixture f(2461399.35, 0.06);
    const double darkStart = f.sky.nightStart_jd(0) + 0.06;  // roughly when the Sun reaches -12 deg
    Fixture late(darkStart + 0.05, 0.1);
    minima::LIMITS limits;
    std::vector<minima::EVENT> events;
    minima::searchStar(late.sky, late.target, minima::CONDITIONS(late.sky, limits), events);
    ASSERT_EQ(events.size(), 1u);
    const minima::EVENT e = events[0];
    EXPECT_GT(e.sunAltStart_deg, -12);
    EXPECT_GT(e.observableFraction, 0.3);
    EXPECT_LT(e.observableFraction, 0.99);
    // The observable fraction is the share of the eclipse with the Sun below -12 deg (the star is high).
    double dark = e.startUtc_jd;
    while (late.sky.sunAltitude_deg(dark) > -12)
        dark += 1.0 / 86400;
    EXPECT_NEAR(e.observableFraction, (e.endUtc_jd - dark) / (e.endUtc_jd - e.startUtc_jd), 1e-3);

    limits.whole = true;
    events.clear();
    minima::searchStar(late.sky, late.target, minima::CONDITIONS(late.sky, limits), events);
    EXPECT_TRUE(events.empty());
    limits.sunLimit_deg = 0;  // with daylight as the only limit the whole eclipse is seen
    minima::searchStar(late.sky, late.target, minima::CONDITIONS(late.sky, limits), events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].observableFraction, 1.0);

    // A skyline at 50 deg all round, sampled, and a 50 deg altitude limit,
    // worked out from the star's daily arc, give the same observable share.
    limits = {};
    limits.minAltitude_deg = 50;
    events.clear();
    minima::searchStar(late.sky, late.target, minima::CONDITIONS(late.sky, limits), events);
    limits.minAltitude_deg = 30;
    limits.horizon = {{0, 50}, {120, 50}, {240, 50}};
    minima::searchStar(late.sky, late.target, minima::CONDITIONS(late.sky, limits), events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_GT(events[0].observableFraction, 0.1);
    EXPECT_LT(events[0].observableFraction, e.observableFraction - 0.05);
    EXPECT_NEAR(events[1].observableFraction, events[0].observableFraction, 1e-3);

    // A horizon profile high in the star's direction hides the minimum.
    limits = {};
    limits.horizon = {{0, 89}, {180, 89}};
    events.clear();
    minima::searchStar(late.sky, late.target, minima::CONDITIONS(late.sky, limits), events);
    EXPECT_TRUE(events.empty());

    // Below the altitude limit: not listed; a star that never rises high enough is dropped at once.
    limits = {};
    limits.minAltitude_deg = 80;
    Fixture low(darkStart + 0.05, 0.1, 60, 5);
    events.clear();
    minima::searchStar(low.sky, low.target, minima::CONDITIONS(low.sky, limits), events);
    EXPECT_TRUE(events.empty());
    files::StarRecord star;
    star.ra_hours = 4;
    star.period_days = 2.5;
    star.equinox_year = 2000;
    minima::TARGET target;
    const double latitude = f.site.latitude_deg;
    for (const auto& [dec, kept] : std::initializer_list<std::pair<double, bool>>{
             {latitude, true}, {latitude - 10.5, true}, {latitude - 11.5, false}, {latitude + 11.5, false}}) {
        star.dec_deg = dec;
        EXPECT_EQ(minima::makeTarget(star, 0, latitude, limits, target), kept) << dec;
    }
    star.dec_deg = latitude;
    star.period_days = 0;
    EXPECT_FALSE(minima::makeTarget(star, 0, latitude, limits, target));
    // An epoch too many cycles away to tell one cycle from the next.
    star.period_days = 0.5;
    star.epoch_jd = 1e15;
    EXPECT_FALSE(minima::makeTarget(star, 0, latitude, limits, target));
    star.epoch_jd = 2400000;
    EXPECT_TRUE(minima::makeTarget(star, 0, latitude, limits, target));
    // A table row without an epoch or a period has nothing to search.
    star.hasElements = false;
    EXPECT_FALSE(minima::makeTarget(star, 0, latitude, limits, target));
}

}  // namespace

namespace {

TEST(Target, PlaceFromTheCatalogueEquinoxAsTheLibraryGivesIt)
{
    minima::LIMITS anywhere;
    anywhere.minAltitude_deg = -90;
    const struct {
        double ra_hours, dec_deg, equinox;
    } stars[] = {{2.815, 69.634, 2000}, {2.815, 69.634, 1950}, {18.84, -33.3, 1950}, {23.99, 89.5, 1900},
                 {0.01, -0.5, 2000}, {12, 0, 2050}, {2.815, 69.634, 2000}};
    for (const auto& c : stars) {
        files::StarRecord star;
        star.ra_hours = c.ra_hours;
        star.dec_deg = c.dec_deg;
        star.equinox_year = c.equinox;
        star.period_days = 1;
        star.name = "x";
        minima::TARGET target;
        ASSERT_TRUE(minima::makeTarget(star, 0, 45, anywhere, target));
        double ra = 0, dec = 0;
        precise::catalogueToJ2000(c.ra_hours, c.dec_deg, c.equinox, ra, dec);
        EXPECT_NEAR(std::remainder(target.ra_rad - ra, 2 * std::numbers::pi) * std::cos(dec), 0, 1e-10) << c.equinox;
        EXPECT_NEAR(target.dec_rad, dec, 1e-10) << c.equinox;
        EXPECT_EQ(target.name, "x");
    }
}

}  // namespace

namespace {

// A night at 54.56 N, 14.42 E (UTC) in which the Sun only grazes -12 deg:
// near midsummer its lowest altitude lies a few hundredths of a degree
// below, so each limit near that lowest altitude gives one dark span of a
// few minutes, shorter than any fixed walk would catch.
struct GrazingNight {
    files::SiteSpec site;
    GrazingNight()
    {
        site.latitude_deg = 54.56;
        site.longitude_deg = 14.42;
        site.zone = "UTC";
    }
};

// Brute force: the spans with the Sun at or below a limit, sampled every 2 s.
std::vector<std::pair<double, double>> sampledDark(const minima::SkyTable& sky, double limit_deg, double from, double to)
{
    std::vector<std::pair<double, double>> spans;
    constexpr double STEP = 2.0 / 86400;
    bool dark = false;
    for (double t = from; t <= to; t += STEP) {
        const bool now = sky.sunAltitude_deg(t) <= limit_deg;
        if (now && !dark)
            spans.emplace_back(t, t);
        if (now)
            spans.back().second = t;
        dark = now;
    }
    return spans;
}

TEST(SkyTable, ShortDarknessIsFoundByTheSunsExactCrossings)
{
    precise::leapSeconds();
    const GrazingNight g;
    const minima::SkyTable sky(g.site, 2026, 6, 21, 1, minima::EpochScale::hjdUtc, fourThreads());
    // The Sun's lowest altitude of the night, from a fine sampling around local midnight.
    const double midnight = 2461213.5 - 1.0 / 24;  // 2026-06-21T23:00Z
    double lowest = 90, lowestAt = midnight;
    for (double t = midnight - 0.05; t < midnight + 0.05; t += 1.0 / 86400)
        if (sky.sunAltitude_deg(t) < lowest) {
            lowest = sky.sunAltitude_deg(t);
            lowestAt = t;
        }
    ASSERT_LT(lowest, -12.0);
    ASSERT_GT(lowest, -12.1);
    // -12 itself, as given to minima, and limits ever closer to the lowest
    // altitude: spans of minutes down to seconds.
    for (double limit : {-12.0, lowest + 0.004, lowest + 0.001, lowest + 0.0002, lowest + 0.00002}) {
        const auto found = sky.sunAtOrBelow(limit, midnight - 0.2, midnight + 0.2);
        const auto sampled = sampledDark(sky, limit, midnight - 0.2, midnight + 0.2);
        ASSERT_EQ(found.size(), 1u) << limit;
        ASSERT_EQ(sampled.size(), 1u) << limit;
        EXPECT_NEAR((found[0].first - sampled[0].first) * 86400, 0, 2.5) << limit;
        EXPECT_NEAR((found[0].second - sampled[0].second) * 86400, 0, 2.5) << limit;
        EXPECT_LT(found[0].first, lowestAt);
        EXPECT_GT(found[0].second, lowestAt);
    }
    EXPECT_TRUE(sky.sunAtOrBelow(lowest - 0.001, midnight - 0.2, midnight + 0.2).empty());

    // An eclipse wholly inside a dark span of about four minutes is seen whole.
    minima::LIMITS limits;
    limits.sunLimit_deg = lowest + 0.0008;
    const auto dark = sky.sunAtOrBelow(limits.sunLimit_deg, midnight - 0.2, midnight + 0.2);
    ASSERT_EQ(dark.size(), 1u);
    ASSERT_LT((dark[0].second - dark[0].first) * 1440, 8.0);
    ASSERT_GT((dark[0].second - dark[0].first) * 1440, 2.0);
    minima::TARGET target;
    target.name = "Inside";
    target.ra_rad = 240 * RAD_PER_DEG;  // high in the north-west at midnight
    target.dec_rad = 40 * RAD_PER_DEG;
    target.s = minima::direction(target.ra_rad, target.dec_rad);
    target.period_days = 2.5;
    target.halfEclipse_days = 0.25 * (dark[0].second - dark[0].first);
    target.epoch_jd = precise::hjdUtc(sky.site(), target.ra_rad, target.dec_rad, {lowestAt, 0.0});
    for (bool whole : {false, true}) {
        limits.whole = whole;
        std::vector<minima::EVENT> events;
        minima::searchStar(sky, target, minima::CONDITIONS(sky, limits), events);
        ASSERT_EQ(events.size(), 1u) << whole;
        EXPECT_EQ(events[0].observableFraction, 1.0) << whole;
    }
}

}  // namespace

namespace {

// The observable share of an eclipse from instants spread evenly over it
// (the golden-ratio sequence, which never lines up with the days), each
// with the Sun and the star placed exactly by the library.
double spreadFraction(const minima::SkyTable& sky, const minima::TARGET& target, const minima::LIMITS& limits,
                      double start_jd, double end_jd)
{
    constexpr int COUNT = 2000;
    const double golden = 0.5 * (std::sqrt(5.0) - 1);
    int seen = 0;
    for (int i = 0; i < COUNT; ++i) {
        const double t = start_jd + std::fmod(0.5 + i * golden, 1.0) * (end_jd - start_jd);
        const precise::SkyAt at(sky.site(), {t, 0.0});
        const precise::Horizontal h = at.star(target.ra_rad, target.dec_rad, precise::Refraction::bennett);
        seen += at.sunAltitude_deg() <= limits.sunLimit_deg && h.altitude_deg >= limits.minAltitude_deg &&
                h.altitude_deg >= files::horizonAltitude_deg(limits.horizon, h.azimuth_deg);
    }
    return static_cast<double>(seen) / COUNT;
}

TEST(Search, LongEclipsesAreSeenNightByNight)
{
    precise::leapSeconds();
    // An eclipse of months or years, far longer than the run's Sun table:
    // 400 days (a fixed count of samples would put them one day apart, all
    // at the same time of night) and 790 days, as eps Aur's, at site A with
    // and without a skyline.
    struct Case {
        double eclipse_days;
        bool skyline;
    };
    const Case cases[] = {{400, false}, {400, true}, {790, false}, {790, true}};
    for (const Case& c : cases) {
        Fixture f(2461399.35, 0.5 * c.eclipse_days, 75.5, 43.8);
        f.target.period_days = 9896;
        f.target.epoch_jd += 100 * 2.5 - 3 * 9896;
        f.target.hasSecondary = false;
        minima::LIMITS limits;
        if (c.skyline)
            limits.horizon = {{0, 20}, {90, 45}, {180, 35}, {270, 20}};
        std::vector<minima::EVENT> events;
        minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
        ASSERT_EQ(events.size(), 1u) << c.eclipse_days;
        const minima::EVENT& e = events[0];
        const double expected = spreadFraction(f.sky, f.target, limits, e.startUtc_jd, e.endUtc_jd);
        EXPECT_GT(expected, 0.1);
        EXPECT_LT(expected, 0.6);
        EXPECT_NEAR(e.observableFraction, expected, 0.01) << c.eclipse_days << (c.skyline ? " with a skyline" : "");
    }
}

}  // namespace

namespace {

// Brute force: the share of from..to observable, each minute's middle
// placed exactly by the library (Sun, star, hour angle).
double minuteByMinute(const minima::SkyTable& sky, const minima::TARGET& target, const minima::LIMITS& limits,
                      double from, double to)
{
    const int minutes = static_cast<int>(std::lround((to - from) * 1440));
    int seen = 0;
    for (int m = 0; m < minutes; ++m) {
        const double t = from + (m + 0.5) * (to - from) / minutes;
        const precise::SkyAt at(sky.site(), {t, 0.0});
        const precise::Horizontal h = at.star(target.ra_rad, target.dec_rad, precise::Refraction::bennett);
        bool ok = at.sunAltitude_deg() <= limits.sunLimit_deg && h.altitude_deg >= limits.minAltitude_deg;
        if (limits.hourAngles)
            ok = ok && h.hourAngle_hours >= -limits.hourAngles->east_hours &&
                 h.hourAngle_hours <= limits.hourAngles->west_hours;
        seen += ok;
    }
    return static_cast<double>(seen) / minutes;
}

TEST(Search, BaselineWidensTheSpanAndHasItsOwnShare)
{
    precise::leapSeconds();
    // An eclipse of 4.8 h whose first contact falls in twilight: baselines
    // reach further into it, or not at all.
    const Fixture f(2461399.35, 0.06);
    const double darkStart = f.sky.nightStart_jd(0) + 0.06;
    const Fixture late(darkStart + 0.05, 0.1);
    const Fixture deep(2461399.45, 0.03);  // an eclipse of 1.4 h deep in the night
    struct Case {
        const Fixture* fixture;
        double baseline_min;
        bool whole;
        bool listed;
    };
    const Case cases[] = {
        {&late, 0, false, true},   {&late, 30, false, true}, {&late, 90, false, true}, {&late, 30, true, false},
        {&deep, 0, true, true},    {&deep, 60, true, true},  {&deep, 60, false, true}, {&deep, 200, false, true},
    };
    for (const Case& c : cases) {
        minima::LIMITS limits;
        limits.baseline_min = c.baseline_min;
        limits.whole = c.whole;
        std::vector<minima::EVENT> events;
        minima::searchStar(c.fixture->sky, c.fixture->target, minima::CONDITIONS(c.fixture->sky, limits), events);
        const std::string label = std::to_string(c.baseline_min) + (c.whole ? " whole" : "");
        ASSERT_EQ(events.size(), c.listed ? 1u : 0u) << label;
        if (!c.listed)
            continue;
        const minima::EVENT& e = events[0];
        const double b = c.baseline_min / 1440;
        EXPECT_NEAR((e.startUtc_jd - e.spanStartUtc_jd) * 1440, c.baseline_min, 1e-6) << label;
        EXPECT_NEAR((e.spanEndUtc_jd - e.endUtc_jd) * 1440, c.baseline_min, 1e-6) << label;
        const auto& sky = c.fixture->sky;
        const auto& target = c.fixture->target;
        EXPECT_NEAR(e.observableFraction, minuteByMinute(sky, target, limits, e.spanStartUtc_jd, e.spanEndUtc_jd), 0.01)
            << label;
        if (c.baseline_min == 0) {
            EXPECT_FALSE(e.baselineFraction) << label;
            continue;
        }
        ASSERT_TRUE(e.baselineFraction) << label;
        const double sides = 0.5 * (minuteByMinute(sky, target, limits, e.startUtc_jd - b, e.startUtc_jd) +
                                    minuteByMinute(sky, target, limits, e.endUtc_jd, e.endUtc_jd + b));
        EXPECT_NEAR(*e.baselineFraction, sides, 0.01) << label;
    }
}

TEST(Search, HourAngleLimitsCutTheSpanAndMarkTheFlip)
{
    precise::leapSeconds();
    // The star crosses the meridian 56 minutes before the minimum (RA 4 h at site A).
    const Fixture f(2461399.35, 0.06);
    struct Case {
        std::optional<minima::HOURANGLELIMITS> reach;
        double baseline_min;
        bool listed;  // the minimum itself within reach
        bool flip;
    };
    const Case cases[] = {
        {std::nullopt, 0, true, false},
        {minima::HOURANGLELIMITS{12, 12}, 0, true, true},
        {minima::HOURANGLELIMITS{1.5, 1.5}, 0, true, true},
        {minima::HOURANGLELIMITS{3, 0}, 0, false, false},    // east only: the minimum is out of reach
        {minima::HOURANGLELIMITS{0, 3}, 0, true, true},      // west only: the eclipse's first hour is not
        {minima::HOURANGLELIMITS{0.2, 2}, 30, true, true},
    };
    for (const Case& c : cases) {
        minima::LIMITS limits;
        limits.hourAngles = c.reach;
        limits.baseline_min = c.baseline_min;
        std::vector<minima::EVENT> events;
        minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
        const std::string label = c.reach ? std::to_string(c.reach->east_hours) + " " + std::to_string(c.reach->west_hours)
                                          : "no limits";
        ASSERT_EQ(events.size(), c.listed ? 1u : 0u) << label;
        if (!c.listed)
            continue;
        const minima::EVENT& e = events[0];
        EXPECT_EQ(e.flip, c.flip) << label;
        ASSERT_TRUE(e.meridianUtc_jd) << label;
        EXPECT_GE(*e.meridianUtc_jd, e.spanStartUtc_jd);
        EXPECT_LE(*e.meridianUtc_jd, e.spanEndUtc_jd);
        EXPECT_NEAR(e.observableFraction, minuteByMinute(f.sky, f.target, limits, e.spanStartUtc_jd, e.spanEndUtc_jd),
                    0.01)
            << label;
    }
    // The meridian crossing is sought over the whole span: an eclipse that
    // ends 20 minutes before it has it only with a baseline of 30 minutes.
    std::vector<minima::EVENT> unlimited;
    minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, minima::LIMITS{}), unlimited);
    ASSERT_EQ(unlimited.size(), 1u);
    ASSERT_TRUE(unlimited[0].meridianUtc_jd);
    const Fixture early(*unlimited[0].meridianUtc_jd - 20.0 / 1440 - 0.02, 0.02);
    for (const auto& [baseline, crossing] : {std::pair{0.0, false}, std::pair{30.0, true}}) {
        minima::LIMITS limits;
        limits.hourAngles = minima::HOURANGLELIMITS{6, 6};
        limits.baseline_min = baseline;
        std::vector<minima::EVENT> events;
        minima::searchStar(early.sky, early.target, minima::CONDITIONS(early.sky, limits), events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].meridianUtc_jd.has_value(), crossing) << baseline;
        EXPECT_EQ(events[0].flip, crossing) << baseline;
    }
}

TEST(Search, FiltersOnTheEventsDetails)
{
    precise::leapSeconds();
    const Fixture f(2461399.35, 0.06);
    minima::LIMITS plain;
    std::vector<minima::EVENT> reference;
    minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, plain), reference);
    ASSERT_EQ(reference.size(), 1u);
    const minima::EVENT& e = reference[0];
    ASSERT_TRUE(e.airmassMin);
    struct Case {
        double minFraction;
        std::optional<double> maxAirmass, minMoonSep;
        bool listed;
    };
    const Case cases[] = {
        {0, std::nullopt, std::nullopt, true},
        {1.0, std::nullopt, std::nullopt, true},  // wholly observable already
        {0, *e.airmassMin + 0.01, std::nullopt, true},
        {0, *e.airmassMin - 0.01, std::nullopt, false},
        {0, std::nullopt, e.moonSep_deg - 1.0, true},
        {0, std::nullopt, e.moonSep_deg + 1.0, false},
    };
    for (const Case& c : cases) {
        minima::LIMITS limits;
        limits.minFraction = c.minFraction;
        limits.maxAirmass = c.maxAirmass;
        limits.minMoonSep_deg = c.minMoonSep;
        std::vector<minima::EVENT> events;
        minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
        EXPECT_EQ(events.size(), c.listed ? 1u : 0u) << c.minFraction << " " << c.maxAirmass.value_or(0) << " "
                                                      << c.minMoonSep.value_or(0);
    }
    // A share below the wanted one: the late eclipse that starts in twilight.
    const Fixture late(f.sky.nightStart_jd(0) + 0.11, 0.1);
    for (const auto& [least, listed] : {std::pair{0.3, true}, std::pair{0.99, false}}) {
        minima::LIMITS limits;
        limits.minFraction = least;
        std::vector<minima::EVENT> events;
        minima::searchStar(late.sky, late.target, minima::CONDITIONS(late.sky, limits), events);
        EXPECT_EQ(events.size(), listed ? 1u : 0u) << least;
    }
}

TEST(Search, NamePatternsIgnoreCaseAndBlanks)
{
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"RZ Cas", "rzcas", true},      {"RZ Cas", "RZ  CAS", true},   {"RZ Cas", "rz*", true},
        {"RZ Cas", "*cas", true},       {"RZ Cas", "r?cas", true},     {"RZ Cas", "r?as", false},
        {"RZ Cas", "cas", false},       {"V1143 Cyg", "v11*3*cyg", true}, {"V1143 Cyg", "v11*4cyg", false},
        {"\xce\xb2 Per", "\xce\xb2per", true},  // beta Per in UTF-8
        {"\xce\xb2 Per", "?per", true},        // ? is one character, not one byte
        {"\xce\xb2 Per", "??per", false},
        {"", "*", true},                {"", "?", false},              {"abc", "", false},
        {"aaab", "*a*b", true},         {"ab", "*a*b*c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(minima::nameMatches(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

}  // namespace

namespace {

TEST(Search, SigmaOfTheMinimumCarriesTheElementsErrorsToItsCycle)
{
    precise::leapSeconds();
    // The fixture's epoch lies 100 periods before tonight's minimum; moved
    // 200 periods on, it lies 100 after (a negative cycle count).
    struct Case {
        double epochShift_periods;
        double epochError_days, periodError_days, covariance_days2;
    };
    const Case cases[] = {
        {0, 0.0005, 2e-6, 0},       {0, 0.0005, 2e-6, -5e-10},   {0, 0.0005, 2e-6, 8e-10},
        {200, 0.0005, 2e-6, -5e-10}, {200, 0.0005, 2e-6, 8e-10}, {0, 0.0, 3e-5, 0},
        {200, 0.001, 0.0, 0},
    };
    for (const Case& c : cases) {
        Fixture f(2461399.35, 0.06);
        f.target.epoch_jd += c.epochShift_periods * f.target.period_days;
        f.target.epoch_error_days = c.epochError_days;
        f.target.period_error_days = c.periodError_days;
        f.target.epoch_period_covariance_days2 = c.covariance_days2;
        minima::LIMITS limits;
        limits.sunLimit_deg = 90;  // the secondary in daylight is listed too
        limits.minAltitude_deg = -90;
        std::vector<minima::EVENT> events;
        minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
        ASSERT_FALSE(events.empty());
        for (const minima::EVENT& e : events) {
            // The cycle count from the minimum's own time, on the catalogue's scale.
            const double hjd = precise::hjdUtc(f.sky.site(), f.target.ra_rad, f.target.dec_rad, {e.minUtc_jd, 0.0});
            const double E = std::round((hjd - f.target.epoch_jd) / f.target.period_days * 2) / 2;
            EXPECT_EQ(E < 0, c.epochShift_periods > 0);
            const double direct = std::sqrt(c.epochError_days * c.epochError_days +
                                            E * E * c.periodError_days * c.periodError_days +
                                            2 * E * c.covariance_days2);
            ASSERT_TRUE(e.sigma_s);
            EXPECT_NEAR(*e.sigma_s, direct * 86400, 1e-3 * direct * 86400) << E << " " << c.covariance_days2;
            EXPECT_NEAR(minima::minimumSigma_days(c.epochError_days, c.periodError_days, c.covariance_days2, E), direct,
                        1e-15);
        }
    }
    // Without errors in the catalogue: no sigma.
    const Fixture plain(2461399.35, 0.06);
    std::vector<minima::EVENT> events;
    minima::searchStar(plain.sky, plain.target, minima::CONDITIONS(plain.sky, minima::LIMITS{}), events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].sigma_s);
    EXPECT_EQ(events[0].window_s, 0);
}

TEST(Search, WindowWidensTheSpanBySigmas)
{
    precise::leapSeconds();
    // sigma = 100 * 1e-4 d = 0.01 d (14.4 min) at tonight's minimum, 100 cycles on.
    struct Case {
        double sigmas;
        double periodError_days;
        bool uncertain, unpredictable;
    };
    const Case cases[] = {
        {0, 1e-4, false, false},  {1, 1e-4, false, false}, {3, 1e-4, false, false},
        {2, 1e-3, true, false},   // sigma 2.4 h: flagged, still widened
        {3, 5e-3, true, true},    // 3 sigma = 1.5 d, above half the 2.5-day period
        {0, 1.3e-2, true, true},  // even one sigma (1.3 d) reaches half the period
    };
    for (const Case& c : cases) {
        Fixture f(2461399.35, 0.06);
        f.target.period_error_days = c.periodError_days;
        minima::LIMITS limits;
        limits.windowSigmas = c.sigmas;
        std::vector<minima::EVENT> events;
        minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
        ASSERT_EQ(events.size(), 1u) << c.sigmas;
        const minima::EVENT& e = events[0];
        ASSERT_TRUE(e.sigma_s);
        EXPECT_NEAR(*e.sigma_s, 100 * c.periodError_days * 86400, 0.5) << c.sigmas;
        const double widened_s = c.unpredictable ? 0 : c.sigmas * *e.sigma_s;
        EXPECT_NEAR(e.window_s, widened_s, 1e-3) << c.sigmas;
        EXPECT_NEAR((e.startUtc_jd - e.spanStartUtc_jd) * 86400, widened_s, 1e-3) << c.sigmas;
        EXPECT_NEAR((e.spanEndUtc_jd - e.endUtc_jd) * 86400, widened_s, 1e-3) << c.sigmas;
        EXPECT_EQ(e.uncertain, c.uncertain) << c.sigmas;
        EXPECT_EQ(e.unpredictable, c.unpredictable) << c.sigmas;
        EXPECT_NEAR(e.observableFraction, minuteByMinute(f.sky, f.target, limits, e.spanStartUtc_jd, e.spanEndUtc_jd),
                    0.01)
            << c.sigmas;
    }
}

TEST(Search, StarFiltersOnKindMagnitudeAndDepth)
{
    precise::leapSeconds();
    struct Case {
        minima::KindFilter kind;
        files::StarKind star;
        std::optional<double> magnitude, depth, maxMagnitude, minDepth;
        bool listed;
    };
    using K = minima::KindFilter;
    using S = files::StarKind;
    const Case cases[] = {
        {K::both, S::transit, 11, 0.01, std::nullopt, std::nullopt, true},
        {K::transit, S::transit, 11, 0.01, std::nullopt, std::nullopt, true},
        {K::transit, S::eclipsingBinary, 11, 0.5, std::nullopt, std::nullopt, false},
        {K::both, S::eclipsingBinary, 11, 0.5, 12.0, std::nullopt, true},
        {K::both, S::eclipsingBinary, 13, 0.5, 12.0, std::nullopt, false},
        {K::both, S::eclipsingBinary, std::nullopt, 0.5, 12.0, std::nullopt, true},  // no magnitude: kept
        {K::both, S::eclipsingBinary, 11, 0.5, std::nullopt, 0.3, true},
        {K::both, S::eclipsingBinary, 11, 0.2, std::nullopt, 0.3, false},
        {K::both, S::eclipsingBinary, 11, std::nullopt, std::nullopt, 0.3, true},  // no depth: kept
    };
    for (const Case& c : cases) {
        Fixture f(2461399.35, 0.06);
        f.target.starKind = c.star;
        f.target.magnitude = c.magnitude;
        f.target.depth_mag = c.depth;
        minima::LIMITS limits;
        limits.kind = c.kind;
        limits.maxMagnitude = c.maxMagnitude;
        limits.minDepth_mag = c.minDepth;
        std::vector<minima::EVENT> events;
        minima::searchStar(f.sky, f.target, minima::CONDITIONS(f.sky, limits), events);
        ASSERT_EQ(events.size(), c.listed ? 1u : 0u) << static_cast<int>(c.kind) << " " << c.magnitude.value_or(-1)
                                                     << " " << c.depth.value_or(-1);
    }
}

}  // namespace
