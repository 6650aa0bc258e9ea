#include "files/catalogue.h"
#include "files/record_ranges.h"
#include "files/stars.h"

#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string GOOD = "2 48 55.5 69 38 3.0 2000.0 0.20 0.0 1.1952499 2443200.3063 0.5";

// Runs the pieces of a cut in turn, on this thread.
const files::ForEach SERIAL = [](std::size_t n, const std::function<void(std::size_t)>& work) {
    for (std::size_t i = 0; i < n; ++i)
        work(i);
};

using Cut = std::function<std::vector<files::RecordRange>(std::uint64_t partBytes, const files::ForEach&)>;
using Reading = std::string (*)(const fs::path&, const std::vector<files::RecordRange>&);

// The file cut into parts of each size, on one thread and on four: the
// parts follow one another from the first byte, the last to the end, and
// read (readingOf) as the whole file does.
void expectPartsReadAsTheWhole(const fs::path& path, const Cut& cut, Reading readingOf,
                               std::initializer_list<std::uint64_t> partSizes, const std::string& what)
{
    static core::WorkerPool pool(4);
    const files::ForEach threads = [&](std::size_t n, const std::function<void(std::size_t)>& work) {
        pool.forEach(n, work);
    };
    const std::string whole = readingOf(path, {files::WHOLE_FILE});
    for (const std::uint64_t part : partSizes) {
        for (const files::ForEach* forEach : {&SERIAL, &threads}) {
            const std::vector<files::RecordRange> ranges = cut(part, *forEach);
            ASSERT_FALSE(ranges.empty());
            EXPECT_EQ(ranges.front().offset, 0u);
            EXPECT_EQ(ranges.back().length, UINT64_MAX);
            for (std::size_t i = 0; i + 1 < ranges.size(); ++i)
                EXPECT_EQ(ranges[i].offset + ranges[i].length, ranges[i + 1].offset) << what;
            EXPECT_EQ(readingOf(path, ranges), whole) << what << ", parts of " << part << " bytes";
        }
    }
}

// What a reader gives for a file, record by record, to the end: every
// entry with its line number, then how it ended and its message.
std::string readingOf(const fs::path& path, const std::vector<files::RecordRange>& ranges)
{
    std::string got;
    for (const files::RecordRange& range : ranges) {
        files::CatalogueReader reader;
        if (!reader.open(path, range, "x.cat"))
            return got + "open failed: " + reader.error().message;
        files::CatalogueEntry entry;
        while (reader.next(entry) == files::CatalogueReader::ENTRY)
            got += std::to_string(entry.nameLineNumber) + " " + entry.nameLine + " " + std::to_string(entry.fields[9]) +
                   "\n";
        if (reader.status() == files::CatalogueReader::ERROR)
            return got + "error: " + reader.error().message + "\n";
        if (!reader.warning().empty())
            got += "warning: " + reader.warning() + "\n";
    }
    return got + "end\n";
}

// Records with every line end the reader takes, blank names, blank lines
// after the data, a Ctrl-Z, bad numbers and an incomplete last record: the
// reading in parts is the reading of the whole file, record for record and
// message for message, wherever the parts are cut.
TEST(RecordRanges, PartsReadAsTheWholeFile)
{
    std::string mixed;
    const char* ends[] = {"\r\n", "\n", "\r\r\n", "\r"};
    for (int i = 0; i < 40; ++i)
        mixed += "Star " + std::to_string(i) + ends[i % 4] + GOOD + ends[(i / 4) % 4];
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"every line end, mixed", mixed},
        {"CR alone throughout, no end at the end", [] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "CR star " + std::to_string(i) + "\r" + GOOD + (i < 29 ? "\r" : "");
             return s;
         }()},
        {"blank names within, blank lines after the data", "\r\n" + GOOD + "\r\n" + mixed + "\r\n\r\n  \r\n\t\r\n"},
        {"an incomplete record at the end", mixed + "LONELY NAME\r\n\r\n\r\n"},
        {"a Ctrl-Z in the middle, bytes after it", mixed + "\x1a" + "not read\r\nat all\r\n" + mixed},
        {"a bad period far down", mixed + "BAD\r\n" + "2 48 55.5 69 38 3.0 2000.0 0.20 0.0 1.19x 2443200.3063 0.5\r\n" + mixed},
        {"a blank numbers line within the data", mixed + "GAP\r\n\r\n\r\n" + mixed},
        {"a line over 4096 bytes", mixed + std::string(5000, 'n') + "\r\n" + GOOD + "\r\n" + mixed},
        // LF alone, the usual case, is counted in runs: long runs, broken by
        // a CR, a Ctrl-Z, a blank line and a line over 4096 bytes.
        {"LF alone, long runs broken by every kind of line", [] {
             std::string lf;
             for (int i = 0; i < 300; ++i)
                 lf += "Plain " + std::to_string(i) + "\n" + GOOD + "\n";
             return lf + "CR\r" + GOOD + "\n" + lf + "\n  \n" + std::string(4500, 'n') + "\n" + GOOD + "\n" + lf +
                    "\x1a" + lf;
         }()},
    };
    const fs::path path = fs::temp_directory_path() / ("record_ranges_" + std::to_string(::getpid()) + ".cat");
    const Cut cut = [&](std::uint64_t part, const files::ForEach& forEach) {
        return files::recordRanges(path, part, files::twoLineCut, forEach);
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        expectPartsReadAsTheWhole(path, cut, readingOf, {1u, 2u, 7u, 33u, 100u, 1000u, 4096u, 20000u}, c.what);
        // Small parts cut a file of this size many times.
        EXPECT_GT(files::recordRanges(path, 7, files::twoLineCut, SERIAL).size(), 10u) << c.what;
    }
    fs::remove(path);
}

// A file that is not there, or too small to cut, is one part: its reader says the rest.
TEST(RecordRanges, OnePartWhenThereIsNothingToCut)
{
    const fs::path path = fs::temp_directory_path() / ("record_ranges_small_" + std::to_string(::getpid()) + ".cat");
    std::ofstream(path, std::ios::binary) << "A\r\n" << GOOD << "\r\n";
    for (const fs::path& p : {path, fs::path("/nonexistent/stars.cat"), fs::temp_directory_path()}) {
        const std::vector<files::RecordRange> ranges = files::recordRanges(p, 1 << 20, files::twoLineCut, SERIAL);
        ASSERT_EQ(ranges.size(), 1u) << p;
        EXPECT_EQ(ranges[0].offset, 0u);
        EXPECT_EQ(ranges[0].length, UINT64_MAX);
        EXPECT_EQ(ranges[0].linesBefore, 0);
    }
    fs::remove(path);
}

// What a star reader gives for a table read in the parts given, star by
// star, to the end: each star's line, name and period (or that it has no
// elements), then how it ended and its message. Each part must start at the
// number of rows read before it.
std::string tableReadingOf(const fs::path& path, const std::vector<files::RecordRange>& ranges)
{
    std::string got;
    long rows = 0;
    for (const files::RecordRange& range : ranges) {
        EXPECT_EQ(range.recordsBefore, rows) << "the part at byte " << range.offset;
        files::StarReader reader;
        if (!reader.open(path, {}, range, "t.csv"))
            return got + "open failed: " + reader.error() + "\n";
        EXPECT_TRUE(reader.isTable());
        files::StarRecord star;
        while (reader.next(star) == files::StarReader::STAR) {
            ++rows;
            got += std::to_string(star.line) + " " + files::printable(star.name) + " " +
                   (star.hasElements ? std::to_string(star.period_days) : std::string("-")) + "\n";
        }
        if (reader.status() == files::StarReader::ERROR)
            return got + "error: " + reader.error() + "\n";
    }
    return got + "end\n";
}

// Rows of the suite's elements table that hold what can mislead a cut:
// quoted names over several lines (lines in them that look like comments or
// are blank, separators, doubled quotes), comments and blank lines between
// rows with a quote in them, a row without elements. end is the line end.
std::string trickyRows(int count, const std::string& end, char separator = ',')
{
    const std::string s(1, separator);
    std::string rows;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string values = s + "10." + n + s + "20" + s + "2450000.5" + s + "1." + n + end;
        switch (i % 6) {
        case 0: rows += "Star " + n + values; break;
        case 1: rows += "\"Two" + end + "# not a comment" + end + end + "lines, " + n + "\"" + values; break;
        case 2: rows += "# \"a comment with a quote" + end + end + "  \t" + end; break;
        case 3: rows += "\"The \"\"Demon\"\"" + s + " " + n + "\"" + values; break;
        case 4: rows += "  \"" + end + "\"\"\"\"" + end + "\"  " + values; break;
        case 5: rows += "Without " + n + s + "1" + s + "2" + s + s + end; break;
        }
    }
    return rows;
}

const std::string CSV_HEADER = "name,ra,dec,epoch,period";

// A table read in parts reads as the whole file, row for row and message
// for message (lines, rows before each part, the first bad row's fault),
// wherever tableRanges cuts it, on one thread or several.
TEST(TableRanges, PartsReadAsTheWholeTable)
{
    const std::string lf = "\n", crlf = "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string rows = trickyRows(60, lf);
    const Case cases[] = {
        {"LF, comments with a quote before the header", "# \"odd\n\n# more\n" + CSV_HEADER + lf + rows},
        {"CR LF, a byte-order mark before a comment, no line end at the end",
         "\xEF\xBB\xBF# \"a quote\r\n" + CSV_HEADER + crlf + trickyRows(60, crlf) + "Last,1,2,2450000,3"},
        {"every line end, mixed", [] {
             std::string s = CSV_HEADER + "\r";
             const char* ends[] = {"\r\n", "\n", "\r\r\n", "\r"};
             for (int i = 0; i < 40; ++i)
                 s += trickyRows(6, ends[i % 4]);
             return s;
         }()},
        {"TSV, quoted header names", "\"name\"\t\"ra\"\tdec\tepoch\tperiod\n" + trickyRows(60, lf, '\t')},
        {"a Ctrl-Z in the middle, bytes after it", CSV_HEADER + lf + rows + "\x1a\"\nnot,read\n" + rows},
        {"a bad value far down", CSV_HEADER + lf + rows + "Bad,10,20,24x50000,1.5\n" + rows},
        {"values missing far down", CSV_HEADER + lf + rows + "Short,10,20\n" + rows},
        {"a stray quote far down", CSV_HEADER + lf + rows + "X,1\"0,20,2450000,1.5\n" + rows},
        {"a quote never closed at the end", CSV_HEADER + lf + rows + "\"Open,10,20,2450000,1.5\nA,1,2,3,4\n"},
        {"a row longer than any row may be",
         CSV_HEADER + lf + rows + "Long " + std::string(70000, 'x') + ",10,20,2450000,1.5\n" + rows},
        {"a quote left open, the quotes of the rows after it out of place",
         CSV_HEADER + lf + rows + "\"Open,10,20,2450000,1.5\n" + trickyRows(1200, lf)},
        {"a quote left open over more than a row may hold, then rows whose quotes mislead the cut", [&] {
             std::string s = CSV_HEADER + lf + rows + "\"Open,10,20,2450000,1.5\n";
             for (int i = 0; i < 4000; ++i)
                 s += "Plain " + std::to_string(i) + ",1,2,3,4\n";
             return s + trickyRows(600, lf);
         }()},
        {"the header alone, comments after it", CSV_HEADER + lf + "# nothing\n\n# more " + std::string(200, '"')},
        {"quotes out of place in the header", "# \"\nname,\"ra\"x,dec,epoch,period\n" + rows},
        {"a header quote never closed", "name,\"ra,dec,epoch,period\n" + rows},
    };
    const fs::path path = fs::temp_directory_path() / ("table_ranges_" + std::to_string(::getpid()) + ".csv");
    const Cut cut = [&](std::uint64_t part, const files::ForEach& forEach) {
        return files::tableRanges(path, part, forEach);
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Parts of a byte or two start at every line start a part may start at.
        if (c.bytes.size() < 20000)
            expectPartsReadAsTheWhole(path, cut, tableReadingOf, {1u, 2u, 7u, 33u, 100u, 1000u, 4096u}, c.what);
        else
            expectPartsReadAsTheWhole(path, cut, tableReadingOf, {100u, 1000u, 4096u}, c.what);
    }
    // The fixture is cut many times: a row and a comment at a time with parts of a byte.
    std::ofstream(path, std::ios::binary) << cases[0].bytes;
    EXPECT_GT(files::tableRanges(path, 1, SERIAL).size(), 50u);
    fs::remove(path);
}

// Tables made of rows that mislead a cut (quoted line ends, comments, blank
// lines, every line end) with a stray byte here and there (a quote, a
// separator, a line end, a Ctrl-Z) that makes a row bad: read in parts of
// a byte or a few, each reads as the whole file. The same seed makes the
// same tables.
TEST(TableRanges, MixedTablesReadAsTheWhole)
{
    const char* const rows[] = {
        "X,1,2,2450000,1\n", "\"a\n#b\n\n\"\"c\",1,2,2450000,1\r\n", "# \"q\n", "\n", "  \t\r",
        "\"Y,\"\"\",1,2,,\r\r\n", " \"\r\",3,4,2450000,2\r",
    };
    const char* const strays[] = {"a", ",", "\"", "\n", "\r", "\r\r\n", "#", " ", "\t", "\"\"", "\n#", "\x1a"};
    const fs::path path = fs::temp_directory_path() / ("table_ranges_mixed_" + std::to_string(::getpid()) + ".csv");
    const Cut cut = [&](std::uint64_t part, const files::ForEach& forEach) {
        return files::tableRanges(path, part, forEach);
    };
    std::mt19937 random(20261231);
    for (int table = 0; table < 120; ++table) {
        std::string bytes = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
        if (random() % 3 == 0)
            bytes += "# \"a comment\n";
        bytes += random() % 2 ? CSV_HEADER + "\n" : "name\tra\tdec\tepoch\tperiod\r\n";
        for (int i = 0, n = static_cast<int>(random() % 200); i < n; ++i)
            bytes += random() % 150 == 0 ? strays[random() % std::size(strays)] : rows[random() % std::size(rows)];
        std::ofstream(path, std::ios::binary) << bytes;
        expectPartsReadAsTheWhole(path, cut, tableReadingOf, {1u, 7u}, "table " + std::to_string(table));
    }
    fs::remove(path);
}

// A gigabyte without a line end (a sparse file) after the header is one
// part, told from the first pieces: the cut reads a few of its megabytes,
// not all of it, and the reader then refuses the line.
TEST(TableRanges, AHugeLineEndsTheCuttingEarly)
{
    const fs::path path = fs::temp_directory_path() / ("table_ranges_huge_" + std::to_string(::getpid()) + ".csv");
    std::ofstream(path, std::ios::binary) << CSV_HEADER << "\nX,";
    fs::resize_file(path, fs::file_size(path) + (std::uintmax_t(1) << 30));
    std::size_t scanned = 0;
    const files::ForEach counting = [&](std::size_t n, const std::function<void(std::size_t)>& work) {
        for (std::size_t i = 0; i < n; ++i)
            work(i);
        scanned += n;
    };
    const std::uint64_t part = 16 << 10;
    const std::vector<files::RecordRange> ranges = files::tableRanges(path, part, counting);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_LT(scanned, (std::uint64_t(1) << 30) / part / 100) << "pieces scanned";
    EXPECT_EQ(tableReadingOf(path, ranges), "error: t.csv, line 2: a line longer than 60000 bytes\n");
    fs::remove(path);
}

}  // namespace
