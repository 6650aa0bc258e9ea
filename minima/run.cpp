#include "minima/run.h"

#include "files/record_ranges.h"
#include "files/stars.h"
#include "core/units.h"
#include "files/text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

namespace minima {

namespace {

// A catalogue is read in parts of at most this size, bytes (some 1,500
// records): a part's events wait in memory until the parts before it are done.
constexpr std::uint64_t LARGEST_PART_BYTES = 128 << 10;
// Smaller parts cost more to open than they save.
constexpr std::uint64_t SMALLEST_PART_BYTES = 16 << 10;
// Parts per thread, so that no thread waits long for a slow neighbour.
constexpr std::uint64_t PARTS_PER_THREAD = 8;

// What one part of a catalogue gives.
struct PARTRESULT {
    std::vector<EVENT> found;  // as the search finds them, star by star
    EVENTS::RUN events;        // the same sorted by eventBefore
    STARPOOL stars;            // the stars the events point to
    // The stars with events as the search finds them: where their events
    // start in found, their names in text.
    struct PENDINGSTAR {
        std::size_t firstEvent, nameAt, nameBytes;
        float raJ2000_deg, decJ2000_deg, priority;
    };
    std::vector<PENDINGSTAR> pending;
    std::string text;
    std::vector<LISTEDSTAR> listed;
    long read = 0;
    long dropped = 0;
    long droppedFor[4] = {};
    std::vector<DROPPEDSTAR> droppedStars;  // at most MOST_DROPPED_NAMED
    bool failed = false;
    std::string error;     // the reader's message when failed
    std::vector<std::string> warnings;  // an incomplete record at the end of the data
};

// Sorts the events by eventBefore through a list of small keys, then moves
// each once into its place in the sorted run: far fewer moves of whole
// events than a sort of the events themselves.
void sortInto(std::vector<EVENT>& found, EVENTS::RUN& sorted)
{
    struct KEY {
        double minUtc_jd;
        std::uint32_t index;
    };
    std::vector<KEY> keys(found.size());
    sorted.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        keys[i] = {found[i].minUtc_jd, static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [&](const KEY& a, const KEY& b) {
        if (a.minUtc_jd != b.minUtc_jd)
            return a.minUtc_jd < b.minUtc_jd;
        return eventBefore(found[a.index], found[b.index]);
    });
    for (const KEY& k : keys)
        sorted.push_back(std::move(found[k.index]));
    found = {};  // freed: a slot waiting for delivery holds its events once
}

// Merges sorted runs into one sorted list without moving an event: the
// events are cut by time into spans of about equal counts (the runs' sorting
// makes the cutting cheap), and each span is sorted on one of the pool's
// threads. Equal times keep the catalogue order, then primary first.
void mergeRuns(std::deque<EVENTS::RUN>&& runs, EVENTS& merged, core::WorkerPool& pool)
{
    constexpr std::size_t SAMPLES_PER_RUN = 16;
    const std::size_t wanted = 4 * static_cast<std::size_t>(pool.threads());
    std::vector<double> sample;
    std::size_t total = 0;
    for (const EVENTS::RUN& run : runs) {
        total += run.size();
        const std::size_t step = std::max<std::size_t>(1, run.size() / SAMPLES_PER_RUN);
        for (std::size_t i = 0; i < run.size(); i += step)
            sample.push_back(run[i].minUtc_jd);
    }
    std::sort(sample.begin(), sample.end());
    // Span s holds the events from cuts[s] to before cuts[s + 1].
    std::vector<double> cuts{-std::numeric_limits<double>::infinity()};
    for (std::size_t s = 1; s < wanted && !sample.empty(); ++s) {
        const double cut = sample[s * sample.size() / wanted];
        if (cut > cuts.back())
            cuts.push_back(cut);
    }
    cuts.push_back(std::numeric_limits<double>::infinity());
    const std::size_t spans = cuts.size() - 1;
    // Where each span starts in each run, and in the merged list.
    std::vector<std::size_t> bounds(runs.size() * (spans + 1));
    auto bound = [&](std::size_t run, std::size_t span) -> std::size_t& { return bounds[run * (spans + 1) + span]; };
    pool.forEach(runs.size(), [&](std::size_t r) {
        for (std::size_t s = 0; s < spans; ++s)
            bound(r, s) = static_cast<std::size_t>(
                std::lower_bound(runs[r].begin(), runs[r].end(), cuts[s],
                                 [](const EVENT& e, double t) { return e.minUtc_jd < t; }) -
                runs[r].begin());
        bound(r, spans) = runs[r].size();
    });
    std::vector<std::size_t> spanStart(spans + 1, 0);
    for (std::size_t s = 0; s < spans; ++s) {
        spanStart[s + 1] = spanStart[s];
        for (std::size_t r = 0; r < runs.size(); ++r)
            spanStart[s + 1] += bound(r, s + 1) - bound(r, s);
    }
    std::vector<EVENT*> order(total);
    pool.forEach(spans, [&](std::size_t s) {
        // A span's few thousand events from every run, sorted as one: far
        // cheaper than a heap over a thousand runs.
        struct KEY {
            double minUtc_jd;
            std::uint64_t order;
            Kind kind;
            EVENT* event;
        };
        std::vector<KEY> keys;
        keys.reserve(spanStart[s + 1] - spanStart[s]);
        for (std::size_t r = 0; r < runs.size(); ++r)
            for (std::size_t i = bound(r, s); i < bound(r, s + 1); ++i) {
                EVENT& e = runs[r][i];
                keys.push_back({e.minUtc_jd, e.order, e.kind, &e});
            }
        std::sort(keys.begin(), keys.end(), [](const KEY& a, const KEY& b) {
            if (a.minUtc_jd != b.minUtc_jd)
                return a.minUtc_jd < b.minUtc_jd;
            if (a.order != b.order)
                return a.order < b.order;
            return a.kind < b.kind;
        });
        for (std::size_t i = 0; i < keys.size(); ++i)
            order[spanStart[s] + i] = keys[i].event;
    });
    merged.adopt(std::move(runs), std::move(order));
}

void searchPart(const std::string& path, std::size_t catalogue, const files::TableOptions& tables,
                const files::RecordRange& range, bool table, const SkyTable& sky, const CONDITIONS& conditions,
                bool keepListed, std::size_t mostNamed, PARTRESULT& r)
{
    r.found.clear();
    r.events = EVENTS::RUN{};
    r.stars.clear();
    r.pending.clear();
    r.text.clear();
    r.listed.clear();
    r.read = r.dropped = 0;
    std::fill(std::begin(r.droppedFor), std::end(r.droppedFor), 0);
    r.droppedStars.clear();
    r.failed = false;
    r.error.clear();
    r.warnings.clear();
    files::StarReader reader;
    if (!reader.openPart(path, tables, range, table)) {
        r.failed = true;
        r.error = reader.error();
        return;
    }
    // The records before the part: a table's cut counts its rows, a two-line record takes two lines.
    std::uint64_t record = static_cast<std::uint64_t>(reader.isTable() ? range.recordsBefore : range.linesBefore / 2);
    const std::uint64_t catalogueOrder = static_cast<std::uint64_t>(catalogue) << ORDER_CATALOGUE_SHIFT;
    files::StarRecord star;
    TARGET target;
    while (reader.next(star) == files::StarReader::STAR) {
        ++r.read;
        const std::uint64_t order = catalogueOrder | record++;
        if (!conditions.limits.namePattern.empty() && !nameMatches(star.name, conditions.limits.namePattern))
            continue;
        DropReason why = DropReason::none;
        if (!makeTarget(star, order, sky.site().latitude_deg, conditions.limits, target, &why)) {
            ++r.dropped;
            ++r.droppedFor[static_cast<int>(why)];
            if (r.droppedStars.size() < mostNamed)
                r.droppedStars.push_back({star.name, catalogue, star.line, why});
            continue;
        }
        const std::size_t before = r.found.size();
        searchStar(sky, target, conditions, r.found);
        if (r.found.size() > before) {
            r.pending.push_back({before, r.text.size(), target.name.size(),
                                 static_cast<float>(target.ra_rad / core::RAD_PER_DEG),
                                 static_cast<float>(target.dec_rad / core::RAD_PER_DEG),
                                 static_cast<float>(target.priority)});
            r.text += target.name;
            if (keepListed)
                r.listed.push_back({target.order, {}, target.s});
        }
    }
    // The part's stars in one block of just their number, which their events then point to.
    char* text = nullptr;
    EVENTSTAR* stars = r.stars.addMany(r.pending.size(), r.text.size(), text);
    if (!r.text.empty())
        std::memcpy(text, r.text.data(), r.text.size());
    for (std::size_t k = 0; k < r.pending.size(); ++k) {
        const PARTRESULT::PENDINGSTAR& p = r.pending[k];
        stars[k] = {text + p.nameAt, static_cast<std::uint32_t>(p.nameBytes), p.raJ2000_deg, p.decJ2000_deg, p.priority};
        const std::size_t end = k + 1 < r.pending.size() ? r.pending[k + 1].firstEvent : r.found.size();
        for (std::size_t i = p.firstEvent; i < end; ++i)
            r.found[i].star = &stars[k];
        if (keepListed)
            r.listed[k].name = stars[k].name();
    }
    sortInto(r.found, r.events);
    if (reader.status() == files::StarReader::ERROR) {
        r.failed = true;
        r.error = reader.error();
    } else {
        r.warnings = reader.warnings();
    }
}

const char* dropWords(DropReason reason)
{
    switch (reason) {
    case DropReason::noPeriod: return "without a usable period";
    case DropReason::epochTooFar: return "with an epoch too many cycles away";
    case DropReason::neverHighEnough: return "never high enough at the site";
    case DropReason::none: break;
    }
    return "kept";
}

// Thrown by the delivery of a part that failed, to end the run there.
struct PARTFAILED {};

}  // namespace

std::string droppedSummary(const RUNRESULT& result)
{
    if (result.starsDropped == 0)
        return "";
    std::string s = std::to_string(result.starsDropped) + " of " + std::to_string(result.starsRead) +
                    (result.starsRead == 1 ? " star" : " stars") + " left out:";
    const char* separator = " ";
    for (DropReason reason : {DropReason::noPeriod, DropReason::epochTooFar, DropReason::neverHighEnough}) {
        const long count = result.droppedFor[static_cast<int>(reason)];
        if (count == 0)
            continue;
        s += separator + std::to_string(count) + " " + dropWords(reason);
        separator = ", ";
    }
    return s;
}

std::string droppedLine(const DROPPEDSTAR& star, const std::vector<std::string>& catalogues)
{
    const std::string file = star.catalogue < catalogues.size() ? catalogues[star.catalogue] : std::string("?");
    return files::quotedText(star.name) + " (" + file + ", line " + std::to_string(star.line) + "): " +
           dropWords(star.reason);
}

std::vector<CATALOGUECUT> cutCatalogues(const std::vector<std::string>& catalogues, const files::TableOptions& tables,
                                        core::WorkerPool& pool)
{
    const files::ForEach forEach = [&](std::size_t count, const std::function<void(std::size_t)>& work) {
        pool.forEach(count, work);
    };
    std::vector<CATALOGUECUT> cuts;
    for (const std::string& catalogue : catalogues) {
        std::error_code ec;
        const std::uint64_t size = std::filesystem::file_size(catalogue, ec);
        const std::uint64_t partBytes =
            std::clamp<std::uint64_t>(ec ? 0 : size / (PARTS_PER_THREAD * pool.threads()), SMALLEST_PART_BYTES,
                                      LARGEST_PART_BYTES);
        CATALOGUECUT& cut = cuts.emplace_back();
        cut.table = files::StarReader::readsAsTable(catalogue, tables);
        cut.parts = cut.table ? files::tableRanges(catalogue, partBytes, forEach)
                              : files::recordRanges(catalogue, partBytes, files::twoLineCut, forEach);
    }
    return cuts;
}

bool searchCatalogues(const std::vector<std::string>& catalogues, const files::TableOptions& tables,
                      const SkyTable& sky, const LIMITS& limits, core::WorkerPool& pool, RUNRESULT& result,
                      std::string& error, const std::function<void(long)>& progress, std::size_t mostDroppedNamed,
                      const std::vector<CATALOGUECUT>* cuts)
{
    result = RUNRESULT{};
    const CONDITIONS conditions(sky, limits);
    const std::vector<CATALOGUECUT> cutHere = cuts ? std::vector<CATALOGUECUT>{} : cutCatalogues(catalogues, tables, pool);
    if (!cuts)
        cuts = &cutHere;
    // Two parts per thread done ahead of the one taken: their events wait in memory.
    const std::size_t ahead = 2 * static_cast<std::size_t>(pool.threads());
    std::vector<PARTRESULT> slots(ahead);
    // Each part's events, sorted on its thread, wait as a run of their own
    // for the one merge at the end.
    std::deque<EVENTS::RUN> runs;
    // The stars with events matter only for telling one catalogue's star from another's.
    const bool keepListed = catalogues.size() > 1;
    // Each catalogue is cut into parts at record boundaries; the parts are
    // read and searched on the pool's threads and taken in catalogue order,
    // so the first bad record stops the run as it stops a single reader.
    // The merge by a total order (time, catalogue order, kind) makes the
    // result independent of which thread finished first.
    for (std::size_t c = 0; c < catalogues.size(); ++c) {
        result.tablesRead = result.tablesRead || (*cuts)[c].table;
        const std::vector<files::RecordRange>& parts = (*cuts)[c].parts;
        try {
            pool.inOrder(
                parts.size(), ahead,
                [&](std::size_t k) {
                    searchPart(catalogues[c], c, tables, parts[k], (*cuts)[c].table, sky, conditions, keepListed,
                               mostDroppedNamed, slots[k % ahead]);
                },
                [&](std::size_t k) {
                    PARTRESULT& r = slots[k % ahead];
                    if (r.failed) {
                        error = r.error;
                        throw PARTFAILED{};
                    }
                    result.starsRead += r.read;
                    result.starsDropped += r.dropped;
                    for (int k = 0; k < 4; ++k)
                        result.droppedFor[k] += r.droppedFor[k];
                    for (DROPPEDSTAR& d : r.droppedStars)
                        if (result.dropped.size() < mostDroppedNamed)
                            result.dropped.push_back(std::move(d));
                    if (!r.events.empty())
                        runs.push_back(std::move(r.events));
                    r.events = EVENTS::RUN{};
                    result.stars.absorb(std::move(r.stars));
                    std::move(r.listed.begin(), r.listed.end(), std::back_inserter(result.listed));
                    result.warnings.insert(result.warnings.end(), r.warnings.begin(), r.warnings.end());
                    if (progress)
                        progress(result.starsRead);
                });
        } catch (const PARTFAILED&) {
            return false;
        }
    }
    mergeRuns(std::move(runs), result.events, pool);
    return true;
}

}  // namespace minima
