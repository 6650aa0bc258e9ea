// Local civil time from an IANA zone name ("Europe/Prague"), summer time
// included, from the system's tz database (/usr/share/zoneinfo, through the
// date library's OS tzdb), or from the copy TZDIR names when it is set. An unknown zone, or an instant without a date
// (NaN), gives an offset of 0 and empty texts: check zoneExists first.
#pragma once

#include "precise/time_scales.h"

#include <string>

namespace precise {

bool zoneExists(const std::string& ianaName);
// Reads the database's list of zones now (some 2 ms: the date library looks
// at every file of /usr/share/zoneinfo), so that a thread can do it while
// another gets on; the first lookup waits for it otherwise. Safe beside
// lookups on other threads, and without effect under TZDIR.
void loadZoneDatabase();
// Seconds to add to UTC for the zone's local time at the instant.
int utcOffset_s(const std::string& ianaName, JulianDate utc);
// "2026-12-24T17:21:07+01:00": the instant rounded to the second as isoUtc does.
std::string isoLocal(const std::string& ianaName, JulianDate utc);
// The local date, "2026-12-24", of the instant rounded to the second.
std::string localDate(const std::string& ianaName, JulianDate utc);
// The local time of day, "17:21", of the instant rounded to the minute.
std::string localHhmm(const std::string& ianaName, JulianDate utc);
// The UTC instant of a local civil time in the zone (for "tonight at the
// site"); a time skipped by a summer-time change is taken with the offset
// before the change, an ambiguous one with the earlier instant.
JulianDate utcFromLocal(const std::string& ianaName, int year, int month, int day, int hour, int minute);

}  // namespace precise
