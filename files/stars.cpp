#include "files/stars.h"

#include "core/angles.h"
#include "core/eclipse.h"
#include "files/star_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace files {

namespace {

// The name line as minima has always printed it: trailing blanks, tabs and CRs cut.
std::string trimmedName(const std::string& line)
{
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return line.substr(0, end);
}

std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

bool starFromTwoLine(const CatalogueEntry& entry, std::optional<EpochScale> epochs, StarRecord& star, int& field,
                     std::string& why)
{
    const auto& f = entry.fields;
    const STARREC planner = PLANNERSTAR(entry);
    if (!(planner.ra_hours >= 0 && planner.ra_hours <= 24)) {
        field = 1;
        why = "right ascension " + numberText(planner.ra_hours) + " h is outside 0..24 h";
        return false;
    }
    if (!(planner.dec_deg >= -90 && planner.dec_deg <= 90)) {
        field = 4;
        why = "declination " + numberText(planner.dec_deg) + " degrees is beyond +-90 degrees";
        return false;
    }
    if (!(f[9] > 0)) {
        field = 10;
        why = numberText(f[9]) + " is not a period above 0";
        return false;
    }
    star.name = trimmedName(entry.nameLine);
    star.line = entry.nameLineNumber;
    star.ra_hours = planner.ra_hours;
    star.dec_deg = planner.dec_deg;
    star.equinox_year = planner.equinox_year;
    star.hasElements = true;
    star.epoch_jd = planner.epoch_jd;
    star.period_days = planner.period_days;
    star.eclipse_days = planner.eclipse_days;
    star.totality_days = planner.totality_days;
    star.secondaryPhase = planner.secondaryPhase;
    star.hasSecondary = planner.hasSecondary;
    star.epoch_error_days = star.period_error_days = star.epoch_period_covariance_days2 = 0;
    star.depth_mag.reset();
    star.magnitude.reset();
    star.priority = 1;
    star.kind = StarKind::eclipsingBinary;
    star.scale = epochs.value_or(EpochScale::hjdUtc);
    return true;
}

StarReader::Status StarReader::fail(std::string message)
{
    status_ = ERROR;
    error_ = std::move(message);
    return status_;
}

bool StarReader::readsAsTable(const std::filesystem::path& path, const TableOptions& options)
{
    std::vector<std::string> mapped;
    for (const auto& [key, column] : options.columns)
        mapped.push_back(column);
    return looksLikeTable(path, mapped);
}

bool StarReader::open(const std::filesystem::path& path, const TableOptions& options, std::string displayName)
{
    return open(path, options, WHOLE_FILE, std::move(displayName));
}

bool StarReader::open(const std::filesystem::path& path, const TableOptions& options, const RecordRange& part,
                      std::string displayName)
{
    return openPart(path, options, part, readsAsTable(path, options), std::move(displayName));
}

bool StarReader::openPart(const std::filesystem::path& path, const TableOptions& options, const RecordRange& part,
                          bool table, std::string displayName)
{
    name_ = displayName.empty() ? path.string() : std::move(displayName);
    options_ = options;
    warnings_.clear();
    error_.clear();
    table_ = table;
    if (!table_) {
        if (!twoLine_.open(path, part, name_)) {
            fail(twoLine_.error().message);
            return false;
        }
        status_ = STAR;
        return true;
    }
    if (!rows_.open(path, part, name_)) {
        fail(rows_.error());
        return false;
    }
    std::string why;
    if (!parseTableHeader(rows_.header(), rows_.separator(), options, layout_, why)) {
        fail(name_ + ", line " + std::to_string(rows_.headerLine()) + ": " + why);
        return false;
    }
    status_ = STAR;
    return true;
}

StarReader::Status StarReader::next(StarRecord& star)
{
    if (status_ != STAR)
        return status_;
    if (!table_) {
        CatalogueEntry entry;
        const CatalogueReader::Status s = twoLine_.next(entry);
        if (s == CatalogueReader::ERROR)
            return fail(twoLine_.error().message);
        if (s == CatalogueReader::END) {
            if (!twoLine_.warning().empty())
                warnings_.push_back(twoLine_.warning());
            status_ = END;
            return status_;
        }
        int field = 0;
        std::string why;
        if (!starFromTwoLine(entry, options_.epochs, star, field, why))
            return fail(name_ + ", line " + std::to_string(entry.nameLineNumber + 1) + ", field " +
                        std::to_string(field) + " (" + std::string(CATALOGUE_FIELD_NAMES[field - 1]) + "): " + why);
        star.catalogue = name_;
        return STAR;
    }
    const TableRowReader::Result r = rows_.next(fields_);
    if (r == TableRowReader::ERROR)
        return fail(rows_.error());
    if (r == TableRowReader::END) {
        status_ = END;
        return status_;
    }
    const std::string where = name_ + ", line " + std::to_string(rows_.rowLine());
    if (fields_.size() != layout_.header.size())
        return fail(where + ": " + std::to_string(fields_.size()) + " values where the header names " +
                    std::to_string(layout_.header.size()) + " columns");
    RowFault fault;
    if (!readTableRow(layout_, fields_, star, fault)) {
        std::string column;
        if (fault.column >= 0)
            column = ", column " + std::to_string(fault.column + 1) + " (" +
                     printable(layout_.header[static_cast<std::size_t>(fault.column)]) + ")";
        return fail(where + column + ": " + fault.why);
    }
    star.catalogue = name_;
    star.line = rows_.rowLine();
    return STAR;
}

bool readStars(const std::filesystem::path& path, const TableOptions& options, std::vector<StarRecord>& stars,
               std::string& error)
{
    StarReader reader;
    if (!reader.open(path, options)) {
        error = reader.error();
        return false;
    }
    StarRecord star;
    while (reader.next(star) == StarReader::STAR)
        stars.push_back(star);
    if (reader.status() == StarReader::ERROR) {
        error = reader.error();
        return false;
    }
    return true;
}

std::string starNameKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (char c : name)
        if (c != ' ' && c != '\t' && c != '-' && c != '_')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool sameStarName(std::string_view a, std::string_view b)
{
    return starNameKey(a) == starNameKey(b);
}

std::optional<StarRecord> findStar(const std::filesystem::path& path, const TableOptions& options,
                                   std::string_view name, std::string& error)
{
    error.clear();
    StarReader reader;
    if (!reader.open(path, options)) {
        error = reader.error();
        return std::nullopt;
    }
    StarRecord star;
    while (reader.next(star) == StarReader::STAR)
        if (sameStarName(star.name, name))
            return star;
    if (reader.status() == StarReader::ERROR)
        error = reader.error();
    return std::nullopt;
}

}  // namespace files
