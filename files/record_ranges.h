// A catalogue cut into parts that threads can read at the same time: each
// part starts at a record and ends after one, and knows how many lines of
// the file come before it, so that its records read exactly as within the
// whole file and messages name their true lines. The lines are found by the
// line reader's rules (LF, CR LF, CR CR LF or a CR alone end a line; a
// Ctrl-Z ends the data); where a record may start is the format's rule: the
// two-line catalogue's is twoLineCut, a table's is found by tableRanges.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace files {

struct RecordRange {
    std::uint64_t offset = 0;   // the part's first byte in the file
    std::uint64_t length = 0;   // bytes; UINT64_MAX: to the end of the file
    long linesBefore = 0;       // lines of the file before the part
    long recordsBefore = 0;     // a table's rows before the part (tableRanges); a two-line part's are linesBefore / 2
};

// All of a file, from its first line.
constexpr RecordRange WHOLE_FILE{0, UINT64_MAX, 0};

// Runs work(i) for every i in 0 .. count - 1, on any threads (a worker pool's forEach).
using ForEach = std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;

// Whether a part may start at a line start with linesBefore lines before it,
// the one just before holding only blanks and tabs or not.
using CutRule = bool (*)(long linesBefore, bool previousLineBlank);

// The two-line catalogue: after a whole record (an even number of lines)
// whose numbers line is not blank. After a blank one the reader looks
// ahead for the end of the data, which must not be a part's end.
bool twoLineCut(long linesBefore, bool previousLineBlank);

// Parts of about partBytes each, cut where rule allows, in file order; the
// lines are counted on the threads forEach gives. The part that holds a
// Ctrl-Z, or a line longer than any record may have (where reading stops
// with its message), runs to the end of the file. One part, all of the file, when it is
// smaller than two parts, cannot be read, or offers no cut: its reader then
// says why.
std::vector<RecordRange> recordRanges(const std::filesystem::path& path, std::uint64_t partBytes, CutRule rule,
                                      const ForEach& forEach);

// The same for a table (files/table_rows.h): a part starts where a row
// starts (or at a comment or blank line between rows), never before the
// header line nor within a quoted field that holds line ends, so that its
// rows read as within the whole file. Whether a line start is within a
// quoted field is told by the quotes before it: each quote of a row that
// reads without a fault opens or closes one (a doubled quote does both),
// and comment and blank lines between rows, which the reader skips, do not
// count. Where the quotes are out of place, the cuts after them may be
// wrong, but the whole file's reading stops at that row with its message,
// and so does the part that holds it. A line longer than any row may be,
// or a Ctrl-Z, ends the cutting as above.
std::vector<RecordRange> tableRanges(const std::filesystem::path& path, std::uint64_t partBytes,
                                     const ForEach& forEach);

}  // namespace files
