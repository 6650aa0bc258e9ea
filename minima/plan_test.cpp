#include "minima/plan.h"

#include "minima/test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Whether the chosen slots, in the order given, follow one another with the gap between.
bool feasible(const std::vector<minima::SLOT>& slots, const std::vector<std::size_t>& chosen, double gap)
{
    for (std::size_t k = 1; k < chosen.size(); ++k)
        if (!(slots[chosen[k - 1]].end_jd + gap <= slots[chosen[k]].start_jd))
            return false;
    return true;
}

double total(const std::vector<minima::SLOT>& slots, const std::vector<std::size_t>& chosen)
{
    double sum = 0;
    for (std::size_t i : chosen)
        sum += slots[i].weight;
    return sum;
}

// Every subset tried: the best feasible total weight.
double bruteForceBest(const std::vector<minima::SLOT>& slots, double gap)
{
    double best = 0;
    for (unsigned mask = 0; mask < (1u << slots.size()); ++mask) {
        std::vector<std::size_t> chosen;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (mask & (1u << i))
                chosen.push_back(i);
        std::sort(chosen.begin(), chosen.end(), [&](std::size_t a, std::size_t b) { return slots[a].start_jd < slots[b].start_jd; });
        if (feasible(slots, chosen, gap))
            best = std::max(best, total(slots, chosen));
    }
    return best;
}

TEST(Plan, TheScheduleIsTheBestOfAllSubsets)
{
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> at(0.0, 0.5), length(0.005, 0.15), worth(0.0, 1.0);
    std::uniform_int_distribution<int> count(0, 11);
    for (int round = 0; round < 400; ++round) {
        std::vector<minima::SLOT> slots(static_cast<std::size_t>(count(random)));
        for (minima::SLOT& s : slots) {
            s.start_jd = 2461400 + at(random);
            s.end_jd = s.start_jd + length(random);
            // Some slots share a start or an end, some weigh nothing.
            s.weight = round % 7 == 0 ? std::round(worth(random) * 3) : worth(random);
        }
        if (round % 5 == 0 && slots.size() > 2) {
            const double length1 = slots[1].end_jd - slots[1].start_jd, length2 = slots[2].end_jd - slots[2].start_jd;
            slots[1].start_jd = slots[0].end_jd;
            slots[1].end_jd = slots[1].start_jd + length1;
            slots[2].end_jd = slots[0].end_jd;
            slots[2].start_jd = slots[2].end_jd - length2;
        }
        for (double gap : {0.0, 0.01}) {
            const std::vector<std::size_t> chosen = minima::bestSchedule(slots, gap);
            EXPECT_TRUE(feasible(slots, chosen, gap)) << round;
            EXPECT_NEAR(total(slots, chosen), bruteForceBest(slots, gap), 1e-12) << round << " gap " << gap;
        }
    }
    EXPECT_TRUE(minima::bestSchedule({}, 0).empty());
}

TEST(Plan, NightByNightWithSlewAndWithoutTheUnpredictable)
{
    // Night 0: a long event A overlapping two shorter B and C that together
    // give more; C begins 3 minutes after B ends. Night 1: D and an
    // unpredictable E worth more.
    auto event = [](const char* star, int night, double start, double end, double fraction) {
        minima::EVENT e;
        e.star = minima::testStar(star);
        e.night = night;
        e.spanStartUtc_jd = e.planStartUtc_jd = start;
        e.spanEndUtc_jd = e.planEndUtc_jd = end;
        e.minUtc_jd = 0.5 * (start + end);
        e.observableFraction = static_cast<float>(fraction);
        e.planObservable_days = static_cast<float>(fraction * (end - start));
        return e;
    };
    constexpr double H = 1.0 / 24, M = 1.0 / 1440;
    const minima::EVENTS events = {
        event("B", 0, 20 * H, 22 * H, 1.0),       event("A", 0, 20.5 * H, 24.5 * H, 0.9),
        event("C", 0, 22 * H + 3 * M, 24.6 * H, 1.0), event("D", 1, 44 * H, 45 * H, 1.0),
        event("E", 1, 44.5 * H, 48 * H, 1.0),
    };
    minima::EVENTS withE = events;
    withE[4].unpredictable = true;
    const struct {
        double slew_min;
        const char* names;
    } cases[] = {{0, "BCD"}, {3, "BCD"}, {4, "AD"}};
    for (const auto& c : cases) {
        minima::SETTINGS settings;
        settings.plan = true;
        settings.slew_min = c.slew_min;
        std::string names;
        for (const minima::EVENT& e : minima::planNights(withE, settings))
            names += e.star->name();
        EXPECT_EQ(names, c.names) << c.slew_min;
    }
    // Without the flag E, worth 3.5 h, takes D's place.
    std::string names;
    for (const minima::EVENT& e : minima::planNights(events, minima::SETTINGS{}))
        names += e.star->name();
    EXPECT_EQ(names, "BCE");
    // A priority tips the balance: A at twice the weight beats B and C.
    minima::EVENTS weighted = withE;
    weighted[1].star = minima::testStar("A", 2);
    names.clear();
    for (const minima::EVENT& e : minima::planNights(weighted, minima::SETTINGS{}))
        names += e.star->name();
    EXPECT_EQ(names, "AD");
}

}  // namespace
