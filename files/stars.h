// Any catalogue the precise programs read, as star records: the suite's
// two-line catalogues and the tables of files/star_table.h (CSV or TSV with a
// header line), told apart by their content, not their names. minima,
// mintime and ocfit read their catalogues only through this.
//
//   files::TableOptions options;   // from --columns, --table-units, --epochs (all may stay empty)
//   files::StarReader reader;
//   if (!reader.open(path, options)) fail(reader.error());
//   files::StarRecord star;
//   while (reader.next(star) == files::StarReader::STAR)
//       if (star.hasElements) use(star);
//   if (reader.status() == files::StarReader::ERROR) fail(reader.error());
//   for (const std::string& w : reader.warnings()) warn(w);
//
// or, for the few stars of an observer's list, files::readStars() into a
// vector, and files::findStar() for one star by its name.
//
// Every record is checked alike in either format: a right ascension outside
// 0..24 h (0..360 degrees), a declination beyond +-90 degrees or a period of
// 0 or less stops the reader with a message naming the file, the line, the
// field or column and the value. A table row may leave the epoch or the
// period empty: its record has no elements (hasElements false). A two-line
// record keeps the planner's reading otherwise (durations made absolute,
// the secondary phase held in 0.1..0.9, its name line with trailing blanks
// cut); its epochs are on --epochs' scale, by default HJD(UTC).
//
// Memory stays bounded whatever a file holds: one record at a time, no line
// or row longer than files::TableRowReader::ROW_MAX_BYTES held.
#pragma once

#include "files/catalogue.h"
#include "files/star_record.h"
#include "files/star_table.h"
#include "files/table_rows.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace files {

class StarReader {
public:
    enum Status { STAR, END, ERROR };

    // Opens a catalogue of either format; false with error() set when it
    // cannot be opened or a table's header is wrong. displayName is the name
    // messages and records use (by default the path as given).
    bool open(const std::filesystem::path& path, const TableOptions& options, std::string displayName = {});
    // The same for one part of a catalogue, cut at record boundaries by
    // files::recordRanges (a two-line catalogue) or files::tableRanges (a
    // table, whose header is read from the file's start); WHOLE_FILE is all
    // of either.
    bool open(const std::filesystem::path& path, const TableOptions& options, const RecordRange& part,
              std::string displayName = {});
    // The same with the file's format already told by readsAsTable, as for
    // the parts of a catalogue cut once: no part reads the file's start to
    // tell it again.
    bool openPart(const std::filesystem::path& path, const TableOptions& options, const RecordRange& part, bool table,
                  std::string displayName = {});
    // Whether open reads the file as a table (told by its content), to be
    // cut by tableRanges rather than recordRanges.
    static bool readsAsTable(const std::filesystem::path& path, const TableOptions& options);

    // The next record; STAR fills star (all its fields). END: no more
    // records. ERROR: a bad record, see error().
    Status next(StarRecord& star);

    Status status() const { return status_; }
    const std::string& error() const { return error_; }
    // Records skipped without stopping (an incomplete two-line record at the end of the file).
    const std::vector<std::string>& warnings() const { return warnings_; }

    bool isTable() const { return table_; }
    // The table's layout (its schema, columns and units); valid when isTable().
    const TableLayout& layout() const { return layout_; }

private:
    Status fail(std::string message);

    std::string name_;
    TableOptions options_;
    bool table_ = false;
    CatalogueReader twoLine_;
    TableRowReader rows_;
    TableLayout layout_;
    std::vector<std::string> fields_;
    Status status_ = END;
    std::string error_;
    std::vector<std::string> warnings_;
};

// One two-line record as a star record, with the checks above: false with
// the field (1..12) and why for an impossible position or period.
bool starFromTwoLine(const CatalogueEntry& entry, std::optional<EpochScale> epochs, StarRecord& star, int& field,
                     std::string& why);

// Every record of a catalogue appended to stars (for an observer's list,
// not a whole sky survey: memory grows with the catalogue). False with the
// reader's message on a bad catalogue.
bool readStars(const std::filesystem::path& path, const TableOptions& options, std::vector<StarRecord>& stars,
               std::string& error);

// Whether two names are one star's: letters' case, blanks and '-' or '_' ignored ("RZ Cas" = "rzcas",
// "TOI-1234.01" = "toi 1234.01").
bool sameStarName(std::string_view a, std::string_view b);
// The name as sameStarName compares it: lower case, without blanks, '-' and '_'.
std::string starNameKey(std::string_view name);

// The first record of a catalogue whose name is the star's (sameStarName).
// No value when none is, with error empty; a bad catalogue gives none with
// its message in error.
std::optional<StarRecord> findStar(const std::filesystem::path& path, const TableOptions& options,
                                   std::string_view name, std::string& error);

}  // namespace files
