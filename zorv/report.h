// The report file: for every night with a listed star a header (dates and
// the hour axis), two chart lines per listed star and a closing ruler.
// Lines end with CR LF and are flushed as they are written, so a run that
// stops keeps every complete line and no partial one.
#pragma once

#include "zorv/night.h"
#include "zorv/sites/site_config.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace zorv {

// A report that cannot be created or written; the message names the file.
struct ReportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "DATE : 14-NOV-2000 / 15-NOV-2000   TUE / Wed": days rounded and
// right-aligned in 2, years right-aligned in 4. With rangeChecks a month
// outside 1..12, a weekday outside 1..7 or a day outside 16 bits throws
// RangeError; without them an unknown month is written "???".
std::string DATELINE(const DATE& evening, const DATE& morning, bool rangeChecks);

// The two chart lines of a star: the name padded to 8, the label, the 95
// characters of the chart and the end label; 124 characters each.
std::string PHASELINE(const std::string& name, const std::string& chart);
std::string ZENITHLINE(const std::string& name, const std::string& chart);

class ReportFile {
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Creates the file, replacing one of that name; throws ReportError.
    //   displayName  the name messages use
    void create(const std::filesystem::path& path, const std::string& displayName);
    void close();

    // Lines 1 to 5 of a night section.
    void writeNightHeader(const DATE& evening, const DATE& morning, const SITECONFIG& config);
    void writeStar(const std::string& name, const STARNIGHT& star);
    // The ruler that ends a night section.
    void writeNightEnd();

private:
    void writeLines(const std::string& lines);

    std::FILE* file_ = nullptr;
    std::string name_;
};

}  // namespace zorv
