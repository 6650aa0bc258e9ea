#include "minima/writers.h"

#include "core/units.h"
#include "minima/plan.h"
#include "precise/precise.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace minima {

const char* const CSV_HEADER =
    "star,kind,min_utc,min_local,start_utc,end_utc,alt_start_deg,alt_min_deg,alt_end_deg,az_min_deg,airmass_min,"
    "sun_alt_start_deg,sun_alt_end_deg,moon_sep_deg,moon_illum,meridian_utc,observable_fraction,light_time_s,"
    "sigma_min_s,span_start_utc,span_end_utc,baseline_fraction,flags,plan_start_utc,plan_end_utc,catalogue,also_in";

namespace {

// Puts the whole date in the first part of the two-part JD. A double near JD 2.45 million resolves
// about 40 microseconds, ample for output to the second.
precise::JulianDate utc(double jd)
{
    return {jd, 0.0};
}

// Room for a number or an instant as the rows write them: the fixed form
// of the widest float, or snprintf's cut of a wider double, and the ISO
// forms all fit.
constexpr std::size_t FIELD_ROOM = 64;

// Writes a number with a fixed count of decimals (0..3), halves rounded
// away from zero, never "-0.00", into text (FIELD_ROOM bytes); returns its
// length. Integer digits, as printf is slow for a million fields.
std::size_t putFixed(char* text, double value, int decimals)
{
    static constexpr double SCALE[] = {1, 10, 100, 1000};
    const double scaled = std::round(value * SCALE[decimals]);
    if (!(std::fabs(scaled) < 1e15)) {
        const int length = std::snprintf(text, FIELD_ROOM, "%.*f", decimals, value);
        return std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), FIELD_ROOM - 1);
    }
    // The length first, then the digits from the last back.
    long long n = static_cast<long long>(std::fabs(scaled));
    int digits = 1;  // of n, counted without a division (n < 1e15)
    for (long long power = 10; power <= n; power *= 10)
        ++digits;
    const int integerDigits = std::max(1, digits - decimals);
    const std::size_t length = (scaled < 0 ? 1 : 0) + static_cast<std::size_t>(integerDigits) +
                               (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
    char* p = text + length;
    for (int i = 0; i < decimals; ++i, n /= 10)
        *--p = static_cast<char>('0' + n % 10);
    if (decimals > 0)
        *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (scaled < 0)
        *--p = '-';
    return length;
}

void appendFixed(std::string& s, double value, int decimals)
{
    char text[FIELD_ROOM];
    s.append(text, putFixed(text, value, decimals));
}

std::string fixed(double value, int decimals)
{
    std::string s;
    appendFixed(s, value, decimals);
    return s;
}

void putTwoDigits(char* text, int value)
{
    text[0] = static_cast<char>('0' + value / 10);
    text[1] = static_cast<char>('0' + value % 10);
}

// Writes "2026-12-24" into text; returns its length. Beyond four digits of
// year (never in a run's nights) the year takes what it needs.
std::size_t putDate(char* text, int year, int month, int day)
{
    std::size_t length = 4;
    if (year < 0 || year > 9999) {
        length = static_cast<std::size_t>(std::snprintf(text, 16, "%04d", year));
    } else {
        putTwoDigits(text, year / 100);
        putTwoDigits(text + 2, year % 100);
    }
    text[length] = '-';
    putTwoDigits(text + length + 1, month);
    text[length + 3] = '-';
    putTwoDigits(text + length + 4, day);
    return length + 6;
}

// Writes "2026-12-24T16:21:07" into text; returns its length.
std::size_t putIso(char* text, const precise::CalendarTime& t)
{
    char* p = text + putDate(text, t.year, t.month, t.day);
    p[0] = 'T';
    putTwoDigits(p + 1, t.hour);
    p[3] = ':';
    putTwoDigits(p + 4, t.minute);
    p[6] = ':';
    putTwoDigits(p + 7, t.second);
    return static_cast<std::size_t>(p + 9 - text);
}

// A thread's last two answers of a function of a day, the latest first:
// the times a run writes come in order, an event's either side of a
// midnight at most.
template <class Day, class Answer>
class LASTTWO {
public:
    explicit LASTTWO(Day none) : kept_{{none, Answer{}}, {none, Answer{}}} {}
    template <class Compute>
    const Answer& of(Day day, const Compute& compute)
    {
        if (!(day == kept_[0].day)) {
            if (day == kept_[1].day) {
                std::swap(kept_[0], kept_[1]);
            } else {
                kept_[1] = kept_[0];
                kept_[0] = {day, compute(day)};
            }
        }
        return kept_[0].answer;
    }

private:
    struct KEPT {
        Day day;
        Answer answer;
    };
    KEPT kept_[2];
};

// An instant (JD UTC) rounded to the second, as the day (from 1970-01-01)
// and the second of that day (0..86399). On a day without a leap second
// that is plain arithmetic on the day and its seconds; false on a day with
// one (its TAI - UTC changes by midnight) and far outside the library's
// years: those go to the library, whose quasi-JD stretches such a day over
// 86,401 seconds.
bool plainSecond(double utc_jd, long long& day, long long& second)
{
    const double midnight = std::floor(utc_jd + 0.5) - 0.5;  // JD of 0h UTC of the day
    thread_local LASTTWO<double, bool> leapDays(std::numeric_limits<double>::quiet_NaN());
    const bool leapDay = leapDays.of(midnight, [](double m) {
        return precise::taiMinusUtc_s(utc(m + 0.25)) != precise::taiMinusUtc_s(utc(m + 1.25));
    });
    if (leapDay || !(std::fabs(utc_jd) < 1e7))
        return false;
    second = std::llround((utc_jd - midnight) * 86400.0);
    day = static_cast<long long>(midnight + 0.5) - 2440588;  // days from 1970-01-01
    if (second >= 86400) {
        second -= 86400;
        ++day;
    }
    return true;
}

// Writes the day (from 1970-01-01) as "2026-12-24" into text (24 bytes
// at least); returns its length. Each thread keeps its last two days'
// texts: a run's events come in order of time, a few hundred to a night,
// their UTC and local dates either side of a midnight.
std::size_t putDay(char* text, long long day)
{
    struct DAYTEXT {
        char text[24] = {};
        std::size_t length = 0;
    };
    thread_local LASTTWO<long long, DAYTEXT> dayTexts(std::numeric_limits<long long>::min());
    const DAYTEXT& kept = dayTexts.of(day, [](long long d) {
        const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{d}}};
        DAYTEXT t;
        t.length = putDate(t.text, static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                           static_cast<int>(static_cast<unsigned>(date.day())));
        return t;
    });
    std::memcpy(text, kept.text, sizeof kept.text);  // a fixed size, moved in a few instructions
    return kept.length;
}

// Writes "T16:21:07" for a second of the day into text; returns its length.
std::size_t putClock(char* text, long long second)
{
    text[0] = 'T';
    putTwoDigits(text + 1, static_cast<int>(second / 3600));
    text[3] = ':';
    putTwoDigits(text + 4, static_cast<int>(second / 60 % 60));
    text[6] = ':';
    putTwoDigits(text + 7, static_cast<int>(second % 60));
    return 9;
}

// Writes "2026-12-24T16:21:07Z" into text (FIELD_ROOM bytes); returns its length.
std::size_t putIsoUtc(char* text, double utc_jd)
{
    long long day = 0, second = 0;
    std::size_t length = 0;
    if (plainSecond(utc_jd, day, second)) {
        length = putDay(text, day);
        length += putClock(text + length, second);
    } else {
        length = putIso(text, precise::calendarUtc(utc(utc_jd)));
    }
    text[length] = 'Z';
    return length + 1;
}

// The zone's offset from UTC (seconds) at an instant, as precise::utcOffset_s
// gives it (0 for an unknown zone). Each thread keeps the zone and the span
// of its last offset: the events of a run fall in a few such spans, and
// finding the zone by name for every event was a sixth of the work of a
// large run.
// With `known`, whether the zone database has the zone at all.
int zoneOffset_s(const std::string& zone, date::sys_seconds at, bool* known = nullptr)
{
    struct LAST {
        std::string name;
        const date::time_zone* zone = nullptr;
        date::sys_info span{};
        bool spanKnown = false;
    };
    thread_local LAST last;
    if (known)
        *known = true;
    if (!last.zone || last.name != zone) {
        try {
            last.zone = date::locate_zone(zone);
        } catch (const std::exception&) {
            last.zone = nullptr;
            if (known)
                *known = false;
            return 0;
        }
        last.name = zone;
        last.spanKnown = false;
    }
    if (!last.spanKnown || at < last.span.begin || at >= last.span.end) {
        last.span = last.zone->get_info(at);
        last.spanKnown = true;
    }
    return static_cast<int>(last.span.offset.count());
}


// Writes "2026-12-24T19:21:07+03:00" into text (FIELD_ROOM bytes); returns
// its length. The UTC form to the second moved by the zone's offset at that
// instant, in whole seconds (the offset added to the JD first would round
// some half seconds the other way); within a leap second, or undated, the
// library's own (slower) form, which the zone database gives.
std::size_t putIsoLocal(char* text, const std::string& zone, double utc_jd)
{
    constexpr long long DAY_S = 86400;
    long long day = 0, second = 0;
    if (!plainSecond(utc_jd, day, second)) {
        const precise::CalendarTime t = precise::calendarUtc(utc(utc_jd));
        if (t.second == 60 || t.month == 0) {
            const std::string iso = precise::isoLocal(zone, utc(utc_jd));
            const std::size_t length = std::min(iso.size(), FIELD_ROOM);
            std::memcpy(text, iso.data(), length);
            return length;
        }
        day = date::sys_days{date::year{t.year} / t.month / t.day}.time_since_epoch().count();
        second = t.hour * 3600 + t.minute * 60 + t.second;
    }
    const int offset_s = zoneOffset_s(zone, date::sys_seconds{std::chrono::seconds{day * DAY_S + second}});
    const long long local = day * DAY_S + second + offset_s;
    const long long localDay = local >= 0 ? local / DAY_S : -((-local + DAY_S - 1) / DAY_S);
    std::size_t length = putDay(text, localDay);
    length += putClock(text + length, local - localDay * DAY_S);
    const int minutes = std::abs(offset_s) / 60;
    text[length] = offset_s < 0 ? '-' : '+';
    putTwoDigits(text + length + 1, minutes / 60);
    text[length + 3] = ':';
    putTwoDigits(text + length + 4, minutes % 60);
    return length + 6;
}

}  // namespace

std::string isoUtcText(double utc_jd)
{
    char text[FIELD_ROOM];
    return std::string(text, putIsoUtc(text, utc_jd));
}

std::string isoLocalText(const std::string& zone, double utc_jd)
{
    char text[FIELD_ROOM];
    return std::string(text, putIsoLocal(text, zone, utc_jd));
}

// The UTC minute moved by the zone's offset at it. The library's own way (a calendar, a zone found by name and a
// formatted stream for every time) was most of the writing of the text and
// kept it from scaling with the threads; it stays for a zone under TZDIR
// (read by the C library), an unknown zone and instants far from any run.
std::string localHhmmText(const std::string& zone, double utc_jd)
{
    constexpr long long DAY_S = 86400;
    const char* tzdir = std::getenv("TZDIR");
    bool known = false;
    if (utc_jd > 0 && utc_jd < 1e7 && !(tzdir && *tzdir)) {
        const double unix_s = ((utc_jd - core::UNIX_EPOCH_JD) + 0.0) * core::SECONDS_PER_DAY;
        const long long minute_s = static_cast<long long>(std::floor(unix_s / 60.0 + 0.5)) * 60;
        const int offset_s = zoneOffset_s(zone, date::sys_seconds{std::chrono::seconds{minute_s}}, &known);
        if (known) {
            const long long local = minute_s + offset_s;
            const long long ofDay = local - (local >= 0 ? local / DAY_S : -((-local + DAY_S - 1) / DAY_S)) * DAY_S;
            char text[5];
            putTwoDigits(text, static_cast<int>(ofDay / 3600));
            text[2] = ':';
            putTwoDigits(text + 3, static_cast<int>(ofDay / 60 % 60));
            return std::string(text, sizeof text);
        }
    }
    return precise::localHhmm(zone, utc(utc_jd));
}

namespace {

// The event's flags as words, blank between: "flip" when a German mount
// turns over within the span, "uncertain" when the minimum's sigma exceeds
// an hour, "unpredictable" when its window reaches half a period.
// Written into text (FIELD_ROOM bytes); returns the length.
std::size_t putFlags(char* text, const EVENT& e)
{
    std::size_t length = 0;
    auto add = [&](std::string_view word) {
        if (length > 0)
            text[length++] = ' ';
        std::memcpy(text + length, word.data(), word.size());
        length += word.size();
    };
    if (e.flip)
        add("flip");
    if (e.uncertain)
        add("uncertain");
    if (e.unpredictable)
        add("unpredictable");
    return length;
}

std::string flagsText(const EVENT& e)
{
    char text[FIELD_ROOM];
    return std::string(text, putFlags(text, e));
}

// A catalogue's name as the run names it, after the names before it with "; ".
void appendCatalogueName(std::string& names, const RUNINFO& run, std::size_t catalogue)
{
    if (catalogue >= run.catalogues.size())
        return;
    if (!names.empty())
        names += "; ";
    names += run.catalogues[catalogue];
}

// One output field.
struct FIELD {
    const char* name;
    // text: quoted in JSON, and where it needs it in CSV; word (a time, the
    // kind, the flags): quoted in JSON, never needing it in CSV; number: bare;
    // none: empty (null in JSON).
    enum TYPE { text, word, number, none } type;
    std::string value;
};

// The text of a chunk of rows. A number or a time is written in place
// (room asked for first, the end it reached committed), where a
// std::string would take each through a copy of its own.
class ROWTEXT {
public:
    char* room(std::size_t bytes)
    {
        if (used_ + bytes > buffer_.size())
            buffer_.resize(std::max(2 * buffer_.size(), used_ + bytes));
        return buffer_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    ROWTEXT& operator+=(std::string_view text)
    {
        if (text.empty())
            return *this;  // an empty view may hold no pointer, which memcpy must not be given
        char* at = room(text.size());
        std::memcpy(at, text.data(), text.size());
        used_ += text.size();
        return *this;
    }
    ROWTEXT& operator+=(char c)
    {
        *room(1) = c;
        ++used_;
        return *this;
    }
    // count blanks
    void pad(std::size_t count)
    {
        std::memset(room(count), ' ', count);
        used_ += count;
    }
    // Drops the bytes c at the end, back to the position from at most.
    void dropTrailing(char c, std::size_t from)
    {
        while (used_ > from && buffer_[used_ - 1] == c)
            --used_;
    }
    std::string_view view() const { return {buffer_.data(), used_}; }
    void clear() { used_ = 0; }

private:
    std::string buffer_;  // the room made so far, used_ bytes of it written
    std::size_t used_ = 0;
};

// Hands each field of an event, in the order of the CSV header, to the
// sink: a word or a number it writes where sink.value(name, type) says (at
// most FIELD_ROOM bytes), then tells sink.written(type, end); a text (in
// scratch) or an empty field goes to sink.text(name, type, value).
template <class Sink>
void visitFields(const RUNINFO& run, const EVENT& e, std::string& scratch, Sink& sink)
{
    auto time = [&](const char* name, double jd) {
        char* at = sink.value(name, FIELD::word);
        sink.written(FIELD::word, at + putIsoUtc(at, jd));
    };
    auto number = [&](const char* name, double v, int decimals) {
        if (!std::isfinite(v))
            return sink.text(name, FIELD::none, {});
        char* at = sink.value(name, FIELD::number);
        sink.written(FIELD::number, at + putFixed(at, v, decimals));
    };
    scratch.clear();
    appendPrintable(scratch, e.star->name());
    sink.text("star", FIELD::text, scratch);
    char* at = sink.value("kind", FIELD::word);
    *at = e.kind == Kind::primary ? 'P' : 'S';
    sink.written(FIELD::word, at + 1);
    time("min_utc", e.minUtc_jd);
    at = sink.value("min_local", FIELD::word);
    sink.written(FIELD::word, at + putIsoLocal(at, run.site.zone, e.minUtc_jd));
    time("start_utc", e.startUtc_jd);
    time("end_utc", e.endUtc_jd);
    number("alt_start_deg", e.altStart_deg, 2);
    number("alt_min_deg", e.altMin_deg, 2);
    number("alt_end_deg", e.altEnd_deg, 2);
    number("az_min_deg", e.azMin_deg, 2);
    number("airmass_min", e.airmassMin ? *e.airmassMin : std::numeric_limits<double>::quiet_NaN(), 3);
    number("sun_alt_start_deg", e.sunAltStart_deg, 2);
    number("sun_alt_end_deg", e.sunAltEnd_deg, 2);
    number("moon_sep_deg", e.moonSep_deg, 2);
    number("moon_illum", e.moonIllum, 3);
    if (e.meridianUtc_jd)
        time("meridian_utc", *e.meridianUtc_jd);
    else
        sink.text("meridian_utc", FIELD::none, {});
    number("observable_fraction", e.observableFraction, 3);
    number("light_time_s", e.lightTime_s, 3);
    number("sigma_min_s", e.sigma_s ? *e.sigma_s : std::numeric_limits<double>::quiet_NaN(), 1);
    time("span_start_utc", e.spanStartUtc_jd);
    time("span_end_utc", e.spanEndUtc_jd);
    number("baseline_fraction", e.baselineFraction ? *e.baselineFraction : std::numeric_limits<double>::quiet_NaN(), 3);
    at = sink.value("flags", FIELD::word);
    sink.written(FIELD::word, at + putFlags(at, e));
    if (run.settings.plan) {
        time("plan_start_utc", e.planStartUtc_jd);
        time("plan_end_utc", e.planEndUtc_jd);
    } else {
        sink.text("plan_start_utc", FIELD::none, {});
        sink.text("plan_end_utc", FIELD::none, {});
    }
    const DUPLICATE* duplicate = e.duplicate > 0 && e.duplicate <= run.duplicates.size()
                                     ? &run.duplicates[e.duplicate - 1] : nullptr;
    scratch.clear();
    appendCatalogueName(scratch, run, catalogueOf(e.order));
    if (duplicate)
        for (std::uint32_t c : duplicate->sameIn)
            appendCatalogueName(scratch, run, c);
    sink.text("catalogue", scratch.empty() ? FIELD::none : FIELD::text, scratch);
    scratch.clear();
    if (duplicate)
        for (std::uint32_t c : duplicate->otherIn)
            appendCatalogueName(scratch, run, c);
    sink.text("also_in", scratch.empty() ? FIELD::none : FIELD::text, scratch);
}

std::vector<FIELD> fieldsOf(const RUNINFO& run, const EVENT& e)
{
    // Each field's text kept as a string of its own.
    struct FIELDLIST {
        std::vector<FIELD> fields;
        char room[FIELD_ROOM];
        const char* name = nullptr;
        char* value(const char* n, FIELD::TYPE)
        {
            name = n;
            return room;
        }
        void written(FIELD::TYPE type, const char* end)
        {
            fields.push_back({name, type, std::string(room, static_cast<std::size_t>(end - room))});
        }
        void text(const char* n, FIELD::TYPE type, std::string_view v) { fields.push_back({n, type, std::string(v)}); }
    } list;
    std::string scratch;
    visitFields(run, e, scratch, list);
    return std::move(list.fields);
}

template <class Text>
void appendCsvField(Text& s, std::string_view value)
{
    // One pass over the few bytes of a field: find_first_of would scan it once per byte sought.
    const bool special =
        std::any_of(value.begin(), value.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (!special && (value.empty() || (value.front() != ' ' && value.back() != ' '))) {
        s += value;
        return;
    }
    s += '"';
    for (char c : value) {
        if (c == '"')
            s += '"';
        s += c;
    }
    s += '"';
}

template <class Text>
void appendJsonString(Text& s, std::string_view value)
{
    s += '"';
    for (char c : value) {
        if (c == '"' || c == '\\')
            s += '\\';
        s += c;
    }
    s += '"';
}

const char* kindWords(KindFilter kind)
{
    switch (kind) {
    case KindFilter::primary: return "primary minima";
    case KindFilter::secondary: return "secondary minima";
    case KindFilter::transit: return "transits";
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

// A change of the zone's offset from UTC: when (JD UTC) and the offsets
// before and after it, seconds.
struct CLOCKCHANGE {
    double utc_jd = 0;
    int before_s = 0, after_s = 0;
    // Whether the local clock shows the time of an instant twice: it lies
    // in the hour (or so) before or after a change that sets clocks back.
    bool repeats(double utc_jd_) const
    {
        const double back_days = (before_s - after_s) / core::SECONDS_PER_DAY;
        return back_days > 0 && utc_jd_ >= utc_jd - back_days && utc_jd_ < utc_jd + back_days;
    }
};

// The first change of the zone's offset within from..to (JD UTC), if any.
std::optional<CLOCKCHANGE> clockChangeWithin(const std::string& zone, double from_jd, double to_jd)
{
    const date::time_zone* z = nullptr;
    try {
        z = date::locate_zone(zone);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto seconds = [](double jd) {
        return date::sys_seconds{std::chrono::seconds{std::llround((jd - core::UNIX_EPOCH_JD) * core::SECONDS_PER_DAY)}};
    };
    const date::sys_info span = z->get_info(seconds(from_jd));
    if (!(span.end < seconds(to_jd)))
        return std::nullopt;
    CLOCKCHANGE change;
    change.utc_jd = core::UNIX_EPOCH_JD + static_cast<double>(span.end.time_since_epoch().count()) / core::SECONDS_PER_DAY;
    change.before_s = static_cast<int>(span.offset.count());
    change.after_s = static_cast<int>(z->get_info(span.end).offset.count());
    return change;
}

// "+03:00": an offset from UTC, seconds.
std::string offsetText(int offset_s)
{
    char text[16];
    const int minutes = std::abs(offset_s) / 60;
    std::snprintf(text, sizeof text, "%c%02d:%02d", offset_s < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

// The clock change within a night (local noon to noon), if any.
std::optional<CLOCKCHANGE> clockChangeOf(const RUNINFO& run, const NIGHT& n)
{
    const double noon = localNoonUtc_jd(run.site.zone, n.year, n.month, n.day);
    return clockChangeWithin(run.site.zone, noon, noon + 1);
}

std::string nightLine(const RUNINFO& run, const NIGHT& n)
{
    std::string s = "Night of " + dateText(n.year, n.month, n.day) + ": ";
    if (n.sunStaysUp)
        return s + "the Sun does not set";
    if (!n.sunsetUtc_jd)
        s += "the Sun does not rise (noon to noon)";
    else
        s += "sunset " + precise::localHhmm(run.site.zone, utc(*n.sunsetUtc_jd)) + ", sunrise " +
             precise::localHhmm(run.site.zone, utc(*n.sunriseUtc_jd));
    if (const auto change = clockChangeOf(run, n)) {
        // The wall-clock times either side of the change, each with its offset.
        const int before_s = change->before_s, after_s = change->after_s;
        const std::string at = precise::localHhmm("UTC", utc(change->utc_jd + before_s / core::SECONDS_PER_DAY));
        const std::string then = precise::localHhmm("UTC", utc(change->utc_jd + after_s / core::SECONDS_PER_DAY));
        s += "\nClock change: " + at + " " + offsetText(before_s) + " becomes " + then + " " + offsetText(after_s);
        if (after_s < before_s)
            s += " (" + then + "-" + at + " comes twice)";
    }
    if (n.darkUtc_jd && n.darkUtc_jd->empty()) {
        char line[96];
        std::snprintf(line, sizeof line, "\nNever dark enough: the Sun stays above %.1f deg all night",
                      run.settings.sunLimit_deg);
        s += line;
    }
    return s;
}

// Below an event's line, in a night whose clocks go back: its times that
// fall in the repeated hour, each with its offset from UTC. Empty otherwise.
std::string repeatedHourLine(const RUNINFO& run, const EVENT& e, const std::optional<CLOCKCHANGE>& change)
{
    if (!change || change->after_s >= change->before_s)
        return "";
    std::string times;
    auto add = [&](const char* what, double utc_jd) {
        if (!change->repeats(utc_jd))
            return;
        const int offset_s = utc_jd < change->utc_jd ? change->before_s : change->after_s;
        times += (times.empty() ? "" : ", ") + std::string(what) + " " + precise::localHhmm(run.site.zone, utc(utc_jd)) +
                 offsetText(offset_s);
    };
    add("min", e.minUtc_jd);
    add("start", e.startUtc_jd);
    add("end", e.endUtc_jd);
    if (e.meridianUtc_jd)
        add("meridian", *e.meridianUtc_jd);
    return times.empty() ? "" : "  in the repeated hour: " + times + "\n";
}

// The settings beyond the defaults, one line each; none when all are the defaults.
std::string settingsLines(const SETTINGS& settings)
{
    std::string s;
    char line[256];
    if (settings.baseline_min > 0) {
        std::snprintf(line, sizeof line, "Baseline: %.0f min before first and after last contact, in the span\n",
                      settings.baseline_min);
        s += line;
    }
    if (settings.hourAngles) {
        std::snprintf(line, sizeof line, "Mount: hour angles %.2f h east to %.2f h west; flip marks a meridian crossing\n",
                      settings.hourAngles->east_hours, settings.hourAngles->west_hours);
        s += line;
    }
    std::string filters;
    auto add = [&](const std::string& text) { filters += (filters.empty() ? "" : ", ") + text; };
    if (settings.minFraction > 0)
        add("observable share at least " + fixed(settings.minFraction, 2));
    if (settings.maxAirmass)
        add("air mass at most " + fixed(*settings.maxAirmass, 2));
    if (settings.minMoonSep_deg)
        add("Moon at least " + fixed(*settings.minMoonSep_deg, 1) + " deg away");
    if (!settings.namePattern.empty())
        add("names like \"" + printable(settings.namePattern) + "\"");
    if (!filters.empty())
        s += "Filters: " + filters + "\n";
    if (settings.plan) {
        std::snprintf(line, sizeof line,
                      "Planned: per night, the spans apart by %.0f min with the most observable time\n",
                      settings.slew_min);
        s += line;
    }
    return s;
}

// A star listed from several catalogues because their elements differ: its
// text rows end its name with this mark, and the header says why.
constexpr char DUPLICATE_MARK = '*';

bool listedWithOtherElements(const RUNINFO& run, const EVENT& e)
{
    return e.duplicate > 0 && e.duplicate <= run.duplicates.size() && !run.duplicates[e.duplicate - 1].otherIn.empty();
}

std::string textHeader(const RUNINFO& run, const EVENTS& events)
{
    const std::size_t count = events.size();
    char line[512];
    std::string s;
    const files::SiteSpec& site = run.site;
    s += "Site: " + printable(site.name) + "\n";
    std::snprintf(line, sizeof line, "At %.4f %c, %.4f %c, %.0f m; zone %s\n",
                  std::fabs(site.latitude_deg), site.latitude_deg < 0 ? 'S' : 'N', std::fabs(site.longitude_deg),
                  site.longitude_deg < 0 ? 'W' : 'E', site.elevation_m, printable(site.zone).c_str());
    s += line;
    const NIGHT& first = run.nights.front();
    const NIGHT& last = run.nights.back();
    s += "Nights: " + std::to_string(run.nights.size()) + (run.nights.size() == 1 ? " night" : " nights") +
         ", evenings " + dateText(first.year, first.month, first.day) + " to " +
         dateText(last.year, last.month, last.day) + "; epochs " +
         (run.tablesOnOwnScales ? "each table's own, two-line " : "") + epochWords(run.settings.epochs) + "\n";
    std::snprintf(line, sizeof line, "Limits: Sun at or below %.1f deg, star at least %.1f deg high%s\n",
                  run.settings.sunLimit_deg, run.settings.minAltitude_deg, site.horizon.empty() ? "" : " and over the skyline");
    s += line;
    s += std::string("Listed: ") + kindWords(run.settings.kind) +
         (run.settings.whole ? " observable from first to last contact\n" : " observable at the minimum\n");
    s += settingsLines(run.settings);
    if (std::any_of(events.begin(), events.end(), [&](const EVENT& e) { return listedWithOtherElements(run, e); }))
        s += std::string(1, DUPLICATE_MARK) + " a star other catalogues give with other elements, listed from each\n";
    s += std::to_string(count) + (count == 1 ? " event" : " events") + "; times are local (" + printable(site.zone) +
         ")\n";
    return s;
}

std::string airmassText(const std::optional<float>& airmass)
{
    if (!airmass)
        return "";
    // Dropping a decimal from 10 upwards keeps the text within its five columns: 1.234 gives 1.23
    // and 12.34 gives 12.3. Even 9.996, which still takes two decimals, gives 10.00 and fits.
    return fixed(*airmass, *airmass < 10 ? 2 : 1);
}

constexpr int TEXT_NAME_WIDTH = 14;  // characters of the star's name in the 80-column line

// A printable text cut to `width` characters (UTF-8 sequences kept whole)
// and padded with blanks to that many, so that the columns after it hold.
std::string fittedText(const std::string& text, int width)
{
    std::string s;
    int characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < width; ++characters) {
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        s.append(text, i, length);
        i += length;
    }
    s.append(static_cast<std::size_t>(width - characters), ' ');
    return s;
}

// The flags in the narrow text's last two columns: F flip, U uncertain, !
// unpredictable (which is uncertain too, and said instead).
std::string flagLetters(const EVENT& e)
{
    std::string s;
    if (e.flip)
        s += 'F';
    if (e.unpredictable)
        s += '!';
    else if (e.uncertain)
        s += 'U';
    return s;
}

std::string narrowLine(const RUNINFO& run, const EVENT& e, const std::optional<CLOCKCHANGE>& change)
{
    const std::string& zone = run.site.zone;
    std::string name = fittedText(printable(e.star->name()), TEXT_NAME_WIDTH);
    if (listedWithOtherElements(run, e)) {
        // The mark right after the name, cut a character shorter for it.
        name = fittedText(printable(e.star->name()), TEXT_NAME_WIDTH - 1);
        name.erase(name.find_last_not_of(' ') + 1);
        name = fittedText(name + DUPLICATE_MARK, TEXT_NAME_WIDTH);
    }    char line[256];
    std::snprintf(line, sizeof line, "%s %c %5s %5s %5s %3.0f %3.0f %3.0f %3.0f %5s %3.0f %4.2f %4.2f %5s %s",
                  name.c_str(), e.kind == Kind::primary ? 'P' : 'S',
                  localHhmmText(zone, e.minUtc_jd).c_str(), localHhmmText(zone, e.startUtc_jd).c_str(),
                  localHhmmText(zone, e.endUtc_jd).c_str(), e.altStart_deg, e.altMin_deg, e.altEnd_deg,
                  e.azMin_deg, airmassText(e.airmassMin).c_str(), e.moonSep_deg, e.moonIllum, e.observableFraction,
                  e.meridianUtc_jd ? localHhmmText(zone, *e.meridianUtc_jd).c_str() : "",
                  flagLetters(e).c_str());
    std::string s = line;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s + "\n" + repeatedHourLine(run, e, change);
}

// The night's plan, a schedule: each span (baseline included, cut to the
// night) from its start to its end in local time, and what it holds.
constexpr const char* PLAN_FORMAT = "%5s %5s %s %1s %5s %3s %5s %4s %4s %4s %s";

std::string planTitle()
{
    char rows[2][256];
    std::snprintf(rows[0], sizeof rows[0], PLAN_FORMAT, "from", "to", fittedText("", TEXT_NAME_WIDTH).c_str(), "", "min",
                  "alt", "air", "obs", "base", "moon", "");
    std::snprintf(rows[1], sizeof rows[1], PLAN_FORMAT, "local", "local", fittedText("Star", TEXT_NAME_WIDTH).c_str(), "K",
                  "local", "min", "mass", "frac", "frac", "deg", "flags");
    std::string s = std::string(rows[0]) + "\n" + rows[1] + "\n";
    while (s.find(" \n") != std::string::npos)
        s.erase(s.find(" \n"), 1);
    return s;
}

std::string planLine(const RUNINFO& run, const EVENT& e)
{
    const std::string& zone = run.site.zone;
    char line[256];
    std::snprintf(line, sizeof line, PLAN_FORMAT, localHhmmText(zone, e.planStartUtc_jd).c_str(),
                  localHhmmText(zone, e.planEndUtc_jd).c_str(),
                  fittedText(printable(e.star->name()), TEXT_NAME_WIDTH).c_str(), e.kind == Kind::primary ? "P" : "S",
                  localHhmmText(zone, e.minUtc_jd).c_str(), fixed(e.altMin_deg, 0).c_str(),
                  airmassText(e.airmassMin).c_str(), fixed(e.observableFraction, 2).c_str(),
                  e.baselineFraction ? fixed(*e.baselineFraction, 2).c_str() : "", fixed(e.moonSep_deg, 0).c_str(),
                  flagsText(e).c_str());
    std::string s = line;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s + "\n";
}

std::string planSummary(const EVENTS& events, std::size_t first, std::size_t last)
{
    double observable_days = 0, weighted_days = 0;
    for (std::size_t i = first; i < last; ++i) {
        observable_days += events[i].planObservable_days;
        weighted_days += planWeight_days(events[i]);
    }
    char line[160];
    std::snprintf(line, sizeof line, "Plan: %zu %s, %.1f h observable (%.1f h weighted by priority)\n", last - first,
                  last - first == 1 ? "event" : "events", observable_days * 24, weighted_days * 24);
    return line;
}

// Two title rows over the narrow columns, aligned by the same widths.
std::string narrowTitle()
{
    char rows[2][256];
    const char* const top[] = {"", "", "min", "start", "end", "alt", "alt", "alt", "az", "air", "moon", "moon", "obs", "meri-", ""};
    const char* const bottom[] = {"Star", "K", "local", "local", "local", "st", "min", "end", "min", "mass", "deg", "lit", "frac", "dian", "fl"};
    const char* const* names[] = {top, bottom};
    for (int r = 0; r < 2; ++r) {
        const char* const* n = names[r];
        std::snprintf(rows[r], sizeof rows[r], "%-*s %1s %5s %5s %5s %3s %3s %3s %3s %5s %3s %4s %4s %5s %s",
                      TEXT_NAME_WIDTH, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12],
                      n[13], n[14]);
    }
    std::string title = rows[0];
    while (!title.empty() && title.back() == ' ')
        title.pop_back();
    return title + "\n" + rows[1] + "\n";
}

}  // namespace

std::string printable(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    appendPrintable(s, text);
    return s;
}

void appendPrintable(std::string& s, std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // A run of printable ASCII, the whole of most names, in one piece.
        std::size_t plain = i;
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 32 &&
               static_cast<unsigned char>(text[plain]) < 127)
            ++plain;
        if (plain > i) {
            s.append(text, i, plain - i);
            i = plain;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            s += '?';  // a control byte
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
}

namespace {

// "20261224T162107Z", the RFC 5545 form of a UTC time, from the ISO form.
std::string icsTime(double jd)
{
    std::string iso = isoUtcText(jd);  // 2026-12-24T16:21:07Z
    std::string s;
    for (char c : iso)
        if (c != '-' && c != ':')
            s += c;
    return s;
}

std::string icsText(const std::string& value)
{
    std::string s;
    s.reserve(value.size() + 8);
    std::size_t from = 0;  // the text since the last escaped character, appended in one piece
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' || c == ',' || c == ';') {
            s.append(value, from, i - from);
            s += '\\';
            from = i;
        }
    }
    s.append(value, from, std::string::npos);
    return s;
}

// Content lines longer than 75 octets are folded (CRLF and a blank), never
// inside a UTF-8 sequence.
std::string icsLine(const std::string& line)
{
    constexpr std::size_t OCTETS = 74;  // of a folded line before its CRLF, the blank of a continuation included
    std::string s;
    s.reserve(line.size() + 3 * (line.size() / (OCTETS - 1)) + 2);
    std::size_t used = 0;  // octets on the current folded line
    for (std::size_t i = 0; i < line.size();) {
        // Up to the line's last octet, and on to the end of a UTF-8 sequence begun there.
        std::size_t end = std::min(line.size(), i + (used < OCTETS ? OCTETS - used : 0));
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            ++end;
        if (end == i) {
            s += "\r\n ";
            used = 1;
            continue;
        }
        s.append(line, i, end - i);
        used += end - i;
        i = end;
    }
    s += "\r\n";
    return s;
}

// Every byte but the unreserved characters of RFC 3986 as %XX, so that
// names in any script stay apart (no two names give one text).
std::string percentEncoded(std::string_view text)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string s;
    for (char c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (std::isalnum(b) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            s += c;
        } else {
            s += '%';
            s += HEX[b >> 4];
            s += HEX[b & 15];
        }
    }
    return s;
}

// A calendar event's UID, the same in every run that lists the event: the
// catalogue (its file's name; the path as given when two of the run's
// catalogues share a name), the star, the kind and the cycle number.
std::string uidOf(const RUNINFO& run, const EVENT& e)
{
    std::string catalogue;
    const std::size_t c = catalogueOf(e.order);
    if (c < run.catalogues.size()) {
        auto fileName = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
        catalogue = fileName(run.catalogues[c]);
        for (std::size_t k = 0; k < run.catalogues.size(); ++k)
            if (k != c && fileName(run.catalogues[k]) == catalogue)
                catalogue = run.catalogues[c];
    }
    return percentEncoded(catalogue) + "/" + percentEncoded(e.star->name()) + "/" + (e.kind == Kind::primary ? "P" : "S") +
           std::to_string(e.cycle) + "@minima";
}

void appendCsvRow(ROWTEXT& out, const RUNINFO& run, const EVENT& e, std::string& scratch)
{
    struct CSVROW {
        ROWTEXT& out;
        bool first = true;
        char* value(const char*, FIELD::TYPE)
        {
            char* at = out.room(1 + FIELD_ROOM);
            if (!first)
                *at++ = ',';
            first = false;
            return at;
        }
        void written(FIELD::TYPE, const char* end) { out.commit(end); }
        void text(const char*, FIELD::TYPE type, std::string_view v)
        {
            if (!first)
                out += ',';
            first = false;
            if (type == FIELD::text)
                appendCsvField(out, v);
        }
    } row{out};
    visitFields(run, e, scratch, row);
    out += "\r\n";
}

void appendJsonObject(ROWTEXT& out, const RUNINFO& run, const EVENT& e, bool first, std::string& scratch)
{
    out += first ? "\n  {" : ",\n  {";
    struct JSONOBJECT {
        ROWTEXT& out;
        bool first = true;
        void name(const char* n)
        {
            out += first ? "\"" : ", \"";
            first = false;
            out += n;
            out += "\": ";
        }
        char* value(const char* n, FIELD::TYPE type)
        {
            name(n);
            char* at = out.room(FIELD_ROOM + 2);
            if (type == FIELD::word)
                *at++ = '"';
            return at;
        }
        void written(FIELD::TYPE type, char* end)
        {
            if (type == FIELD::word)
                *end++ = '"';
            out.commit(end);
        }
        void text(const char* n, FIELD::TYPE type, std::string_view v)
        {
            name(n);
            if (type == FIELD::none)
                out += "null";
            else
                appendJsonString(out, v);
        }
    } object{out};
    visitFields(run, e, scratch, object);
    out += '}';
}

// The run as JSON, up to the opening of its events' array: what was asked
// for and where, so that the events can be read without the command line.
std::string jsonRunOpening(const RUNINFO& run)
{
    std::string s = "{\n \"version\": ";
    appendJsonString(s, run.version);
    const files::SiteSpec& site = run.site;
    s += ",\n \"site\": {\"name\": ";
    appendJsonString(s, printable(site.name));
    s += ", \"latitude_deg\": " + fixed(site.latitude_deg, 3) + ", \"longitude_deg\": " + fixed(site.longitude_deg, 3) +
         ", \"elevation_m\": " + fixed(site.elevation_m, 0) + ", \"zone\": ";
    appendJsonString(s, printable(site.zone));
    s += ", \"horizon\": [";
    for (std::size_t i = 0; i < site.horizon.size(); ++i)
        s += (i ? ", [" : "[") + fixed(site.horizon[i].azimuth_deg, 2) + ", " + fixed(site.horizon[i].altitude_deg, 2) + "]";
    s += "]},\n \"epochs\": ";
    appendJsonString(s, run.settings.epochs == EpochScale::bjdTdb ? "bjd-tdb"
                        : run.settings.epochs == EpochScale::jdUtc ? "jd-utc"
                                                                   : "hjd-utc");
    const SETTINGS& l = run.settings;
    auto optional = [](const std::optional<double>& v, int decimals) { return v ? fixed(*v, decimals) : std::string("null"); };
    s += ",\n \"limits\": {\"sun_deg\": " + fixed(l.sunLimit_deg, 2) + ", \"min_alt_deg\": " +
         fixed(l.minAltitude_deg, 2) + ", \"whole\": " + (l.whole ? "true" : "false") + ", \"kind\": \"" +
         (l.kind == KindFilter::primary     ? "primary"
          : l.kind == KindFilter::secondary ? "secondary"
          : l.kind == KindFilter::transit   ? "transit"
                                            : "both") +
         "\", \"baseline_min\": " + fixed(l.baseline_min, 1) + ", \"ha_limits_h\": " +
         (l.hourAngles ? "[" + fixed(l.hourAngles->east_hours, 2) + ", " + fixed(l.hourAngles->west_hours, 2) + "]"
                       : std::string("null")) +
         ", \"min_fraction\": " + fixed(l.minFraction, 3) + ", \"max_airmass\": " + optional(l.maxAirmass, 2) +
         ", \"min_moon_sep_deg\": " + optional(l.minMoonSep_deg, 1) + ", \"name\": ";
    if (l.namePattern.empty())
        s += "null";
    else
        appendJsonString(s, printable(l.namePattern));
    s += std::string(", \"plan\": ") + (l.plan ? "true" : "false") + ", \"slew_min\": " + fixed(l.slew_min, 1) + "},\n";
    s += " \"catalogues\": [";
    for (std::size_t i = 0; i < run.catalogues.size(); ++i) {
        s += i ? ", " : "";
        appendJsonString(s, printable(run.catalogues[i]));
    }
    s += "],\n \"nights\": [";
    for (std::size_t n = 0; n < run.nights.size(); ++n) {
        const NIGHT& night = run.nights[n];
        s += n ? ",\n  {" : "\n  {";
        s += "\"evening\": \"" + dateText(night.year, night.month, night.day) + "\", \"sunset_utc\": ";
        s += night.sunsetUtc_jd ? "\"" + isoUtcText(*night.sunsetUtc_jd) + "\"" : std::string("null");
        s += ", \"sunrise_utc\": ";
        s += night.sunriseUtc_jd ? "\"" + isoUtcText(*night.sunriseUtc_jd) + "\"" : std::string("null");
        s += std::string(", \"sun_stays_up\": ") + (night.sunStaysUp ? "true" : "false") + ", \"dark_utc\": [";
        const auto dark = night.darkUtc_jd.value_or(std::vector<std::pair<double, double>>{});
        for (std::size_t d = 0; d < dark.size(); ++d)
            s += (d ? ", [\"" : "[\"") + isoUtcText(dark[d].first) + "\", \"" + isoUtcText(dark[d].second) + "\"]";
        s += "]}";
    }
    s += "\n ],\n \"events\": [";
    return s;
}

std::string icsEvent(const RUNINFO& run, const EVENT& e, const std::string& stamp)
{
    std::string s;
    const std::string star = printable(e.star->name());
    s += icsLine("BEGIN:VEVENT");
    s += icsLine("UID:" + uidOf(run, e));
    s += icsLine("DTSTAMP:" + stamp);
    // A plan's calendar holds the observing spans, baseline included, cut to the night.
    s += icsLine("DTSTART:" + icsTime(run.settings.plan ? e.planStartUtc_jd : e.startUtc_jd));
    s += icsLine("DTEND:" + icsTime(run.settings.plan ? e.planEndUtc_jd : e.endUtc_jd));
    s += icsLine("SUMMARY:" + icsText(star + (e.kind == Kind::primary ? " primary minimum" : " secondary minimum")));
    // The times are UTC (their Z says so); the description says it in words too.
    std::string description = "Times in UTC; the site's zone is " + printable(run.site.zone) + ". Minimum " +
                              isoUtcText(e.minUtc_jd) + " (" +
                              isoLocalText(run.site.zone, e.minUtc_jd) + " local), altitude " +
                              fixed(e.altMin_deg, 1) + " deg, azimuth " + fixed(e.azMin_deg, 1) +
                              " deg; observable fraction " + fixed(e.observableFraction, 2) + "; Moon " +
                              fixed(e.moonSep_deg, 0) + " deg away, " + fixed(100 * e.moonIllum, 0) + "% lit";
    if (e.meridianUtc_jd)
        description += "; meridian crossing " + isoUtcText(*e.meridianUtc_jd);
    s += icsLine("DESCRIPTION:" + icsText(description));
    s += icsLine("END:VEVENT");
    return s;
}

// Thrown by a delivery whose text could not be handed on, to end the run.
struct EMITFAILED {};

// Formats events[first..last) one row each on the pool's threads, a chunk
// of rows at a time, and hands the chunks on in order; only the chunks of
// the pool's window are held at once.
template <class Row>
bool emitRows(const EVENTS& events, std::size_t first, std::size_t last, core::WorkerPool& pool, const Row& row,
              const EMIT& emit)
{
    // Events formatted by one thread in one go: a chunk of rows is some
    // 100 KB of text, and two chunks per thread and two more wait at most
    // (all the events are held meanwhile). The calling thread formats chunks
    // too while it waits to hand on the next, and the others go on only
    // within the window: one chunk per thread in it, of twice the rows, let
    // them stand idle behind it (15 threads wrote in 14 ms, not 9).
    constexpr std::size_t CHUNK = 256;
    const std::size_t ahead = 2 * static_cast<std::size_t>(pool.threads()) + 2;
    std::vector<ROWTEXT> chunks(ahead);
    try {
        pool.inOrder(
            (last - first + CHUNK - 1) / CHUNK, ahead,
            [&](std::size_t c) {
                // Built in a string of the thread's own and moved to its slot
                // when done: the slots lie side by side, two to a cache line,
                // and rows appended to a slot itself made the cores fight over
                // those lines (the writing on 15 threads was only 2.8 times
                // that on one).
                ROWTEXT out = std::move(chunks[c % ahead]);
                out.clear();
                std::string scratch;
                const std::size_t from = first + c * CHUNK, to = std::min(last, from + CHUNK);
                for (std::size_t i = from; i < to; ++i)
                    row(out, events[i], i, scratch);
                chunks[c % ahead] = std::move(out);
            },
            [&](std::size_t c) {
                if (!emit(chunks[c % ahead].view()))
                    throw EMITFAILED{};
            });
    } catch (const EMITFAILED&) {
        return false;
    }
    return true;
}

// Events whose wide fields one thread measures in one go.
constexpr std::size_t WIDE_CHUNK = 256;

// The widest of each field of the events it is shown, as the wide text
// lays them out (widths grows to the count of fields).
struct FIELDWIDTHS {
    std::vector<std::size_t>& widths;
    std::size_t column = 0;
    char room[FIELD_ROOM] = {};
    char* value(const char*, FIELD::TYPE) { return room; }
    void written(FIELD::TYPE, const char* end) { widen(static_cast<std::size_t>(end - room)); }
    void text(const char*, FIELD::TYPE, std::string_view v) { widen(v.size()); }
    void widen(std::size_t width)
    {
        if (widths.size() <= column)
            widths.resize(column + 1, 0);
        widths[column] = std::max(widths[column], width);
        ++column;
    }
};

// One line of the wide text: each field padded to its column's width
// (numbers and times to the right, the name and the kind to the left),
// blanks between, none at the end.
struct WIDELINE {
    ROWTEXT& out;
    const std::vector<std::size_t>& widths;
    std::size_t column = 0;
    std::size_t lineStart = out.view().size();
    char room[FIELD_ROOM] = {};
    char* value(const char*, FIELD::TYPE) { return room; }
    void written(FIELD::TYPE, const char* end) { put(std::string_view(room, static_cast<std::size_t>(end - room))); }
    void text(const char*, FIELD::TYPE, std::string_view v) { put(v); }
    void put(std::string_view value)
    {
        const std::size_t width = column < widths.size() ? widths[column] : 0;
        const std::size_t pad = width - std::min(width, value.size());
        if (column > 0)
            out += ' ';
        if (column >= 2)
            out.pad(pad);
        out += value;
        if (column < 2)
            out.pad(pad);
        ++column;
    }
    void end()
    {
        out.dropTrailing(' ', lineStart);
        out += '\n';
    }
};

bool writeTextOutput(const RUNINFO& run, const EVENTS& events, bool wide, core::WorkerPool& pool, const EMIT& emit)
{
    if (!emit(textHeader(run, events)))
        return false;
    std::size_t next = 0;
    // The names' column as wide as the widest name of all the nights (one
    // thread's widest per chunk of events).
    std::size_t nameWidth = 4;
    if (wide) {
        std::vector<std::size_t> widest((events.size() + WIDE_CHUNK - 1) / WIDE_CHUNK, 0);
        pool.forEach(widest.size(), [&](std::size_t c) {
            std::string name;
            for (std::size_t i = c * WIDE_CHUNK; i < std::min(events.size(), (c + 1) * WIDE_CHUNK); ++i) {
                name.clear();
                appendPrintable(name, events[i].star->name());
                widest[c] = std::max(widest[c], name.size());
            }
        });
        for (std::size_t w : widest)
            nameWidth = std::max(nameWidth, w);
    }
    for (std::size_t n = 0; n < run.nights.size(); ++n) {
        std::string s = "\n";
        s += nightLine(run, run.nights[n]);
        s += '\n';
        const std::optional<CLOCKCHANGE> change = clockChangeOf(run, run.nights[n]);
        const std::size_t first = next;
        while (next < events.size() && events[next].night == static_cast<int>(n))
            ++next;
        if (first == next) {
            if (!emit(s + "  no events\n"))
                return false;
            continue;
        }
        if (!wide && run.settings.plan) {
            s += planSummary(events, first, next) + planTitle();
            for (std::size_t i = first; i < next; ++i)
                s += planLine(run, events[i]) + repeatedHourLine(run, events[i], change);
            if (!emit(s))
                return false;
            continue;
        }
        if (!wide) {
            s += narrowTitle();
            if (!emit(s) ||
                !emitRows(events, first, next, pool, [&](ROWTEXT& out, const EVENT& e, std::size_t, std::string&) { out += narrowLine(run, e, change); }, emit))
                return false;
            continue;
        }
        // Every column, named as in the CSV header, each as wide as its widest
        // value: the widths of the night's fields found on the pool's
        // threads, then the lines written as the rows are, without keeping
        // the fields' texts in between.
        const std::size_t chunks = (next - first + WIDE_CHUNK - 1) / WIDE_CHUNK;
        std::vector<std::vector<std::size_t>> chunkWidths(chunks);
        pool.forEach(chunks, [&](std::size_t c) {
            std::string scratch;
            for (std::size_t i = first + c * WIDE_CHUNK; i < std::min(next, first + (c + 1) * WIDE_CHUNK); ++i) {
                FIELDWIDTHS measure{chunkWidths[c]};
                visitFields(run, events[i], scratch, measure);
            }
        });
        const std::vector<FIELD> named = fieldsOf(run, events[first]);
        std::vector<std::size_t> widths;
        for (const FIELD& f : named)
            widths.push_back(std::string(f.name).size());
        for (const std::vector<std::size_t>& some : chunkWidths)
            for (std::size_t c = 0; c < some.size() && c < widths.size(); ++c)
                widths[c] = std::max(widths[c], some[c]);
        widths[0] = std::max(widths[0], nameWidth);
        ROWTEXT title;
        WIDELINE header{title, widths};
        for (const FIELD& f : named)
            header.put(f.name);
        title += '\n';
        s += title.view();
        if (!emit(s) || !emitRows(events, first, next, pool,
                                  [&](ROWTEXT& out, const EVENT& e, std::size_t, std::string& scratch) {
                                      WIDELINE line{out, widths};
                                      visitFields(run, e, scratch, line);
                                      line.end();
                                  },
                                  emit))
            return false;
        continue;
    }
    return true;
}

}  // namespace

bool writeOutput(Format format, const RUNINFO& run, const EVENTS& events, bool wide, core::WorkerPool& pool,
                 const EMIT& emit)
{
    switch (format) {
    case Format::text:
        return writeTextOutput(run, events, wide, pool, emit);
    case Format::csv:
        return emit(std::string(CSV_HEADER) + "\r\n") &&
               emitRows(events, 0, events.size(), pool,
                        [&](ROWTEXT& out, const EVENT& e, std::size_t, std::string& scratch) {
                            appendCsvRow(out, run, e, scratch);
                        },
                        emit);
    case Format::json:
        return emit(jsonRunOpening(run)) &&
               emitRows(events, 0, events.size(), pool,
                        [&](ROWTEXT& out, const EVENT& e, std::size_t i, std::string& scratch) {
                            appendJsonObject(out, run, e, i == 0, scratch);
                        },
                        emit) &&
               emit("\n ]\n}\n");
    case Format::ics: {
        const std::string stamp = icsTime(run.createdUtc_jd);
        return emit(icsLine("BEGIN:VCALENDAR") + icsLine("VERSION:2.0") + icsLine("PRODID:-//Variable star suite//minima//EN") +
                    icsLine("CALSCALE:GREGORIAN") +
                    icsLine("X-WR-CALDESC:" + icsText("Eclipse minima at " + printable(run.site.name) +
                                                      "; all times UTC (the site's zone is " +
                                                      printable(run.site.zone) + ")"))) &&
               emitRows(events, 0, events.size(), pool,
                        [&](ROWTEXT& out, const EVENT& e, std::size_t, std::string&) { out += icsEvent(run, e, stamp); },
                        emit) &&
               emit(icsLine("END:VCALENDAR"));
    }
    case Format::html:
        break;  // the page holds the night charts, so it is written with them: writePage (minima/page.h)
    }
    return false;
}

std::string writeOutput(Format format, const RUNINFO& run, const EVENTS& events, bool wide)
{
    std::string s;
    core::WorkerPool pool(1);
    writeOutput(format, run, events, wide, pool, [&](std::string_view piece) {
        s += piece;
        return true;
    });
    return s;
}

}  // namespace minima
