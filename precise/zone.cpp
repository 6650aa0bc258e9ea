#include "precise/zone.h"
#include "core/units.h"

#include "files/plain_file.h"

#include <date/tz.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace precise {

namespace {

using std::chrono::seconds;
using SysSeconds = date::sys_time<seconds>;

using core::SECONDS_PER_DAY;
using core::UNIX_EPOCH_JD;

// A zone, from one of two sources. The date library reads the system's
// database (/usr/share/zoneinfo) whatever TZDIR says; with TZDIR set (another
// copy of the database, as tests and users may name) the C library reads
// the zone from there, since it honours TZDIR.
struct Zone {
    const date::time_zone* system = nullptr;  // the date library's zone
    std::string tzdirName;                    // else the zone's name under $TZDIR
    explicit operator bool() const { return system != nullptr || !tzdirName.empty(); }
};

// TZDIR when set and not empty, else nothing.
const char* tzdir()
{
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : nullptr;
}

// True when path is a plain file that starts as a compiled zone does ("TZif").
bool isZoneFile(const std::string& path)
{
    const files::PlainFile file = files::openPlain(path);
    char magic[4] = {};
    return file.ok() && ::read(file.fd(), magic, sizeof magic) == static_cast<ssize_t>(sizeof magic) &&
           std::memcmp(magic, "TZif", sizeof magic) == 0;
}

}  // namespace

void loadZoneDatabase()
{
    if (tzdir())
        return;
    try {
        (void)date::get_tzdb();
    } catch (const std::exception&) {
        // the first lookup says what is wrong
    }
}

namespace {

Zone findZone(const std::string& ianaName)
{
    Zone zone;
    if (const char* dir = tzdir()) {
        // a name, not a path that climbs out of the database
        if (!ianaName.empty() && ianaName[0] != '/' && ianaName.find("..") == std::string::npos &&
            isZoneFile(std::string(dir) + "/" + ianaName))
            zone.tzdirName = ianaName;
        return zone;
    }
    try {
        zone.system = date::locate_zone(ianaName);
    } catch (const std::exception&) {
        zone.system = nullptr;
    }
    return zone;
}

// The C library's offset of a zone under TZDIR at a UTC instant (seconds
// since 1970). TZ is the process's one setting: it is set, read and put
// back under a lock.
int tzdirOffset(const std::string& ianaName, long long unix_s)
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    const char* before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    ::setenv("TZ", (":" + ianaName).c_str(), 1);
    ::tzset();
    const std::time_t t = static_cast<std::time_t>(unix_s);
    std::tm local{};
    const long offset = ::localtime_r(&t, &local) ? local.tm_gmtoff : 0;
    if (before)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    return static_cast<int>(offset);
}

// The instant rounded to the second as isoUtc rounds it, as system time
// (a leap second's :60 counts as the next minute's :00).
SysSeconds sysSeconds(JulianDate utc)
{
    // Call zoneFor first: an instant that cannot be placed gives month 0 and day 0, which make no
    // valid date.
    CalendarTime t = calendarUtc(utc);
    date::sys_days day = date::year{t.year} / t.month / t.day;
    // 23:59:60 gives 82800 + 3540 + 60 = 86400 s, which is the next day's midnight.
    return SysSeconds{day} + seconds{t.hour * 3600 + t.minute * 60 + t.second};
}

// The instant to the nearest minute, as system time.
SysSeconds sysMinutes(JulianDate utc)
{
    double unix_s = ((utc.jd1 - UNIX_EPOCH_JD) + utc.jd2) * SECONDS_PER_DAY;
    // floor(x + 0.5) also rounds properly before 1970: -100 s is -1.67 minutes and gives -2, where
    // a bare cast would cut -1.17 to -1.
    return SysSeconds{seconds{static_cast<long long>(std::floor(unix_s / 60.0 + 0.5)) * 60}};
}

// The zone, or none when unknown or when the instant has no calendar date.
Zone zoneFor(const std::string& ianaName, JulianDate utc)
{
    return std::isfinite(utc.value()) && calendarUtc(utc).month != 0 ? findZone(ianaName) : Zone{};
}

int offsetAt(const Zone& zone, SysSeconds t)
{
    if (zone.system)
        return static_cast<int>(zone.system->get_info(t).offset.count());
    if (!zone.tzdirName.empty())
        return tzdirOffset(zone.tzdirName, t.time_since_epoch().count());
    return 0;
}

// The UTC offset in force at a local civil time: before the change for a
// time a summer-time change skips, the earlier instant's for one it repeats.
seconds offsetAtLocal(const Zone& zone, date::local_seconds local)
{
    if (zone.system)
        return zone.system->get_info(local).first.offset;
    if (zone.tzdirName.empty())
        return seconds{0};
    // Offsets well before and after the instant; each fits where the
    // instant it gives has that offset itself.
    constexpr seconds HALF_DAY{13 * 3600};
    const SysSeconds asUtc{local.time_since_epoch()};
    const seconds before{offsetAt(zone, asUtc - HALF_DAY)};
    const seconds after{offsetAt(zone, asUtc + HALF_DAY)};
    const bool beforeFits = seconds{offsetAt(zone, asUtc - before)} == before;
    const bool afterFits = seconds{offsetAt(zone, asUtc - after)} == after;
    if (beforeFits && afterFits)
        return std::max(before, after);  // a repeated time: the earlier instant
    if (afterFits)
        return after;
    return before;  // fits, or a skipped time: the offset before the change
}

}  // namespace

bool zoneExists(const std::string& ianaName)
{
    return static_cast<bool>(findZone(ianaName));
}

int utcOffset_s(const std::string& ianaName, JulianDate utc)
{
    const Zone zone = zoneFor(ianaName, utc);
    return zone ? offsetAt(zone, sysSeconds(utc)) : 0;
}

std::string isoLocal(const std::string& ianaName, JulianDate utc)
{
    const Zone zone = zoneFor(ianaName, utc);
    if (!zone)
        return {};
    // Within a leap second the local clock shows :60 too, on the local
    // minute of the second before (00:59:60+01:00 beside 23:59:60Z).
    const bool leap = calendarUtc(utc).second == 60;
    SysSeconds t = sysSeconds(utc) - seconds{leap ? 1 : 0};
    int offset_s = offsetAt(zone, t);
    std::string text = date::format("%Y-%m-%dT%H:%M:%S", t + seconds{offset_s});
    if (leap)
        text.replace(text.size() - 2, 2, "60");
    int minutes = std::abs(offset_s) / 60;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%c%02d:%02d", offset_s < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text + suffix;
}

std::string localDate(const std::string& ianaName, JulianDate utc)
{
    const Zone zone = zoneFor(ianaName, utc);
    if (!zone)
        return {};
    SysSeconds t = sysSeconds(utc);
    return date::format("%Y-%m-%d", t + seconds{offsetAt(zone, t)});
}

std::string localHhmm(const std::string& ianaName, JulianDate utc)
{
    const Zone zone = zoneFor(ianaName, utc);
    if (!zone)
        return {};
    SysSeconds t = sysMinutes(utc);
    return date::format("%H:%M", t + seconds{offsetAt(zone, t)});
}

JulianDate utcFromLocal(const std::string& ianaName, int year, int month, int day, int hour, int minute)
{
    const Zone zone = findZone(ianaName);
    date::local_seconds local{date::local_days{date::year{year} / month / day} +
                              seconds{hour * 3600 + minute * 60}};
    const seconds offset = offsetAtLocal(zone, local);  // before the change, for a skipped or a repeated time
    SysSeconds t{local.time_since_epoch() - offset};
    double unix_days = static_cast<double>(t.time_since_epoch().count()) / SECONDS_PER_DAY;
    return splitJd(UNIX_EPOCH_JD + unix_days);
}

}  // namespace precise
