#include "minima/run.h"

#include "files/record_ranges.h"
#include "files/stars.h"
#include "files/text.h"

#include <algorithm>
#include <iterator>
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
    std::vector<EVENT> events;
    std::vector<LISTEDSTAR> listed;
    long read = 0;
    long dropped = 0;
    long droppedFor[4] = {};
    std::vector<DROPPEDSTAR> droppedStars;  // at most MOST_DROPPED_NAMED
    bool failed = false;
    std::string error;     // the reader's message when failed
    std::vector<std::string> warnings;  // an incomplete record at the end of the data
};

void searchPart(const std::string& path, std::size_t catalogue, const files::TableOptions& tables,
                const files::RecordRange& range, const SkyTable& sky, const CONDITIONS& conditions, PARTRESULT& r)
{
    r.events.clear();
    r.listed.clear();
    r.read = r.dropped = 0;
    std::fill(std::begin(r.droppedFor), std::end(r.droppedFor), 0);
    r.droppedStars.clear();
    r.failed = false;
    r.error.clear();
    r.warnings.clear();
    files::StarReader reader;
    if (!reader.open(path, tables, range)) {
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
            if (r.droppedStars.size() < MOST_DROPPED_NAMED)
                r.droppedStars.push_back({star.name, catalogue, star.line, why});
            continue;
        }
        const std::size_t before = r.events.size();
        searchStar(sky, target, conditions, r.events);
        if (r.events.size() > before)
            r.listed.push_back({target.order, target.name, target.s});
    }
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

// Sorts the events by eventBefore through a list of small keys, then puts
// each event in its place once: far fewer moves of whole events than a
// sort of the events themselves, and a few megabytes beside them.
void sortEvents(EVENTS& events)
{
    struct KEY {
        double minUtc_jd;
        std::size_t index;
    };
    std::vector<KEY> keys(events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        keys[i] = {events[i].minUtc_jd, i};
    std::sort(keys.begin(), keys.end(), [&](const KEY& a, const KEY& b) {
        if (a.minUtc_jd != b.minUtc_jd)
            return a.minUtc_jd < b.minUtc_jd;
        return eventBefore(events[a.index], events[b.index]);
    });
    // Place i takes the event keys[i] names; each cycle of the permutation is walked once.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].index == i)
            continue;
        EVENT held = std::move(events[i]);
        std::size_t at = i;
        while (keys[at].index != i) {
            const std::size_t from = keys[at].index;
            events[at] = std::move(events[from]);
            keys[at].index = at;
            at = from;
        }
        events[at] = std::move(held);
        keys[at].index = at;
    }
}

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

bool searchCatalogues(const std::vector<std::string>& catalogues, const files::TableOptions& tables,
                      const SkyTable& sky, const LIMITS& limits, core::WorkerPool& pool, RUNRESULT& result,
                      std::string& error, const std::function<void(long)>& progress)
{
    result = RUNRESULT{};
    const CONDITIONS conditions(sky, limits);
    const files::ForEach forEach = [&](std::size_t count, const std::function<void(std::size_t)>& work) {
        pool.forEach(count, work);
    };
    // Two parts per thread done ahead of the one taken: their events wait in memory.
    const std::size_t ahead = 2 * static_cast<std::size_t>(pool.threads());
    std::vector<PARTRESULT> slots(ahead);
    // Each catalogue is cut into parts at record boundaries; the parts are
    // read and searched on the pool's threads and taken in catalogue order,
    // so the first bad record stops the run as it stops a single reader.
    // The final sort by a total order (time, catalogue order, kind) makes
    // the result independent of which thread finished first.
    for (std::size_t c = 0; c < catalogues.size(); ++c) {
        std::error_code ec;
        const std::uint64_t size = std::filesystem::file_size(catalogues[c], ec);
        const std::uint64_t partBytes =
            std::clamp<std::uint64_t>(ec ? 0 : size / (PARTS_PER_THREAD * pool.threads()), SMALLEST_PART_BYTES,
                                      LARGEST_PART_BYTES);
        const bool table = files::StarReader::readsAsTable(catalogues[c], tables);
        result.tablesRead = result.tablesRead || table;
        const std::vector<files::RecordRange> parts =
            table ? files::tableRanges(catalogues[c], partBytes, forEach)
                  : files::recordRanges(catalogues[c], partBytes, files::twoLineCut, forEach);
        try {
            pool.inOrder(
                parts.size(), ahead,
                [&](std::size_t k) { searchPart(catalogues[c], c, tables, parts[k], sky, conditions, slots[k % ahead]); },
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
                        if (result.dropped.size() < MOST_DROPPED_NAMED)
                            result.dropped.push_back(std::move(d));
                    std::move(r.events.begin(), r.events.end(), std::back_inserter(result.events));
                    r.events = {};
                    std::move(r.listed.begin(), r.listed.end(), std::back_inserter(result.listed));
                    result.warnings.insert(result.warnings.end(), r.warnings.begin(), r.warnings.end());
                    if (progress)
                        progress(result.starsRead);
                });
        } catch (const PARTFAILED&) {
            result.events.clear();
            return false;
        }
    }
    sortEvents(result.events);
    return true;
}

}  // namespace minima
