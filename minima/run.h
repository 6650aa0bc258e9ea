// The search over whole catalogues: each is read in parts, cut at record
// boundaries, and the parts are read and searched on the pool's threads;
// only the events are kept, so the memory does not grow with the catalogue.
#pragma once

#include "files/stars.h"
#include "minima/search.h"

#include <functional>
#include <string>
#include <vector>

namespace minima {

// A star left out of the search, and why.
struct DROPPEDSTAR {
    std::string name;
    std::size_t catalogue = 0;  // its number, from 0 as named
    long line = 0;              // where its record starts
    DropReason reason = DropReason::none;
};

// The most left-out stars a run names one by one (--verbose); the rest are counted.
constexpr std::size_t MOST_DROPPED_NAMED = 100000;

// A star that has events in the run: what tells it from another catalogue's.
struct LISTEDSTAR {
    std::uint64_t order = 0;  // as its events'
    std::string_view name;    // the run's text, as its events'
    Vector3 s{};              // J2000 unit vector
};

struct RUNRESULT {
    EVENTS events;                 // sorted by eventBefore
    STARPOOL stars;                // the stars the events point to, with the names the listed view
    std::vector<LISTEDSTAR> listed;  // the stars with events, in no particular order; only with several catalogues
    std::vector<DUPLICATE> duplicates;  // as EVENT::duplicate points into it
    bool tablesRead = false;            // some catalogue was a table
    long starsRead = 0;
    long starsDropped = 0;         // never high enough at the site, or without a usable period
    long droppedFor[4] = {};       // the count for each DropReason (none unused)
    std::vector<DROPPEDSTAR> dropped;  // the first MOST_DROPPED_NAMED of them, in catalogue order
    std::vector<std::string> warnings;
};

// "120 of 6670 stars left out: 5 without a usable period, 115 never high
// enough at the site", the reasons counted; empty when none was left out.
std::string droppedSummary(const RUNRESULT& result);
// One left-out star: "NAME (FILE, line N): never high enough at the site".
std::string droppedLine(const DROPPEDSTAR& star, const std::vector<std::string>& catalogues);

// A catalogue cut into parts for the threads (files/record_ranges.h).
struct CATALOGUECUT {
    bool table = false;
    std::vector<files::RecordRange> parts;
};

// Every catalogue cut, on the pool's threads; it needs neither the site nor
// the sky, so it may run while they are being made ready.
std::vector<CATALOGUECUT> cutCatalogues(const std::vector<std::string>& catalogues, const files::TableOptions& tables,
                                        core::WorkerPool& pool);

// The catalogues are of any format files::StarReader reads, tables read as
// `tables` says; cut as cuts says (cutCatalogues with this pool), or here
// when there are none. False with the reader's message (file, line, field or
// column) on a bad catalogue; nothing of the result is to be written then.
// progress(starsRead) is called on the calling thread after every part of
// a catalogue. The first mostDroppedNamed stars left out are named in
// result.dropped (0 when none will be shown: a night of two million stars
// may leave out 700,000).
bool searchCatalogues(const std::vector<std::string>& catalogues, const files::TableOptions& tables,
                      const SkyTable& sky, const LIMITS& limits, core::WorkerPool& pool, RUNRESULT& result,
                      std::string& error,
                      const std::function<void(long)>& progress = {},
                      std::size_t mostDroppedNamed = MOST_DROPPED_NAMED,
                      const std::vector<CATALOGUECUT>* cuts = nullptr);

}  // namespace minima
