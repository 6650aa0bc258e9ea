// The pointing program's command line: what to run, read before anything
// else (no terminal is needed to ask for help, the version, or a print).
#pragma once

#include "console/console.h"

#include <optional>
#include <string>
#include <vector>

namespace vosk {

// What `vosk --print` is asked for.
struct PRINTREQUEST {
    std::optional<std::string> star;       // --star: a position in the catalogue or a star's name
    std::optional<std::string> catalogue;  // the catalogue named with --star
    // --ra, --dec and --equinox: a star given by its coordinates instead
    std::optional<double> ra_hours, dec_deg;
    double equinox_year = 1950.0;          // as for a star typed at the screen
    char side = 'E';                       // --side: E or W
    std::optional<console::DateTime> at;   // --at: local date and time; none: now
    std::optional<int> zone_hours;         // --zone; none: the proposal of the start screen
};

struct COMMANDLINE {
    enum Kind { RUN, HELP, VERSION, PRINT, USAGE_ERROR };
    Kind kind = RUN;
    std::optional<std::string> catalogue;  // RUN: the catalogue to open at start
    bool night = false;                    // RUN: --night
    PRINTREQUEST print;                    // PRINT
    std::string error;                     // USAGE_ERROR: what was wrong, for "vosk: ..."
};

// Reads the arguments after the program's name. --help (-h) and --version
// (-V) win wherever they stand; an argument that starts with "-" and is no
// option is a usage error, never a file name ("--" ends the options).
COMMANDLINE parseCommandLine(const std::vector<std::string>& args);

// The text of --help: the usage, the options and the keys of the screens.
const char* usageText();

}  // namespace vosk
