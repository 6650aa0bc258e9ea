#include "core/catalogue.h"

#include "core/angles.h"
#include "core/eclipse.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdio.h>

namespace core {

const std::array<std::string_view, CATALOGUE_FIELDS> CATALOGUE_FIELD_NAMES = {
    "RA hours",          "RA minutes", "RA seconds", "Dec degrees", "Dec minutes", "Dec seconds",
    "equinox",           "eclipse duration", "totality duration", "period", "epoch", "secondary phase",
};

namespace {

constexpr char CTRL_Z = 26;  // ends the data of a text file written on the old systems

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isBlankLine(std::string_view line)
{
    for (char c : line)
        if (!isBlank(c))
            return false;
    return true;
}

// Fields written as integers: RA hours and minutes, Dec degrees and minutes.
bool isIntegerField(int field)
{
    return field == 1 || field == 2 || field == 4 || field == 5;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A signed decimal number: digits with an optional fraction (".5" and "5."
// too) and an optional exponent. Returns false for anything else.
bool isDecimalSyntax(std::string_view t, bool integerOnly)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i]))
        ++i, ++digits;
    if (integerOnly)
        return digits > 0 && i == t.size();
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < t.size() && isDigit(t[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == t.size();
}

std::string shownToken(std::string_view token)
{
    constexpr std::size_t SHOWN = 40;  // characters of a bad token worth showing
    std::string s = "\"";
    s += token.substr(0, SHOWN);
    if (token.size() > SHOWN)
        s += "...";
    s += "\"";
    return s;
}

// The value of a token already known to be a well-formed number:
// from_chars (correctly rounded, and fast) with strtod for what it does not take.
double toDouble(std::string_view token)
{
    std::string_view digits = token;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size())
        return negative ? -value : value;
    if (ec == std::errc::result_out_of_range)
        return negative ? -HUGE_VAL : HUGE_VAL;
    return std::strtod(std::string(token).c_str(), nullptr);
}

}  // namespace

bool PARSENUMBER(std::string_view token, bool integer, double& value)
{
    if (!isDecimalSyntax(token, integer))
        return false;
    const double v = toDouble(token);
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

int PARSENUMBERLINE(std::string_view line, int requiredFields, CatalogueEntry& entry, std::string& why)
{
    entry.fields.fill(0);
    entry.fieldCount = 0;
    std::size_t pos = 0;
    for (int field = 1; field <= CATALOGUE_FIELDS; ++field) {
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos == line.size()) {
            if (field <= requiredFields) {
                why = "missing";
                return field;
            }
            return 0;
        }
        const std::size_t start = pos;
        while (pos < line.size() && !isBlank(line[pos]))
            ++pos;
        const std::string_view token = line.substr(start, pos - start);
        const bool integer = isIntegerField(field);
        if (!isDecimalSyntax(token, integer)) {
            why = shownToken(token) + (integer ? " is not a whole number" : " is not a number");
            return field;
        }
        const double value = toDouble(token);
        if (integer && (value < -32768 || value > 32767)) {
            why = shownToken(token) + " is outside -32768..32767";
            return field;
        }
        if (!std::isfinite(value)) {
            why = shownToken(token) + " is too large";
            return field;
        }
        entry.fields[field - 1] = value;
        entry.fieldCount = field;
    }
    return 0;
}

CatalogueReader::~CatalogueReader()
{
    close();
}

void CatalogueReader::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
    std::free(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
}

bool CatalogueReader::open(const std::filesystem::path& path, std::string displayName)
{
    close();
    name_ = displayName.empty() ? path.string() : std::move(displayName);
    lineNumber_ = 0;
    dataEnded_ = false;
    readErrno_ = 0;
    warning_.clear();
    error_ = {};
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        const int e = errno;
        status_ = ERROR;
        error_.file = name_;
        error_.message = "cannot open " + name_ + ": " + std::strerror(e);
        return false;
    }
    status_ = ENTRY;
    return true;
}

// Reads one physical line without its line end; false at the end of the data.
bool CatalogueReader::readLine(std::string& line)
{
    line.clear();
    if (dataEnded_ || !file_)
        return false;
    errno = 0;
    const ssize_t got = ::getline(&buffer_, &capacity_, file_);
    if (got <= 0) {
        if (std::ferror(file_))
            readErrno_ = errno ? errno : EIO;
        dataEnded_ = true;
        return false;
    }
    line.assign(buffer_, static_cast<std::size_t>(got));
    bool lineEnd = false;
    const std::size_t ctrlZ = line.find(CTRL_Z);
    if (ctrlZ != std::string::npos) {
        line.resize(ctrlZ);
        dataEnded_ = true;
    } else if (line.back() == '\n') {
        line.pop_back();
        lineEnd = true;
    } else {
        dataEnded_ = true;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // The last line may lack its line end; the end of the data alone is no line.
    return lineEnd || !line.empty();
}

bool CatalogueReader::fillPending(std::size_t count)
{
    std::string line;
    while (pending_.size() < count) {
        if (!readLine(line))
            return false;
        pending_.emplace_back(std::move(line), ++lineNumber_);
    }
    return true;
}

bool CatalogueReader::nextLine(std::string& line, long& number)
{
    if (!fillPending(1))
        return false;
    line = std::move(pending_.front().first);
    number = pending_.front().second;
    pending_.pop_front();
    return true;
}

CatalogueReader::Status CatalogueReader::fail(long line, int field, const std::string& what)
{
    status_ = ERROR;
    error_.file = name_;
    error_.line = line;
    error_.field = field;
    error_.message = name_ + ", line " + std::to_string(line);
    if (field > 0)
        error_.message += ", field " + std::to_string(field) + " (" + std::string(CATALOGUE_FIELD_NAMES[field - 1]) + ")";
    error_.message += ": " + what;
    return status_;
}

// Whether every line still to come is blank; they are then dropped.
bool CatalogueReader::onlyBlankLinesLeft()
{
    std::size_t ahead = 0;
    while (fillPending(ahead + 1) && isBlankLine(pending_[ahead].first))
        ++ahead;
    if (ahead < pending_.size())
        return false;
    pending_.clear();
    return true;
}

// The data has ended: cleanly, or because the file could not be read further.
CatalogueReader::Status CatalogueReader::endOfData()
{
    if (readErrno_ != 0)
        return fail(lineNumber_ + 1, 0, std::string("cannot be read: ") + std::strerror(readErrno_));
    status_ = END;
    return status_;
}

CatalogueReader::Status CatalogueReader::next(CatalogueEntry& entry, int requiredFields)
{
    if (status_ != ENTRY)
        return status_;

    std::string nameLine;
    long nameNumber = 0;
    if (!nextLine(nameLine, nameNumber))
        return endOfData();
    // Blank lines after the last record are no record at all.
    if (isBlankLine(nameLine) && onlyBlankLinesLeft())
        return endOfData();

    // A name with nothing but blank lines after it is an incomplete last
    // record, not a record with bad numbers.
    std::string numberLine;
    long numberLineNumber = 0;
    if (!nextLine(numberLine, numberLineNumber) || (isBlankLine(numberLine) && onlyBlankLinesLeft())) {
        if (readErrno_ == 0)
            warning_ = name_ + ", line " + std::to_string(nameNumber) + ": the record " + shownToken(nameLine) +
                       " has no line of numbers at the end of the file and is ignored";
        return endOfData();
    }

    std::string why;
    const int badField = PARSENUMBERLINE(numberLine, requiredFields, entry, why);
    if (badField != 0)
        return fail(numberLineNumber, badField, why);
    entry.nameLine = std::move(nameLine);
    entry.nameLineNumber = nameNumber;
    return ENTRY;
}

STARREC PLANNERSTAR(const CatalogueEntry& e)
{
    const auto& f = e.fields;
    STARREC s;
    s.name = e.nameLine.substr(0, PLANNER_NAME_LENGTH);
    s.ra_hours = DMSTODEC(static_cast<int>(f[0]), static_cast<int>(f[1]), f[2]);
    s.dec_deg = DMSTODEC(static_cast<int>(f[3]), static_cast<int>(f[4]), f[5]);
    s.equinox_year = f[6];
    s.eclipse_days = std::abs(f[7]);
    s.totality_days = std::abs(f[8]);
    s.period_days = std::abs(f[9]);
    s.epoch_jd = f[10];
    s.secondaryPhase = HELDSECONDARYPHASE(f[11]);
    s.hasSecondary = s.secondaryPhase != 0;
    return s;
}

}  // namespace core
