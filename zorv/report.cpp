#include "zorv/report.h"

#include "core/calendar.h"
#include "core/angles.h"
#include "zorv/range_check.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace zorv {

namespace {

const std::string SHORT_RULER(44, '=');
const std::string LONG_RULER(124, '=');
constexpr const char* LINE_END = "\r\n";

// The day written with at least two characters, right-aligned. Rounding as
// Int(day + 0.5); formatted from the floating value so no day, however odd,
// is converted into an integer that cannot hold it.
std::string dayText(double day, bool rangeChecks)
{
    const double rounded = core::INTPART(day + 0.5) + 0.0;  // + 0.0: no "-0"
    CHECKRANGE(rangeChecks, rounded, INT16_MIN_VALUE, INT16_MAX_VALUE, "day");
    char text[400];
    std::snprintf(text, sizeof text, "%2.0f", rounded);
    return text;
}

std::string dateText(const DATE& d, bool rangeChecks)
{
    CHECKRANGE(rangeChecks, d.month, 1, 12, "month");
    char year[16];
    std::snprintf(year, sizeof year, "%4d", d.year);
    return dayText(d.day, rangeChecks) + "-" + std::string(core::MONTHNAME(d.month)) + "-" + year;
}

std::string weekday(const DATE& d, bool capitals, bool rangeChecks)
{
    CHECKRANGE(rangeChecks, core::WEEKDAYNUMBER(d.day, d.month, d.year), 1, 7, "weekday");
    return std::string(core::DAYNAME(d.day, d.month, d.year, capitals));
}

std::string paddedName(const std::string& name)
{
    std::string s = name.substr(0, core::PLANNER_NAME_LENGTH);
    s.resize(core::PLANNER_NAME_LENGTH, ' ');
    return s;
}

}  // namespace

std::string DATELINE(const DATE& evening, const DATE& morning, bool rangeChecks)
{
    return "DATE : " + dateText(evening, rangeChecks) + " / " + dateText(morning, rangeChecks) + "   " +
           weekday(evening, true, rangeChecks) + " / " + weekday(morning, false, rangeChecks);
}

std::string PHASELINE(const std::string& name, const std::string& chart)
{
    return paddedName(name) + " Phase ->  " + chart + "  <- Phase";
}

std::string ZENITHLINE(const std::string& name, const std::string& chart)
{
    return paddedName(name) + " ZDist ->  " + chart + "  <- ZDist";
}

ReportFile::~ReportFile()
{
    close();
}

void ReportFile::create(const std::filesystem::path& path, const std::string& displayName)
{
    close();
    name_ = displayName;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        throw ReportError("cannot create report " + name_ + ": " + std::strerror(errno));
}

void ReportFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void ReportFile::writeLines(const std::string& lines)
{
    if (!file_)
        throw ReportError("report " + name_ + " is not open");
    errno = 0;
    if (std::fwrite(lines.data(), 1, lines.size(), file_) != lines.size() || std::fflush(file_) != 0) {
        const int e = errno;
        throw ReportError("cannot write report " + name_ + ": " + (e ? std::strerror(e) : "write failed"));
    }
}

void ReportFile::writeNightHeader(const DATE& evening, const DATE& morning, const SITECONFIG& config)
{
    // The whole header is formed before any of it is written: a range error
    // in the date line leaves no partial section.
    const std::string dateLine = DATELINE(evening, morning, config.rangeChecks);
    writeLines(SHORT_RULER + LINE_END + dateLine + LINE_END + LONG_RULER + LINE_END + std::string(config.hourAxis) +
               LINE_END + LONG_RULER + LINE_END);
}

void ReportFile::writeStar(const std::string& name, const STARNIGHT& star)
{
    writeLines(PHASELINE(name, star.phaseChart) + LINE_END + ZENITHLINE(name, star.zenithChart) + LINE_END);
}

void ReportFile::writeNightEnd()
{
    writeLines(LONG_RULER + LINE_END);
}

}  // namespace zorv
