// The four forms of minima's output, each a whole text built from the run's
// description and its events (sorted already). Local times need the zone
// database; nothing here reads a clock.
#pragma once

#include "core/worker_pool.h"
#include "minima/event.h"
#include "minima/settings.h"
#include "files/site_file.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace minima {

enum class Format { text, csv, json, ics, html };  // html: minima/page.h, with the charts

struct RUNINFO {
    files::SiteSpec site;
    SETTINGS settings;
    std::vector<NIGHT> nights;
    std::vector<std::string> catalogues;  // as named on the command line, in order, made printable
    std::vector<DUPLICATE> duplicates;    // the stars other catalogues hold too, as EVENT::duplicate says
    bool tablesOnOwnScales = false;       // a table was read without --epochs: its epochs on its own scale
    std::string version;                  // the program's and the suite's version, as --version prints them
    double createdUtc_jd = 0;  // DTSTAMP of the calendar: the first night's start, so reruns give the same file
};

// Receives the output piece by piece; false stops the writing (a failed write).
using EMIT = std::function<bool(std::string_view)>;

// Writes the whole output in the given form through emit, in pieces: the
// rows are formatted on the pool's threads and handed on in order, so the
// output is the same whatever the threads. text: a header and one line of 80
// columns at most per event (wide: every column); csv: a header row and a
// row per event; json: an object with the run (site, limits, nights,
// epochs, version) and its events; ics: an RFC 5545 calendar.
bool writeOutput(Format format, const RUNINFO& run, const EVENTS& events, bool wide, core::WorkerPool& pool,
                 const EMIT& emit);
// The same as one string.
std::string writeOutput(Format format, const RUNINFO& run, const EVENTS& events, bool wide = false);

// The CSV header row (without its line end), the columns in order.
extern const char* const CSV_HEADER;

// "2026-12-24T16:21:07Z" and "2026-12-24T19:21:07+03:00": an instant (JD UTC)
// rounded to the second as precise::isoUtc and precise::isoLocal give it.
std::string isoUtcText(double utc_jd);
std::string isoLocalText(const std::string& zone, double utc_jd);
// "17:21": the local time of day of an instant (JD UTC) to the nearest
// minute, as precise::localHhmm gives it.
std::string localHhmmText(const std::string& zone, double utc_jd);

// Text made safe for every output: control bytes and bytes that are not
// part of valid UTF-8 become '?'.
std::string printable(std::string_view text);
// The same appended to s.
void appendPrintable(std::string& s, std::string_view text);

}  // namespace minima
