// The command line of minima.
#pragma once

#include "minima/site.h"

#include <string>
#include <vector>

namespace minima {

enum class EpochScale { hjdUtc, bjdTdb, jdUtc };
enum class KindFilter { primary, secondary, both };
enum class Format { text, csv, json, ics };

struct Options {
    std::vector<std::string> catalogues;
    std::string siteArgument;    // --site as given (a file or A..E); empty when coordinates are given
    SiteSpec site;               // filled by resolveSite()
    bool haveLat = false, haveLon = false, haveElev = false, haveZone = false;
    int fromYear = 0, fromMonth = 0, fromDay = 0;  // 0 = tonight at the site
    int nights = 1;
    double sunLimit_deg = -12;   // dark when the Sun's geometric altitude is at or below this
    double minAltitude_deg = 30; // lowest apparent altitude of the star
    bool whole = false;          // only events observable from first to last contact
    KindFilter kind = KindFilter::both;
    Format format = Format::text;
    bool wide = false;
    int jobs = 0;                // 0 = all cores
    EpochScale epochs = EpochScale::hjdUtc;
};

enum class ParseResult { run, help, version, usage };

// Parses argv; on usage error message says what was wrong. Values are
// checked for form and range here; the site file and the zone are checked
// by resolveSite() (bad input, not usage).
ParseResult parseOptions(int argc, const char* const* argv, Options& options, std::string& message);

// Fills options.site from --site or the coordinates and checks the zone and
// the date. False with a message for bad input (status 1).
bool resolveSite(Options& options, std::string& message);

// The --help text.
const char* usageText();

}  // namespace minima
