#include "files/table_rows.h"

#include "files/star_table.h"

#include <csv.h>

#include <algorithm>
#include <cstring>

namespace files {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool isCommentLine(std::string_view line)
{
    const std::string_view t = trimmedBlanks(line);
    return !t.empty() && t.front() == '#';
}

// With tabs separating the fields, only blanks are padding around a value.
int blankOnly(unsigned char c)
{
    return c == ' ';
}

}  // namespace

// libcsv's parser and the row it is filling.
struct TableRowReader::PARSER {
    csv_parser csv{};
    bool initialised = false;
    std::vector<std::string>* fields = nullptr;
    std::size_t used = 0;     // fields filled in the row being read
    bool rowDone = false;

    static void field(void* text, std::size_t length, void* data)
    {
        auto* p = static_cast<PARSER*>(data);
        if (p->used == p->fields->size())
            p->fields->emplace_back();
        (*p->fields)[p->used++].assign(static_cast<const char*>(text), length);
    }
    static void rowEnd(int, void* data)
    {
        static_cast<PARSER*>(data)->rowDone = true;
    }
    ~PARSER()
    {
        if (initialised)
            csv_free(&csv);
    }
};

TableRowReader::TableRowReader() = default;
TableRowReader::~TableRowReader() = default;

TableRowReader::Result TableRowReader::fail(long line, const std::string& why)
{
    failed_ = true;
    error_ = name_ + ", line " + std::to_string(line) + ": " + why;
    return ERROR;
}

bool TableRowReader::open(const std::filesystem::path& path, std::string displayName)
{
    return open(path, WHOLE_FILE, std::move(displayName));
}

bool TableRowReader::open(const std::filesystem::path& path, const RecordRange& part, std::string displayName)
{
    name_ = displayName.empty() ? path.string() : std::move(displayName);
    header_.clear();
    error_.clear();
    failed_ = false;
    parser_.reset();
    lines_.setLineLimit(ROW_MAX_BYTES);
    const auto cannotOpen = [&](const LineReader& lines) {
        failed_ = true;
        error_ = "cannot open " + name_ + ": " + lines.failure();
        return false;
    };
    if (part.offset == 0) {
        if (!lines_.open(path, 0, part.length, 0))
            return cannotOpen(lines_);
        return readHeader(lines_);
    }
    // A later part starts after the header line: read it from the file's start.
    LineReader head;
    head.setLineLimit(ROW_MAX_BYTES);
    if (!head.open(path))
        return cannotOpen(head);
    if (!readHeader(head))
        return false;
    if (!lines_.open(path, part.offset, part.length, part.linesBefore))
        return cannotOpen(lines_);
    return true;
}

bool TableRowReader::readHeader(LineReader& lines)
{
    // The header's separator must be known before libcsv reads it: look ahead at its line.
    std::string_view line;
    LineReader::Result r;
    std::string first;
    while ((r = lines.next(line)) == LineReader::LINE) {
        if (lines.lineNumber() == 1 && line.substr(0, UTF8_BOM.size()) == UTF8_BOM)
            line.remove_prefix(UTF8_BOM.size());
        if (!isBlankLine(line) && !isCommentLine(line)) {
            first.assign(line);
            break;
        }
    }
    if (r != LineReader::LINE) {
        if (r == LineReader::TOO_LONG)
            fail(lines.lineNumber() + 1, "a line longer than " + std::to_string(ROW_MAX_BYTES) + " bytes");
        else if (r == LineReader::FAILED)
            fail(lines.lineNumber() + 1, std::string("cannot be read: ") + std::strerror(lines.errorNumber()));
        else
            fail(lines.lineNumber(), "no header line of column names");
        return false;
    }
    separator_ = first.find('\t') != std::string::npos ? '\t' : ',';
    parser_ = std::make_unique<PARSER>();
    csv_init(&parser_->csv, CSV_STRICT | CSV_STRICT_FINI);
    parser_->initialised = true;
    csv_set_delim(&parser_->csv, static_cast<unsigned char>(separator_));
    if (separator_ == '\t')
        csv_set_space_func(&parser_->csv, blankOnly);
    headerLine_ = lines.lineNumber();
    // The header line goes through the parser like any row (its names may be quoted).
    std::vector<std::string> names;
    parser_->fields = &names;
    parser_->used = 0;
    parser_->rowDone = false;
    first += '\n';
    if (csv_parse(&parser_->csv, first.data(), first.size(), PARSER::field, PARSER::rowEnd, parser_.get()) !=
        first.size()) {
        fail(headerLine_, "the header line's quotes are out of place");
        return false;
    }
    if (!parser_->rowDone) {
        fail(headerLine_, "the header line has a quote that is never closed");
        return false;
    }
    names.resize(parser_->used);
    header_ = std::move(names);
    return true;
}

TableRowReader::Result TableRowReader::readRow(std::vector<std::string>& fields)
{
    parser_->fields = &fields;
    parser_->used = 0;
    parser_->rowDone = false;
    std::size_t held = 0;  // bytes of the row so far
    std::string_view line;
    for (;;) {
        const LineReader::Result r = lines_.next(line);
        if (r == LineReader::TOO_LONG)
            return fail(lines_.lineNumber() + 1, "a line longer than " + std::to_string(ROW_MAX_BYTES) + " bytes");
        if (r == LineReader::FAILED)
            return fail(lines_.lineNumber() + 1, std::string("cannot be read: ") + std::strerror(lines_.errorNumber()));
        if (r == LineReader::END) {
            if (held == 0)
                return END;
            // A quoted field still open at the end of the data.
            csv_fini(&parser_->csv, PARSER::field, PARSER::rowEnd, parser_.get());
            return fail(rowLine_, "a quote opened in this row is never closed");
        }
        if (held == 0) {
            if (isBlankLine(line) || isCommentLine(line))
                continue;
            rowLine_ = lines_.lineNumber();
        }
        held += line.size() + 1;
        if (held > ROW_MAX_BYTES)
            return fail(rowLine_, "a row longer than " + std::to_string(ROW_MAX_BYTES) +
                                      " bytes (is a quote left open?)");
        const char newline = '\n';
        if (csv_parse(&parser_->csv, line.data(), line.size(), PARSER::field, PARSER::rowEnd, parser_.get()) !=
                line.size() ||
            csv_parse(&parser_->csv, &newline, 1, PARSER::field, PARSER::rowEnd, parser_.get()) != 1)
            return fail(lines_.lineNumber(), "a quote out of place (a quoted field is quoted whole, a quote "
                                             "inside it doubled)");
        if (parser_->rowDone) {
            fields.resize(parser_->used);
            return ROW;
        }
    }
}

TableRowReader::Result TableRowReader::next(std::vector<std::string>& fields)
{
    if (failed_ || !parser_)
        return ERROR;
    return readRow(fields);
}

bool looksLikeTable(const std::filesystem::path& path, const std::vector<std::string>& mappedColumns)
{
    LineReader lines;
    lines.setLineLimit(TableRowReader::ROW_MAX_BYTES);
    if (!lines.open(path))
        return false;
    std::string_view line;
    while (lines.next(line) == LineReader::LINE) {
        if (lines.lineNumber() == 1 && line.substr(0, UTF8_BOM.size()) == UTF8_BOM)
            line.remove_prefix(UTF8_BOM.size());
        if (isBlankLine(line) || isCommentLine(line))
            continue;
        const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
        if (line.find(separator) == std::string_view::npos)
            return false;
        std::size_t pos = 0;
        while (pos <= line.size()) {
            std::size_t end = line.find(separator, pos);
            if (end == std::string_view::npos)
                end = line.size();
            std::string_view name = trimmedBlanks(line.substr(pos, end - pos));
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            if (isKnownColumnName(name) ||
                std::find(mappedColumns.begin(), mappedColumns.end(), name) != mappedColumns.end())
                return true;
            pos = end + 1;
        }
        return false;
    }
    return false;
}

}  // namespace files
