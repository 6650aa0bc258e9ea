#include "minima/writers.h"

#include "precise/precise.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace minima {

const char* const CSV_HEADER =
    "star,kind,min_utc,min_local,start_utc,end_utc,alt_start_deg,alt_min_deg,alt_end_deg,az_min_deg,airmass_min,"
    "sun_alt_start_deg,sun_alt_end_deg,moon_sep_deg,moon_illum,meridian_utc,observable_fraction,light_time_s";

namespace {

precise::JulianDate utc(double jd)
{
    return {jd, 0.0};
}

// A number with a fixed count of decimals; never "-0.00".
std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

// One output field: text (quoted in JSON), a number as text (bare in JSON),
// or nothing.
struct FIELD {
    const char* name;
    enum { text, number, none } type;
    std::string value;
};

std::vector<FIELD> fieldsOf(const RUNINFO& run, const EVENT& e)
{
    auto number = [](const char* name, double v, int decimals) { return FIELD{name, FIELD::number, fixed(v, decimals)}; };
    auto maybe = [](const char* name, const std::optional<double>& v, int decimals) {
        return v ? FIELD{name, FIELD::number, fixed(*v, decimals)} : FIELD{name, FIELD::none, ""};
    };
    return {
        {"star", FIELD::text, printable(e.star)},
        {"kind", FIELD::text, e.kind == Kind::primary ? "P" : "S"},
        {"min_utc", FIELD::text, precise::isoUtc(utc(e.minUtc_jd))},
        {"min_local", FIELD::text, precise::isoLocal(run.site.zone, utc(e.minUtc_jd))},
        {"start_utc", FIELD::text, precise::isoUtc(utc(e.startUtc_jd))},
        {"end_utc", FIELD::text, precise::isoUtc(utc(e.endUtc_jd))},
        number("alt_start_deg", e.altStart_deg, 2),
        number("alt_min_deg", e.altMin_deg, 2),
        number("alt_end_deg", e.altEnd_deg, 2),
        number("az_min_deg", e.azMin_deg, 2),
        maybe("airmass_min", e.airmassMin, 3),
        number("sun_alt_start_deg", e.sunAltStart_deg, 2),
        number("sun_alt_end_deg", e.sunAltEnd_deg, 2),
        number("moon_sep_deg", e.moonSep_deg, 2),
        number("moon_illum", e.moonIllum, 3),
        e.meridianUtc_jd ? FIELD{"meridian_utc", FIELD::text, precise::isoUtc(utc(*e.meridianUtc_jd))}
                         : FIELD{"meridian_utc", FIELD::none, ""},
        number("observable_fraction", e.observableFraction, 3),
        number("light_time_s", e.lightTime_s, 3),
    };
}

std::string csvField(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos && (value.empty() || (value.front() != ' ' && value.back() != ' ')))
        return value;
    std::string s = "\"";
    for (char c : value) {
        if (c == '"')
            s += '"';
        s += c;
    }
    return s + "\"";
}

std::string jsonString(const std::string& value)
{
    std::string s = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            s += '\\';
        s += c;
    }
    return s + "\"";
}

const char* kindWords(KindFilter kind)
{
    switch (kind) {
    case KindFilter::primary: return "primary minima";
    case KindFilter::secondary: return "secondary minima";
    case KindFilter::both: break;
    }
    return "primary and secondary minima";
}

const char* epochWords(EpochScale scale)
{
    switch (scale) {
    case EpochScale::bjdTdb: return "BJD(TDB)";
    case EpochScale::jdUtc: return "JD(UTC), no light-time correction";
    case EpochScale::hjdUtc: break;
    }
    return "HJD(UTC)";
}

std::string dateText(int year, int month, int day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string nightLine(const RUNINFO& run, const NIGHT& n)
{
    std::string s = "Night of " + dateText(n.year, n.month, n.day) + ": ";
    if (n.sunStaysUp)
        return s + "the Sun does not set";
    if (!n.sunsetUtc_jd)
        return s + "the Sun does not rise (noon to noon)";
    return s + "sunset " + precise::localHhmm(run.site.zone, utc(*n.sunsetUtc_jd)) + ", sunrise " +
           precise::localHhmm(run.site.zone, utc(*n.sunriseUtc_jd));
}

std::string textHeader(const RUNINFO& run, std::size_t count)
{
    char line[512];
    std::string s;
    const SiteSpec& site = run.site;
    s += "Site: " + printable(site.name) + "\n";
    std::snprintf(line, sizeof line, "At %.4f %c, %.4f %c, %.0f m; zone %s\n",
                  std::fabs(site.latitude_deg), site.latitude_deg < 0 ? 'S' : 'N', std::fabs(site.longitude_deg),
                  site.longitude_deg < 0 ? 'W' : 'E', site.elevation_m, printable(site.zone).c_str());
    s += line;
    const NIGHT& first = run.nights.front();
    const NIGHT& last = run.nights.back();
    s += "Nights: " + std::to_string(run.nights.size()) + (run.nights.size() == 1 ? " night" : " nights") +
         ", evenings " + dateText(first.year, first.month, first.day) + " to " +
         dateText(last.year, last.month, last.day) + "; epochs " + epochWords(run.epochs) + "\n";
    std::snprintf(line, sizeof line, "Limits: Sun at or below %.1f deg, star at least %.1f deg high%s\n",
                  run.sunLimit_deg, run.minAltitude_deg, site.horizon.empty() ? "" : " and over the skyline");
    s += line;
    s += std::string("Listed: ") + kindWords(run.kind) +
         (run.whole ? " observable from first to last contact\n" : " observable at the minimum\n");
    s += std::to_string(count) + (count == 1 ? " event" : " events") + "; times are local (" + printable(site.zone) +
         ")\n";
    return s;
}

std::string airmassText(const std::optional<double>& airmass)
{
    if (!airmass)
        return "";
    return fixed(*airmass, *airmass < 10 ? 2 : 1);
}

constexpr int TEXT_NAME_WIDTH = 14;  // characters of the star's name in the 80-column line

std::string narrowLine(const RUNINFO& run, const EVENT& e)
{
    const std::string& zone = run.site.zone;
    std::string name = printable(e.star).substr(0, TEXT_NAME_WIDTH);
    char line[256];
    std::snprintf(line, sizeof line, "%-*s %c %5s %5s %5s %3.0f %3.0f %3.0f %3.0f %5s %3.0f %4.2f %4.2f %5s",
                  TEXT_NAME_WIDTH, name.c_str(), e.kind == Kind::primary ? 'P' : 'S',
                  precise::localHhmm(zone, utc(e.minUtc_jd)).c_str(), precise::localHhmm(zone, utc(e.startUtc_jd)).c_str(),
                  precise::localHhmm(zone, utc(e.endUtc_jd)).c_str(), e.altStart_deg, e.altMin_deg, e.altEnd_deg,
                  e.azMin_deg, airmassText(e.airmassMin).c_str(), e.moonSep_deg, e.moonIllum, e.observableFraction,
                  e.meridianUtc_jd ? precise::localHhmm(zone, utc(*e.meridianUtc_jd)).c_str() : "");
    std::string s = line;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s + "\n";
}

// Two title rows over the narrow columns, aligned by the same widths.
std::string narrowTitle()
{
    char rows[2][256];
    const char* const top[] = {"", "", "min", "start", "end", "alt", "alt", "alt", "az", "air", "moon", "moon", "obs", "meri-"};
    const char* const bottom[] = {"Star", "K", "local", "local", "local", "st", "min", "end", "min", "mass", "deg", "lit", "frac", "dian"};
    const char* const* names[] = {top, bottom};
    for (int r = 0; r < 2; ++r) {
        const char* const* n = names[r];
        std::snprintf(rows[r], sizeof rows[r], "%-*s %1s %5s %5s %5s %3s %3s %3s %3s %5s %3s %4s %4s %5s",
                      TEXT_NAME_WIDTH, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12],
                      n[13]);
    }
    return std::string(rows[0]) + "\n" + rows[1] + "\n";
}

}  // namespace

std::string printable(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            s += (c < 32 || c == 127) ? '?' : static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here, else 0.
        std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                length = 0;
        if (length == 0) {
            s += '?';
            ++i;
        } else {
            s.append(text.substr(i, length));
            i += length;
        }
    }
    return s;
}

std::string writeText(const RUNINFO& run, const std::vector<EVENT>& events, bool wide)
{
    std::string s = textHeader(run, events.size());
    std::size_t next = 0;
    std::size_t nameWidth = 4;
    for (const EVENT& e : events)
        nameWidth = std::max(nameWidth, printable(e.star).size());
    for (std::size_t n = 0; n < run.nights.size(); ++n) {
        s += '\n';
        s += nightLine(run, run.nights[n]);
        s += '\n';
        const std::size_t first = next;
        while (next < events.size() && events[next].night == static_cast<int>(n))
            ++next;
        if (first == next) {
            s += "  no events\n";
            continue;
        }
        if (!wide) {
            s += narrowTitle();
            for (std::size_t i = first; i < next; ++i)
                s += narrowLine(run, events[i]);
            continue;
        }
        // Every column, named as in the CSV header, each as wide as its widest value.
        std::vector<std::vector<FIELD>> rows;
        for (std::size_t i = first; i < next; ++i)
            rows.push_back(fieldsOf(run, events[i]));
        std::vector<std::size_t> widths;
        for (const FIELD& f : rows.front())
            widths.push_back(std::string(f.name).size());
        for (const auto& row : rows)
            for (std::size_t c = 0; c < row.size(); ++c)
                widths[c] = std::max(widths[c], row[c].value.size());
        widths[0] = std::max(widths[0], nameWidth);
        auto put = [&](std::size_t c, const std::string& value) {
            const std::size_t pad = widths[c] - std::min(widths[c], value.size());
            if (c > 0)
                s += ' ';
            if (c >= 2)  // numbers and times to the right, the name and the kind to the left
                s.append(pad, ' ');
            s += value;
            if (c < 2)
                s.append(pad, ' ');
        };
        for (std::size_t c = 0; c < rows.front().size(); ++c)
            put(c, rows.front()[c].name);
        s += "\n";
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c)
                put(c, row[c].value);
            while (s.back() == ' ')
                s.pop_back();
            s += "\n";
        }
    }
    return s;
}

std::string writeCsv(const RUNINFO& run, const std::vector<EVENT>& events)
{
    std::string s = std::string(CSV_HEADER) + "\r\n";
    for (const EVENT& e : events) {
        bool firstField = true;
        for (const FIELD& f : fieldsOf(run, e)) {
            if (!firstField)
                s += ',';
            firstField = false;
            s += csvField(f.value);
        }
        s += "\r\n";
    }
    return s;
}

std::string writeJson(const RUNINFO& run, const std::vector<EVENT>& events)
{
    std::string s = "[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        s += i ? ",\n {" : "\n {";
        bool firstField = true;
        for (const FIELD& f : fieldsOf(run, events[i])) {
            s += firstField ? "" : ", ";
            firstField = false;
            s += jsonString(f.name) + ": ";
            s += f.type == FIELD::none ? "null" : f.type == FIELD::text ? jsonString(f.value) : f.value;
        }
        s += "}";
    }
    return s + "\n]\n";
}

namespace {

// "20261224T162107Z", the RFC 5545 form of a UTC time, from the ISO form.
std::string icsTime(double jd)
{
    std::string iso = precise::isoUtc(utc(jd));  // 2026-12-24T16:21:07Z
    std::string s;
    for (char c : iso)
        if (c != '-' && c != ':')
            s += c;
    return s;
}

std::string icsText(const std::string& value)
{
    std::string s;
    for (char c : value) {
        if (c == '\\' || c == ',' || c == ';')
            s += '\\';
        s += c;
    }
    return s;
}

// Content lines longer than 75 octets are folded (CRLF and a blank), never
// inside a UTF-8 sequence.
std::string icsLine(const std::string& line)
{
    std::string s;
    std::size_t used = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
        if (used >= 74 && !continuation) {
            s += "\r\n ";
            used = 1;
        }
        s += line[i];
        ++used;
    }
    return s + "\r\n";
}

std::string uidOf(const EVENT& e)
{
    std::string name;
    for (char c : e.star)
        name += (std::isalnum(static_cast<unsigned char>(c)) != 0) ? c : '-';
    return icsTime(e.minUtc_jd) + "-" + (e.kind == Kind::primary ? "P" : "S") + "-" + name + "@minima";
}

}  // namespace

std::string writeIcs(const RUNINFO& run, const std::vector<EVENT>& events)
{
    std::string s;
    s += icsLine("BEGIN:VCALENDAR");
    s += icsLine("VERSION:2.0");
    s += icsLine("PRODID:-//Variable star suite//minima//EN");
    s += icsLine("CALSCALE:GREGORIAN");
    const std::string stamp = icsTime(run.createdUtc_jd);
    for (const EVENT& e : events) {
        const std::string star = printable(e.star);
        s += icsLine("BEGIN:VEVENT");
        s += icsLine("UID:" + uidOf(e));
        s += icsLine("DTSTAMP:" + stamp);
        s += icsLine("DTSTART:" + icsTime(e.startUtc_jd));
        s += icsLine("DTEND:" + icsTime(e.endUtc_jd));
        s += icsLine("SUMMARY:" + icsText(star + (e.kind == Kind::primary ? " primary minimum" : " secondary minimum")));
        std::string description = "Minimum " + precise::isoUtc(utc(e.minUtc_jd)) + " (" +
                                  precise::isoLocal(run.site.zone, utc(e.minUtc_jd)) + " local), altitude " +
                                  fixed(e.altMin_deg, 1) + " deg, azimuth " + fixed(e.azMin_deg, 1) +
                                  " deg; observable fraction " + fixed(e.observableFraction, 2) + "; Moon " +
                                  fixed(e.moonSep_deg, 0) + " deg away, " + fixed(100 * e.moonIllum, 0) + "% lit";
        if (e.meridianUtc_jd)
            description += "; meridian crossing " + precise::isoUtc(utc(*e.meridianUtc_jd));
        s += icsLine("DESCRIPTION:" + icsText(description));
        s += icsLine("END:VEVENT");
    }
    s += icsLine("END:VCALENDAR");
    return s;
}

}  // namespace minima
