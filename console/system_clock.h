// The system clock in the system's time zone (TZ), for the terminal face and
// for programs that run without a terminal.
#pragma once

#include "console/console.h"

#include <optional>

namespace console {

// The local date and time now.
DateTime systemNow();
// The seconds the system's zone is ahead of UTC now.
int systemUtcOffsetNow();

// The UTC offset in seconds the system's zone has at a local civil date and
// time (its summer time taken from the zone's rules for that date); none
// when the date cannot be resolved.
std::optional<int> systemUtcOffsetAt(const DateTime& local);

}  // namespace console
