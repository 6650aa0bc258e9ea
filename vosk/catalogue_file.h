// The open star catalogue: its name, where it is and how many stars it
// holds; and reading one star of it by position.
#pragma once

#include "vosk/star.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vosk {

struct OPENCATALOGUEFILE {
    bool open = false;
    std::string name;             // as shown to the observer: the name that was opened
    std::filesystem::path path;   // where it is
    long count = 0;               // stars counted when it was opened
};

// The old 8.3 form of a typed name: at most 8 characters before the first
// dot and 4 from it on, ".cat" added without a dot; "" becomes ".cat".
std::string CATFILENAME(std::string_view text);

// The name as typed, with ".cat" added when its last part has no extension.
std::string catalogueNameAsTyped(std::string_view text);

// Opens and counts a catalogue: the name as typed (with ".cat" added when it
// has no extension, or ".CAT" when only that exists), relative to baseDir
// unless absolute; when that does not exist, its 8.3 form (again .cat or
// .CAT). False when none can be read as a file; the catalogue is then closed
// with the name tried in cat.name and cat.path. The count is the number of
// pairs of lines up to a Ctrl-Z or the end of the file, blank lines at the
// end not counted.
bool openCatalogue(OPENCATALOGUEFILE& cat, const std::filesystem::path& baseDir, std::string_view typed);

// Why the catalogue tried last could not be opened, for the line below the
// opening error: "NAME: no such file", "NAME: Permission denied", "NAME:
// holds no star", ...; NAME is cut to room characters as shown.
std::string openFailure(const OPENCATALOGUEFILE& cat, std::size_t room);

// The position (from 1) of the first star of the open catalogue whose name
// is the typed text, letter case and blanks ignored ("rzcas" finds "RZ
// Cas"); 0 when none is.
long findStarByName(const OPENCATALOGUEFILE& cat, std::string_view typed);

// Opens a catalogue again by its resolved path, as after a failed attempt
// at another one.
bool reopenCatalogue(OPENCATALOGUEFILE& cat);

// Reads star k (from 1) of the open catalogue. Fields 7 to 12 are optional:
// the equinox defaults to todayDecimalYear, the eclipse to 0.4 d, the
// totality to 0, the period to 1 d, the epoch to 2450000.0 and the secondary
// phase to 0; an epoch read switches the phase display on. Durations, period
// and secondary phase are made absolute, a secondary phase of 1 or more
// becomes 0. False with a message naming the file, the line and the field
// when the record cannot be read.
bool READSTAR(const OPENCATALOGUEFILE& cat, long k, double todayDecimalYear, TARGETSTAR& star, std::string& error);

// A catalogue name in at most room characters: a longer one loses its start
// to "...", so the end with the file's own name stays.
std::string shownCatalogueName(const std::string& name, std::size_t room);

// The name line as shown: its first 20 characters, padded with blanks to 8.
std::string catalogueStarName(std::string_view nameLine);

}  // namespace vosk
