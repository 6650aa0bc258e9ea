// The rows of a CSV or TSV file, split by libcsv (quoting as RFC 4180 has
// it: a field in double quotes may hold the separator, a line end or a
// doubled quote). Lines starting with '#' before, between and after the rows
// are comments; blank lines are skipped. The first other line is the header:
// a tab in it makes the file TSV, else it is CSV. A UTF-8 byte-order mark
// before it is dropped.
//
// Lines are read as files/text.h reads them (LF, CR LF, CR CR LF or a lone
// CR, a Ctrl-Z ending the data), through one buffer of fixed size: no line
// longer than ROW_MAX_BYTES is held, and no row (a quoted field may run over
// several lines) of more than ROW_MAX_BYTES either, so memory stays bounded
// whatever the file holds.
//
// A part of a table cut by files::tableRanges reads its rows as they read
// within the whole file (their line numbers and messages too), the header
// taken from the file's start.
#pragma once

#include "files/record_ranges.h"
#include "files/text.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace files {

class TableRowReader {
public:
    // Longest row (and line) of a table: the NASA archive's widest rows, with every column, stay well under it.
    static constexpr std::size_t ROW_MAX_BYTES = 60000;

    enum Result { ROW, END, ERROR };

    TableRowReader();
    ~TableRowReader();
    TableRowReader(const TableRowReader&) = delete;
    TableRowReader& operator=(const TableRowReader&) = delete;

    // Opens the file and reads its header; false with error() set when it
    // cannot be opened or has no header line. displayName is the name
    // messages use (by default the path).
    bool open(const std::filesystem::path& path, std::string displayName = {});
    // The same for the rows of one part (WHOLE_FILE: all of them).
    bool open(const std::filesystem::path& path, const RecordRange& part, std::string displayName = {});

    const std::vector<std::string>& header() const { return header_; }
    long headerLine() const { return headerLine_; }
    char separator() const { return separator_; }

    // The next row's fields; rowLine() is the line it starts on. ERROR stops
    // the reader with error() naming the file and the line.
    Result next(std::vector<std::string>& fields);
    long rowLine() const { return rowLine_; }
    const std::string& error() const { return error_; }
    const std::string& displayName() const { return name_; }

private:
    struct PARSER;
    // Reads the header from lines, the file's first line that is not blank or a comment.
    bool readHeader(LineReader& lines);
    // Reads lines into parser_ until a row is whole: ROW, END (no row begun) or ERROR.
    Result readRow(std::vector<std::string>& fields);
    Result fail(long line, const std::string& why);

    LineReader lines_;
    std::unique_ptr<PARSER> parser_;
    std::string name_;
    std::vector<std::string> header_;
    long headerLine_ = 0;
    long rowLine_ = 0;
    char separator_ = ',';
    bool failed_ = false;
    std::string error_;
};

// Whether a file's first line that is not a comment or blank is a table's
// header: two or more fields separated by commas or tabs, one of them a
// column name a known schema uses, a key name, or a column --columns names.
// False for a two-line catalogue (whose first line is a star's name) and for
// a file that cannot be read (its reader then says why).
bool looksLikeTable(const std::filesystem::path& path, const std::vector<std::string>& mappedColumns);

}  // namespace files
