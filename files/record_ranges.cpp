#include "files/record_ranges.h"

#include "files/plain_file.h"
#include "files/table_rows.h"
#include "files/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace files {

namespace {

constexpr std::size_t SCAN_BYTES = 64 * 1024;
constexpr int CANDIDATES = 8;  // line starts a piece offers as cuts: one or two records' worth and room for blank lines
// Pieces scanned before the cutting may stop (16 MB in parts of 128 KB):
// few enough that little of a huge line is read, enough that the threads
// seldom wait at the end of a batch.
constexpr std::size_t FIRST_BATCH = 128;

// A line of a table up to its line end: whether its quotes are odd, and its
// first byte that is neither blank nor tab (-1 for none).
struct LINESCAN {
    std::uint64_t end = 0;
    bool oddQuotes = false;
    int firstInk = -1;
};

// The first LF, CR or Ctrl-Z from b on, or end. Most bytes are above every
// terminator: one comparison passes them.
inline const char* terminatorIn(const char* b, const char* end)
{
    while (b < end && !(static_cast<unsigned char>(*b) <= CTRL_Z && (*b == '\n' || *b == '\r' || *b == CTRL_Z)))
        ++b;
    return b;
}

// The bytes of a file by position, read a buffer at a time.
class Bytes {
public:
    Bytes(int fd, std::uint64_t size) : fd_(fd), size_(size), buffer_(new char[SCAN_BYTES]) {}
    // The byte at pos, or -1 beyond the end; false in failed() after a read error.
    int at(std::uint64_t pos)
    {
        if (pos >= size_)
            return -1;
        if (pos < from_ || pos >= from_ + held_) {
            from_ = pos;
            held_ = 0;
            while (held_ == 0) {
                const ssize_t got = ::pread(fd_, buffer_.get(), SCAN_BYTES, static_cast<off_t>(pos));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0) {
                    failed_ = true;
                    return -1;
                }
                held_ = static_cast<std::size_t>(got);
            }
        }
        return static_cast<unsigned char>(buffer_[pos - from_]);
    }
    bool failed() const { return failed_; }
    // The position of the first byte from pos on that is an LF, a CR or a
    // Ctrl-Z, or the file's size when none is; limit or beyond when none is
    // before it. A buffer at a time.
    std::uint64_t nextTerminator(std::uint64_t pos, std::uint64_t limit)
    {
        while (pos < limit && at(pos) >= 0) {
            const char* const end = buffer_.get() + held_;
            const char* const b = terminatorIn(buffer_.get() + (pos - from_), end);
            pos = from_ + static_cast<std::uint64_t>(b - buffer_.get());
            if (b < end)
                return pos;
        }
        return std::min(pos, size_);
    }
    // From pos, a line start, the lines that an LF alone ends (no CR or
    // Ctrl-Z within them), none over lineLimit bytes, in the buffer and
    // ending before limit: counted into lines, and the position after the
    // last of them returned (pos itself when there is none). memchr passes
    // a line at a time where the byte-by-byte rules would look at each byte.
    std::uint64_t plainLines(std::uint64_t pos, std::uint64_t limit, std::size_t lineLimit, long& lines)
    {
        if (pos >= limit || at(pos) < 0)
            return pos;
        const char* const base = buffer_.get();
        const char* const from = base + (pos - from_);
        const char* end = base + std::min<std::uint64_t>(held_, limit - from_);
        if (const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(end - from)))
            end = static_cast<const char*>(cr);
        if (const void* z = std::memchr(from, CTRL_Z, static_cast<std::size_t>(end - from)))
            end = static_cast<const char*>(z);
        const char* line = from;
        for (const char* lf; (lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line))));
             line = lf + 1) {
            if (static_cast<std::size_t>(lf - line) > lineLimit)
                break;
            ++lines;
        }
        return from_ + static_cast<std::uint64_t>(line - base);
    }
    // The line from pos on: its end as nextTerminator finds it, its quotes and its first byte of ink.
    LINESCAN scanLine(std::uint64_t pos, std::uint64_t limit)
    {
        LINESCAN line;
        while (pos < limit && at(pos) >= 0) {
            const char* const b = buffer_.get() + (pos - from_);
            const char* const end = buffer_.get() + held_;
            const char* const t = terminatorIn(b, end);
            for (const char* i = b; line.firstInk < 0 && i < t; ++i)
                if (*i != ' ' && *i != '\t')
                    line.firstInk = static_cast<unsigned char>(*i);
            // Most lines hold no quote: memchr passes them at once.
            for (const char* q = b; (q = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(t - q))));
                 ++q)
                line.oddQuotes = !line.oddQuotes;
            pos = from_ + static_cast<std::uint64_t>(t - buffer_.get());
            if (t < end) {
                line.end = pos;
                return line;
            }
        }
        line.end = std::min(pos, size_);
        return line;
    }

private:
    int fd_;
    std::uint64_t size_;
    std::unique_ptr<char[]> buffer_;
    std::uint64_t from_ = 0;
    std::size_t held_ = 0;
    bool failed_ = false;
};

// A position every reader of the file sees as a line start, told from the
// bytes around it alone: after an LF (which always ends a line end), or
// after a CR that is followed by neither CR nor LF (a CR alone).
bool surelyLineStart(Bytes& bytes, std::uint64_t pos)
{
    const int before = bytes.at(pos - 1), here = bytes.at(pos);
    return here >= 0 && (before == '\n' || (before == '\r' && here != '\r' && here != '\n'));
}

// Where a piece's lines start: the first sure line start at or after its
// nominal start, or nominalEnd when none is before it (the piece before
// runs on over its bytes). Where no line ends within lineLimit + 1 bytes,
// the line there is longer than any record, its reading stops, and the
// piece that holds its start ends the cutting: no need to look further.
std::uint64_t pieceStart(Bytes& bytes, std::uint64_t nominalStart, std::uint64_t nominalEnd, std::size_t lineLimit)
{
    if (nominalStart == 0)
        return 0;
    std::uint64_t q = nominalStart;
    while (q < nominalEnd && !surelyLineStart(bytes, q)) {
        if (bytes.at(q - 1) == '\r') {
            ++q;  // after a CR that a CR or an LF follows: the line end goes on
            continue;
        }
        const std::uint64_t p = bytes.nextTerminator(q, q + lineLimit + 1);
        if (p > q + lineLimit || bytes.at(p) < 0)
            return nominalEnd;
        q = p + 1;
    }
    return std::min(q, nominalEnd);
}

// The start of the line after the one whose line end (LF or CR) is at p.
std::uint64_t afterLineEnd(Bytes& bytes, std::uint64_t p)
{
    std::uint64_t q = p + 1;
    if (bytes.at(p) == '\r') {
        if (bytes.at(q) == '\n')
            q += 1;
        else if (bytes.at(q) == '\r' && bytes.at(q + 1) == '\n')
            q += 2;
    }
    return q;
}

// Scans pieces 0 .. count - 1 (scan(k)) on forEach's threads in batches
// that double in size, and stops after a batch in which ends(k) holds for a
// piece: the pieces after it are never cut, so a file of one huge line is
// not read throughout. How many pieces were scanned.
std::size_t scanPieces(std::size_t count, const ForEach& forEach, const std::function<void(std::size_t)>& scan,
                       const std::function<bool(std::size_t)>& ends)
{
    std::size_t done = 0;
    for (std::size_t batch = FIRST_BATCH; done < count; batch *= 2) {
        const std::size_t n = std::min(batch, count - done);
        forEach(n, [&](std::size_t i) { scan(done + i); });
        for (std::size_t k = done; k < done + n; ++k)
            if (ends(k))
                return k + 1;
        done += n;
    }
    return done;
}

struct CANDIDATE {
    std::uint64_t offset;
    long linesBefore;        // lines of the piece before it
    bool previousBlank;      // the line before it (for the piece's own start: unknown here)
};

// One piece's lines: those starting from its start (the first sure line
// start at or after its nominal start) up to the next piece's start.
struct PIECE {
    std::uint64_t start = 0;
    long lines = 0;
    bool lastLineBlank = false;
    bool dataEnds = false;   // a Ctrl-Z ends the data within it
    int candidates = 0;
    CANDIDATE candidate[CANDIDATES];
    bool failed = false;
};

PIECE scanPiece(Bytes& bytes, std::uint64_t nominalStart, std::uint64_t nominalEnd, std::uint64_t size)
{
    PIECE piece;
    std::uint64_t q = pieceStart(bytes, nominalStart, nominalEnd, LineReader::LINE_MAX_BYTES);
    piece.start = q;
    if (q >= nominalEnd) {
        piece.failed = bytes.failed();
        return piece;
    }
    bool previousBlank = false;
    while (q < size && !(q >= nominalEnd && surelyLineStart(bytes, q))) {
        // Between the candidates and the piece's last lines only the lines
        // are counted: the plain ones in runs.
        if (piece.candidates == CANDIDATES && q + 4 < nominalEnd) {
            const std::uint64_t after = bytes.plainLines(q, nominalEnd - 4, LineReader::LINE_MAX_BYTES, piece.lines);
            if (after != q) {
                piece.lastLineBlank = previousBlank = true;  // as a middle line leaves them: not looked at
                q = after;
                continue;
            }
        }
        if (piece.candidates < CANDIDATES)
            piece.candidate[piece.candidates++] = {q, piece.lines, previousBlank};
        // One line, ended as the line reader ends it; whether it is blank
        // matters for the lines before the candidates and for the last.
        const std::uint64_t p = bytes.nextTerminator(q, q + LineReader::LINE_MAX_BYTES + 1);
        if (p > q + LineReader::LINE_MAX_BYTES) {
            // A line no record may hold: reading stops there with its
            // message, so the part that holds it runs to the end.
            piece.dataEnds = true;
            break;
        }
        const int c = bytes.at(p);
        bool blank = true;
        if (piece.candidates < CANDIDATES || c < 0 || c == CTRL_Z || p + 3 >= nominalEnd)
            for (std::uint64_t i = q; i < p && blank; ++i)
                blank = bytes.at(i) == ' ' || bytes.at(i) == '\t';
        if (c < 0 || c == CTRL_Z) {
            if (p > q)  // the end of the data alone is no line
                ++piece.lines;
            piece.lastLineBlank = blank;
            piece.dataEnds = c == CTRL_Z;
            break;
        }
        ++piece.lines;
        piece.lastLineBlank = previousBlank = blank;
        q = afterLineEnd(bytes, p);
    }
    piece.failed = bytes.failed();
    return piece;
}

// Where a line of a table starts, as the row reader sees it: before the
// header line (where every line is skipped or is the header), between rows
// (where comment and blank lines are skipped, and a part may start), or
// within a quoted field of a row.
enum TableState { BEFORE_HEADER, BETWEEN_ROWS, IN_QUOTES, TABLE_STATES };

// One piece of a table, for each state its first line may start in: the
// state after its last line, the rows that start in it, and the first line
// start between rows, where a part may start.
struct TABLEPIECE {
    std::uint64_t start = 0;
    long lines = 0;
    bool dataEnds = false;
    bool failed = false;
    struct FROM {
        TableState end = BEFORE_HEADER;
        long rows = 0;
        bool cut = false;
        std::uint64_t cutOffset = 0;
        long cutLines = 0;  // the piece's lines before the cut (no row starts before it)
    } from[TABLE_STATES];
};

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

TABLEPIECE scanTablePiece(Bytes& bytes, std::uint64_t nominalStart, std::uint64_t nominalEnd, std::uint64_t size)
{
    constexpr std::size_t LIMIT = TableRowReader::ROW_MAX_BYTES;
    TABLEPIECE piece;
    TableState state[TABLE_STATES];
    for (int s = 0; s < TABLE_STATES; ++s)
        piece.from[s].end = state[s] = static_cast<TableState>(s);
    std::uint64_t q = pieceStart(bytes, nominalStart, nominalEnd, LIMIT);
    piece.start = q;
    if (q >= nominalEnd) {
        piece.failed = bytes.failed();
        return piece;
    }
    while (q < size && !(q >= nominalEnd && surelyLineStart(bytes, q))) {
        for (int s = 0; s < TABLE_STATES; ++s) {
            TABLEPIECE::FROM& f = piece.from[s];
            if (state[s] == BETWEEN_ROWS && !f.cut) {
                f.cut = true;
                f.cutOffset = q;
                f.cutLines = piece.lines;
            }
        }
        // The reader drops a byte-order mark before the first line.
        std::uint64_t from = q;
        if (q == 0 && bytes.at(0) == 0xEF && bytes.at(1) == 0xBB && bytes.at(2) == 0xBF)
            from = UTF8_BOM.size();
        const LINESCAN line = bytes.scanLine(from, q + LIMIT + 1);
        if (line.end > q + LIMIT) {
            piece.dataEnds = true;  // a line no row may hold: reading stops there
            break;
        }
        const int c = bytes.at(line.end);
        if (line.end == q && (c < 0 || c == CTRL_Z)) {  // the end of the data alone is no line
            piece.dataEnds = c == CTRL_Z;
            break;
        }
        ++piece.lines;
        const bool skipped = line.firstInk < 0 || line.firstInk == '#';
        for (int s = 0; s < TABLE_STATES; ++s) {
            switch (state[s]) {
            case BEFORE_HEADER:
                if (!skipped)
                    state[s] = BETWEEN_ROWS;  // the header line: a quote left open in it fails every part's open
                break;
            case BETWEEN_ROWS:
                if (!skipped) {
                    ++piece.from[s].rows;
                    if (line.oddQuotes)
                        state[s] = IN_QUOTES;
                }
                break;
            case IN_QUOTES:
                if (line.oddQuotes)
                    state[s] = BETWEEN_ROWS;
                break;
            case TABLE_STATES: break;
            }
        }
        if (c < 0 || c == CTRL_Z) {
            piece.dataEnds = c == CTRL_Z;
            break;
        }
        q = afterLineEnd(bytes, line.end);
    }
    for (int s = 0; s < TABLE_STATES; ++s)
        piece.from[s].end = state[s];
    piece.failed = bytes.failed();
    return piece;
}

// The pieces of about partBytes each of a file, each scanned by
// scan(bytes, nominalStart, nominalEnd, size) on forEach's threads, as far
// as the cutting needs them: the last may end the data. None when the file
// is to be one part: it cannot be read, is smaller than two pieces, or a
// piece could not be read.
template <class P, class Scan>
std::vector<P> scannedPieces(const std::filesystem::path& path, std::uint64_t partBytes, const ForEach& forEach,
                             Scan scan)
{
    PlainFile file = openPlain(path);
    struct stat st {};
    if (!file.ok() || ::fstat(file.fd(), &st) != 0 || partBytes == 0)
        return {};
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t count = size / partBytes;
    if (count < 2)
        return {};
    std::vector<P> pieces(count);
    const std::size_t scanned = scanPieces(
        pieces.size(), forEach,
        [&](std::size_t k) {
            Bytes bytes(file.fd(), size);
            const std::uint64_t end = k + 1 == count ? size : (k + 1) * partBytes;
            pieces[k] = scan(bytes, k * partBytes, end, size);
        },
        [&](std::size_t k) { return pieces[k].failed || pieces[k].dataEnds; });
    pieces.resize(scanned);
    if (pieces.back().failed)
        return {};
    return pieces;
}

}  // namespace

bool twoLineCut(long linesBefore, bool previousLineBlank)
{
    return linesBefore % 2 == 0 && !previousLineBlank;
}

std::vector<RecordRange> recordRanges(const std::filesystem::path& path, std::uint64_t partBytes, CutRule rule,
                                      const ForEach& forEach)
{
    const std::vector<PIECE> pieces = scannedPieces<PIECE>(path, partBytes, forEach, scanPiece);
    if (pieces.empty())
        return {WHOLE_FILE};
    std::vector<RecordRange> ranges{{0, 0, 0}};
    long lines = 0;
    bool lastBlank = false;  // the last line of the pieces so far
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const PIECE& piece = pieces[k];
        for (int i = 0; i < piece.candidates && k > 0; ++i) {
            const CANDIDATE& c = piece.candidate[i];
            const bool previousBlank = c.linesBefore == 0 ? lastBlank : c.previousBlank;
            if (rule(lines + c.linesBefore, previousBlank)) {
                ranges.back().length = c.offset - ranges.back().offset;
                ranges.push_back({c.offset, 0, lines + c.linesBefore});
                break;
            }
        }
        if (piece.lines > 0)
            lastBlank = piece.lastLineBlank;
        lines += piece.lines;
    }
    ranges.back().length = UINT64_MAX;
    return ranges;
}

std::vector<RecordRange> tableRanges(const std::filesystem::path& path, std::uint64_t partBytes,
                                     const ForEach& forEach)
{
    const std::vector<TABLEPIECE> pieces = scannedPieces<TABLEPIECE>(path, partBytes, forEach, scanTablePiece);
    if (pieces.empty())
        return {WHOLE_FILE};
    std::vector<RecordRange> ranges{{0, 0, 0, 0}};
    long lines = 0, rows = 0;
    TableState state = BEFORE_HEADER;  // at the start of the next piece's lines
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const TABLEPIECE& piece = pieces[k];
        const TABLEPIECE::FROM& from = piece.from[state];
        if (k > 0 && from.cut) {
            ranges.back().length = from.cutOffset - ranges.back().offset;
            ranges.push_back({from.cutOffset, 0, lines + from.cutLines, rows});
        }
        lines += piece.lines;
        rows += from.rows;
        state = from.end;
    }
    ranges.back().length = UINT64_MAX;
    return ranges;
}

}  // namespace files
