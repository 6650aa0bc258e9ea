#include "vosk/sexagesimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vosk {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whole fields beyond this are out of every range already; holding them
// there keeps a long run of digits from overflowing.
constexpr long long FIELD_CAP = 1000000000000LL;

// Beyond this many hours or degrees (or for no number at all) the text forms
// show stars: thousandths of a second of such a value do not fit in 64 bits.
constexpr double SHOWN_LIMIT = 1e9;

bool shownAsNumber(double value) { return std::isfinite(value) && std::fabs(value) < SHOWN_LIMIT; }

}  // namespace

bool PARSESEXA(std::string_view text, SEXAREC& rec)
{
    rec = SEXAREC{};
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size())
        return false;
    if (text[i] == '-') {
        rec.negative = true;
        ++i;
    }
    long long* const fields[] = {&rec.units, &rec.minutes, &rec.seconds};
    for (long long* field : fields) {
        if (i == text.size() || !isDigit(text[i]))
            return false;
        while (i < text.size() && isDigit(text[i])) {
            if (*field < FIELD_CAP)
                *field = *field * 10 + (text[i] - '0');
            ++i;
        }
        if (i == text.size())
            return true;
        ++i;  // one separator of any kind
    }
    double fraction = 0;
    double weight = 0.1;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
        fraction += (text[i] - '0') * weight;
        weight /= 10;
    }
    rec.thousandths = std::llround(fraction * 1000);
    return true;
}

double SEXATODEC(const SEXAREC& rec)
{
    const double v = rec.units + rec.minutes / 60.0 + (rec.seconds + rec.thousandths / 1000.0) / 3600.0;
    return rec.negative ? -v : v;
}

std::string HOURSTEXT(double value)
{
    const char sign = value < 0 ? '-' : ' ';
    if (!shownAsNumber(value))
        return sign + std::string("**:**:**.***");
    const long long total = std::llround(std::fabs(value) * 3600000.0);  // thousandths of a second
    const long long thousandths = total % 1000;
    const long long seconds = total / 1000 % 60;
    const long long minutes = total / 60000 % 60;
    const long long units = total / 3600000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c%02lld:%02lld:%02lld.%03lld", sign, units, minutes, seconds, thousandths);
    return buf;
}

std::string DEGTEXT(double degrees)
{
    const char sign = degrees < 0 ? '-' : ' ';
    if (!shownAsNumber(degrees))
        return std::string(" ") + sign + "**:**:**.***";
    // Truncated to whole thousandths of a second at once: truncating the
    // minutes, then the seconds, then the fraction one after the other turns
    // 5d 03' 09.5" into 09.499" by the rounding of the binary value. The
    // guard is a millionth of a thousandth.
    const long long total = static_cast<long long>(std::fabs(degrees) * 3600000.0 + 1e-6);
    const long long units = total / 3600000;
    const long long minutes = total / 60000 % 60;
    const long long seconds = total / 1000 % 60;
    const long long thousandths = total % 1000;
    char head[32];
    if (units >= 100)
        std::snprintf(head, sizeof head, "%c%03lld", sign, units);
    else if (units >= 10)
        std::snprintf(head, sizeof head, " %c%02lld", sign, units);
    else
        std::snprintf(head, sizeof head, " %c0%lld", sign, units);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s:%02lld:%02lld.%03lld", head, minutes, seconds, thousandths);
    return buf;
}

std::string movedSignDegrees(double degrees)
{
    const std::string t = DEGTEXT(degrees).substr(0, 10);
    return t.substr(1, 1) + " " + t.substr(2);
}

std::string CLEANNAME(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32)
            out += c;
    return out;
}

}  // namespace vosk
