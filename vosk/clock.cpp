#include "vosk/clock.h"

#include "core/calendar.h"

#include <cmath>
#include <cstdio>

namespace vosk {

namespace {

constexpr char DOUBLE_LINE = '\xCD';  // code page 437 horizontal double line

// Days of each month in a common year.
constexpr int MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int daysInMonth(int month, int year)
{
    if (month == 2 && core::ISLEAPYEAR(year))
        return 29;
    return MONTH_DAYS[month - 1];
}

// Hundredths of a second in a day.
constexpr long long HUNDREDTHS_PER_DAY = 24LL * 3600 * 100;

}  // namespace

void GETCLOCK(console::Console& con, TIMESTATE& ts)
{
    if (!ts.manual) {
        const console::DateTime now = con.now();
        ts.hour = now.hour;
        ts.minute = now.minute;
        ts.second = now.second;
        ts.hundredths = now.hundredths;
        ts.day = now.day;
        ts.month = now.month;
        ts.year = now.year;
        return;
    }
    double delta = 0;
    switch (ts.pendingKey) {
    case keycode::UP: delta = ts.stepHours; break;
    case keycode::DOWN: delta = -ts.stepHours; break;
    case keycode::PAGE_UP: delta = 24; break;
    case keycode::PAGE_DOWN: delta = -24; break;
    default: break;
    }
    if (delta != 0) {
        double t = localHours(ts);
        ADDHOURS(ts.day, ts.month, ts.year, t, delta);
        SPLITTIME(ts, t);
    }
    ts.pendingKey = 0;
}

void ADDHOURS(int& day, int& month, int& year, double& hours, double deltaHours)
{
    hours += deltaHours;
    if (hours < 0) {
        hours += 24;
        if (day > 1) {
            --day;
        } else if (month == 1) {
            day = 31;
            month = 12;
            --year;
        } else {
            --month;
            day = daysInMonth(month, year);
        }
    }
    if (hours >= 24) {
        hours -= 24;
        if (day < daysInMonth(month, year)) {
            ++day;
        } else if (month == 12) {
            day = 1;
            month = 1;
            ++year;
        } else {
            day = 1;
            ++month;
        }
    }
}

void SPLITTIME(TIMESTATE& ts, double hours)
{
    // Split whole hundredths rather than truncating each field in turn: a
    // time such as 21:16:03.00 carried through floating hours comes back as
    // 21.2675 - 1e-15, whose fields truncated one by one read 21:16:02 and
    // 100 hundredths.
    long long total = std::llround(hours * 360000.0);
    if (total < 0)
        total = 0;
    if (total >= HUNDREDTHS_PER_DAY)
        total = HUNDREDTHS_PER_DAY - 1;
    ts.hundredths = static_cast<int>(total % 100);
    total /= 100;
    ts.second = static_cast<int>(total % 60);
    total /= 60;
    ts.minute = static_cast<int>(total % 60);
    ts.hour = static_cast<int>(total / 60);
}

double localHours(const TIMESTATE& ts)
{
    return ts.hour + ts.minute / 60.0 + (ts.second + ts.hundredths / 100.0) / 3600.0;
}

int WEEKDAYNO(int day, int month, int year)
{
    return core::WEEKDAYNUMBER(day, month, year);
}

int LASTSUNDAY(int month, int year)
{
    int day = 31;
    while (WEEKDAYNO(day, month, year) != 1)
        --day;
    return day;
}

std::string DATETEXT(const TIMESTATE& ts)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%2d-%s-%d", ts.day, std::string(core::MONTHNAME(ts.month)).c_str(), ts.year);
    return buf;
}

std::string CLOCKTEXT(const TIMESTATE& ts)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", ts.hour, ts.minute, ts.second, ts.hundredths);
    return buf;
}

std::string WEEKDAYTEXT(const TIMESTATE& ts, bool capitals)
{
    static const char* const MIXED[7] = {"   Sunday  ", "   Monday  ", "  Tuesday  ", " Wednesday ",
                                         "  Thursday ", "   Friday  ", "  Saturday "};
    static const char* const CAPITALS[7] = {"SUNDAY     ", "MONDAY     ", "TUESDAY    ", "WEDNESDAY  ",
                                            "THURSDAY   ", "FRIDAY     ", "SATURDAY   "};
    const int n = WEEKDAYNO(ts.day, ts.month, ts.year);
    return capitals ? CAPITALS[n - 1] : MIXED[n - 1];
}

double NEXTSTEP(double stepHours, int key)
{
    const int count = static_cast<int>(STEPTABLE.size());
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (STEPTABLE[i] == stepHours)
            index = i;
    if (index < 0)
        return stepHours;
    if (key == keycode::RIGHT)
        return STEPTABLE[(index + 1) % count];
    if (key == keycode::LEFT)
        return STEPTABLE[(index + count - 1) % count];
    return stepHours;
}

std::string stepText(double stepHours)
{
    char buf[32];
    if (stepHours < 1)
        std::snprintf(buf, sizeof buf, "[%lld min]", std::llround(stepHours * 60));
    else
        std::snprintf(buf, sizeof buf, "[%lld h]", std::llround(stepHours));
    std::string text = buf;
    if (text.size() < 8)
        text.append(8 - text.size(), DOUBLE_LINE);
    return text;
}

}  // namespace vosk
