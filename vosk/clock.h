// The program clock: the local date and time every screen shows, following
// the system clock or, in manual time, a time the observer steps by keys;
// and the text forms of date, time and weekday.
#pragma once

#include "console/console.h"

#include <array>
#include <string>

namespace vosk {

// Key codes of the program: an ordinary key is its character, an extended
// key (the console's 0 prefix) is 500 + its scan code.
namespace keycode {
constexpr int ENTER = console::key::ENTER;
constexpr int ESC = console::key::ESC;
constexpr int EXTENDED_BASE = 500;
constexpr int UP = EXTENDED_BASE + console::key::UP;                // 572
constexpr int PAGE_UP = EXTENDED_BASE + console::key::PAGE_UP;      // 573
constexpr int LEFT = EXTENDED_BASE + console::key::LEFT;            // 575
constexpr int RIGHT = EXTENDED_BASE + console::key::RIGHT;          // 577
constexpr int DOWN = EXTENDED_BASE + console::key::DOWN;            // 580
constexpr int PAGE_DOWN = EXTENDED_BASE + console::key::PAGE_DOWN;  // 581
}  // namespace keycode

struct TIMESTATE {
    // local time of day and local date
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    int day = 1, month = 1, year = 2000;
    bool manual = false;   // true: the time stands still and moves only by keys
    int pendingKey = 0;    // time key waiting to be applied in manual time, 0 = none
    double stepHours = 1;  // manual-time step, one of STEPTABLE
};

// Manual-time steps in hours: 1, 3, 6, 10, 15 and 30 minutes, 1 and 2 hours.
inline constexpr std::array<double, 8> STEPTABLE = {1.0 / 60, 0.05, 0.1, 1.0 / 6, 0.25, 0.5, 1.0, 2.0};

// Brings the clock up to date: the system clock in computer time; in manual
// time the pending key is applied (Up +step, Down -step, Page Up +24 h,
// Page Down -24 h) and cleared.
void GETCLOCK(console::Console& con, TIMESTATE& ts);

// Adds deltaHours (either sign, at most 24 in magnitude) to hours, the time of
// day in hours, and carries the civil date by at most one day each way.
void ADDHOURS(int& day, int& month, int& year, double& hours, double deltaHours);

// Stores a time of day in decimal hours [0, 24) into the clock fields.
void SPLITTIME(TIMESTATE& ts, double hours);

// The local time of day of the clock in decimal hours.
double localHours(const TIMESTATE& ts);

// Weekday 1 (Sunday) to 7 (Saturday) of a civil date.
int WEEKDAYNO(int day, int month, int year);
// Day of the month of the last Sunday of a 31-day month.
int LASTSUNDAY(int month, int year);

// " 5-MAR-2002": day right-aligned in 2, capital month name, year.
std::string DATETEXT(const TIMESTATE& ts);
// "09:05:03.07"; most screens show its first 8 characters.
std::string CLOCKTEXT(const TIMESTATE& ts);
// The weekday in 11 characters: mixed case centred, or capitals left-aligned.
std::string WEEKDAYTEXT(const TIMESTATE& ts, bool capitals);

// The step after (Right arrow) or before (Left arrow) the given one in
// STEPTABLE, wrapping at both ends; any other key keeps the step.
double NEXTSTEP(double stepHours, int key);
// "[1 min]", "[10 min]", "[1 h]" padded with double-line characters to 8.
std::string stepText(double stepHours);

}  // namespace vosk
