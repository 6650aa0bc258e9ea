#include "minima/duplicates.h"

#include "minima/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double ARCSEC_RAD = std::numbers::pi / 180 / 3600;
constexpr double MINUTE_DAYS = 1.0 / 1440;

// A star of a catalogue at a place (offset in declination from a common one,
// arcseconds) with primary minima at the given times (JD).
struct STAR {
    std::uint64_t catalogue, record;
    const char* name;
    double decOffset_arcsec;
    std::vector<double> minima_jd;
};

minima::RUNRESULT resultOf(const std::vector<STAR>& stars)
{
    minima::RUNRESULT r;
    for (const STAR& s : stars) {
        const std::uint64_t order = (s.catalogue << minima::ORDER_CATALOGUE_SHIFT) | s.record;
        r.listed.push_back({order, s.name, minima::direction(1.0, 0.5 + s.decOffset_arcsec * ARCSEC_RAD)});
        for (double t : s.minima_jd) {
            minima::EVENT e;
            e.star = minima::testStar(s.name);
            e.order = order;
            e.minUtc_jd = t;
            r.events.push_back(e);
        }
    }
    std::sort(r.events.begin(), r.events.end(), minima::eventBefore);
    return r;
}

TEST(Duplicates, OneStarOfTwoCataloguesIsListedOnceOrMarked)
{
    const double t = 2461400.5;
    struct CASE {
        const char* what;
        std::vector<STAR> stars;
        std::size_t events;                             // left after the merge
        std::vector<std::vector<std::uint32_t>> sameIn;  // per event left, in time order
        std::vector<std::vector<std::uint32_t>> otherIn;
    } cases[] = {
        {"the same name and minima", {{0, 0, "RZ Cas", 0, {t, t + 1}}, {1, 0, "rz-cas", 300, {t + 0.5 / 1440, t + 1}}},
         2, {{1}, {1}}, {{}, {}}},
        {"minima two minutes apart", {{0, 0, "RZ Cas", 0, {t}}, {1, 0, "RZ Cas", 0, {t + 2 * MINUTE_DAYS}}},
         2, {{}, {}}, {{1}, {0}}},
        {"a minimum one of them lacks", {{0, 0, "RZ Cas", 0, {t, t + 1}}, {1, 0, "RZ Cas", 0, {t}}},
         3, {{}, {}, {}}, {{1}, {0}, {1}}},
        {"other names 4 arcsec apart", {{0, 0, "RZ Cas", 0, {t}}, {1, 3, "HD 17138", 4, {t}}}, 1, {{1}}, {{}}},
        {"other names 6 arcsec apart", {{0, 0, "RZ Cas", 0, {t}}, {1, 3, "HD 17138", 6, {t + 0.3}}},
         2, {{}, {}}, {{}, {}}},
        {"twice in one catalogue: its own business", {{0, 0, "RZ Cas", 0, {t}}, {0, 1, "RZ Cas", 0, {t}}},
         2, {{}, {}}, {{}, {}}},
        {"three catalogues alike", {{0, 0, "RZ Cas", 0, {t}}, {1, 0, "RZ Cas", 0, {t}}, {2, 5, "RZ Cas", 1, {t}}},
         1, {{1, 2}}, {{}}},
    };
    for (const CASE& c : cases) {
        minima::RUNRESULT r = resultOf(c.stars);
        minima::mergeDuplicates(r);
        ASSERT_EQ(r.events.size(), c.events) << c.what;
        EXPECT_TRUE(std::is_sorted(r.events.begin(), r.events.end(), minima::eventBefore)) << c.what;
        for (std::size_t i = 0; i < r.events.size(); ++i) {
            const std::uint32_t d = r.events[i].duplicate;
            const std::vector<std::uint32_t> none;
            const std::vector<std::uint32_t>& same = d ? r.duplicates.at(d - 1).sameIn : none;
            const std::vector<std::uint32_t>& other = d ? r.duplicates.at(d - 1).otherIn : none;
            EXPECT_EQ(same, c.sameIn[i]) << c.what << ", event " << i;
            EXPECT_EQ(other, c.otherIn[i]) << c.what << ", event " << i;
        }
    }
}

}  // namespace
