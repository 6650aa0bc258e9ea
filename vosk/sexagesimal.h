// Sexagesimal values as the observer types them and as the screens show them.
#pragma once

#include <string>
#include <string_view>

namespace vosk {

// A typed sexagesimal value; the fields keep the values as typed, without
// upper limits.
struct SEXAREC {
    bool negative = false;
    long long units = 0;        // hours or degrees
    long long minutes = 0;
    long long seconds = 0;
    long long thousandths = 0;  // of a second, 0 to 1000
};

// Parses "12", "12:30", "-0:30", "12:34:56.789" or " 5 6 7.5": up to three
// digit fields, each followed by exactly one separator of any kind, then the
// fraction digits of the seconds. A leading "-" makes the value negative; a
// "+" is not accepted. Returns false for a bad text; rec then holds the
// fields read before the fault.
bool PARSESEXA(std::string_view text, SEXAREC& rec);

// units + minutes / 60 + (seconds + thousandths / 1000) / 3600, negated when negative.
double SEXATODEC(const SEXAREC& rec);

// A sign character ("-" or blank) and hh:mm:ss.sss of the absolute value,
// rounded to the thousandth of a second with the carry taken into the
// seconds, minutes and units: 13 characters for values below 100. A value
// that is no number or beyond a billion shows stars for its digits.
std::string HOURSTEXT(double value);

// Degrees as 14 characters, " -05:03:09.500", "  45:12:33.123", " 123:45:56.789":
// sign and units, then truncated minutes, seconds and thousandths; stars
// for the digits of a value that is no number or beyond a billion.
std::string DEGTEXT(double degrees);

// The first 10 characters of DEGTEXT with the sign moved before a blank, as
// the Sun's altitude is shown: "- 12:30:00", "  45:12:00".
std::string movedSignDegrees(double degrees);

// The text without its characters below code 32.
std::string CLEANNAME(std::string_view text);

}  // namespace vosk
