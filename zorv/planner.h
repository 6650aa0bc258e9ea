// The planner run: the questions, the series of nights over the catalogue,
// the report, and how it ends.
#pragma once

#include "zorv/dialogue.h"
#include "zorv/sites/site_config.h"
#include "zorv/star_store.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorv {

// The catalogue name as the run uses it: ".CAT" appended when the file
// name (the part after the last '/') has no '.'.
std::string CATALOGUENAME(const std::string& typed);
// The proposed report name: the catalogue name up to and including the
// first '.' of its file name, then "ZRV" ("A.B.CAT" gives "A.ZRV").
std::string PROPOSEDREPORTNAME(const std::string& catalogueName);
// A typed report name: ".ZRV" appended when its file name has no '.'.
std::string REPORTNAME(const std::string& typed);

// Runs the planner for a build and returns the exit status: 0 after the
// observer declines a new date, 1 after an error (a message on the
// dialogue's error stream names the file, and the line and field for the
// catalogue) or at the end of input.
//   directory       where relative file names are found (main passes the current directory)
//   catalogueArg    the first command-line argument, if any
struct RunOptions {
    unsigned jobs = 0;  // threads searching the stars; 0: every core
    // The catalogue's stars kept in memory up to this size, beyond it in a temporary file.
    std::size_t starMemory_bytes = StarStore::MEMORY_BUDGET_BYTES;
};
int RUNPLANNER(const SITECONFIG& config, Dialogue& dialogue, const std::filesystem::path& directory,
               const std::optional<std::string>& catalogueArg, const RunOptions& options = {});

// The threads of a run over a catalogue of that many stars: one for a small
// catalogue, where threads would cost more than they give, else the jobs
// asked for (0: every core), never more than there are blocks of stars.
unsigned SEARCHTHREADS(unsigned jobs, std::size_t stars);

}  // namespace zorv
