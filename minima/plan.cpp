#include "minima/plan.h"

#include <algorithm>
#include <numeric>

namespace minima {

std::vector<std::size_t> bestSchedule(const std::vector<SLOT>& slots, double gap_days)
{
    const std::size_t n = slots.size();
    std::vector<std::size_t> byEnd(n);
    std::iota(byEnd.begin(), byEnd.end(), 0);
    std::stable_sort(byEnd.begin(), byEnd.end(), [&](std::size_t a, std::size_t b) {
        return slots[a].end_jd < slots[b].end_jd;
    });
    // best[k]: the largest weight from the first k slots by end; before[k]:
    // how many of them end early enough to come before slot byEnd[k].
    std::vector<double> best(n + 1, 0.0);
    std::vector<std::size_t> before(n);
    for (std::size_t k = 0; k < n; ++k) {
        const SLOT& slot = slots[byEnd[k]];
        const auto fits = std::partition_point(byEnd.begin(), byEnd.begin() + static_cast<std::ptrdiff_t>(k),
                                               [&](std::size_t i) { return slots[i].end_jd + gap_days <= slot.start_jd; });
        before[k] = static_cast<std::size_t>(fits - byEnd.begin());
        best[k + 1] = std::max(best[k], std::max(slot.weight, 0.0) + best[before[k]]);
    }
    // Back from the last slot: a slot is taken when taking it gave the best.
    std::vector<std::size_t> chosen;
    for (std::size_t k = n; k > 0;) {
        const SLOT& slot = slots[byEnd[k - 1]];
        if (slot.weight > 0 && best[k] == slot.weight + best[before[k - 1]]) {
            chosen.push_back(byEnd[k - 1]);
            k = before[k - 1];
        } else {
            --k;
        }
    }
    std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

double planWeight_days(const EVENT& event)
{
    return event.star->priority * event.planObservable_days;
}

EVENTS planNights(const EVENTS& events, const SETTINGS& settings)
{
    EVENTS planned;
    const double gap_days = settings.slew_min / 1440.0;
    for (std::size_t first = 0; first < events.size();) {
        std::size_t last = first;
        while (last < events.size() && events[last].night == events[first].night)
            ++last;
        std::vector<SLOT> slots;
        std::vector<std::size_t> from;
        for (std::size_t i = first; i < last; ++i) {
            if (events[i].unpredictable)
                continue;  // no span to plan for
            slots.push_back({events[i].planStartUtc_jd, events[i].planEndUtc_jd, planWeight_days(events[i])});
            from.push_back(i);
        }
        std::vector<std::size_t> chosen = bestSchedule(slots, gap_days);
        std::sort(chosen.begin(), chosen.end());  // the events' own order, by their minima
        for (std::size_t k : chosen)
            planned.push_back(events[from[k]]);
        first = last;
    }
    return planned;
}

}  // namespace minima
