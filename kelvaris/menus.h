// The calculator's menus behind the menu bar: Config (site, zone time,
// real-time mode), Date, Time, Coord (the star's position in any system) and
// Other (precession, phase from an ephemeris, sunrise and sunset); with the
// menu frame and the input window they share.
#pragma once

#include "kelvaris/astro.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaris {

// The five menus of the menu bar; each returns when the user leaves it and
// leaves the main screen up to date.
void CONFIG(CALCSTATE& s);
void DATE(CALCSTATE& s);
void TIME(CALCSTATE& s);
void COORD(CALCSTATE& s);
void OTHER(CALCSTATE& s);

// Inside the open menu's window: gives item PVC back its BCBL, highlights
// item VC in BLW (labels from STRN, at column 1 of their rows); then PVC = VC.
void VCURSOR(CALCSTATE& s);

// One vertical menu: its window (screen column X, row Y, W x H cells, frame
// included, titled TITLE), its labels (rows 1, 2, ... of the window), the row
// of its help line and the last item the cursor can reach (items 1..LASTITEM).
struct MENUDEF {
    int X, Y, W, H;
    std::string_view TITLE;
    std::vector<std::string_view> LABELS;
    int HELPROW;
    int LASTITEM;
};

// The menu frame: opens the window, writes the labels and (through VALUES)
// the current values, the help line, then moves the item cursor with Up and
// Down and runs ACTION(item) on Enter until Esc. Plain keys other than Enter
// and Esc beep; other extended keys are ignored. On Esc the labels are set
// back to the menu names and the window is closed; the menu's own closing
// steps are left to the caller.
void MENUFRAME(CALCSTATE& s, const MENUDEF& m, const std::function<void()>& VALUES,
               const std::function<void(int item)>& ACTION);

// Answers a key without a meaning where it was pressed: BEEP, once for a
// run of such keys (REFUSEDRUN: typed with no pause between them, as when
// keys were typed ahead), and not at all with the speaker off (SOUNDON), so
// refused keys never hold up the keys behind them. A key that is taken ends
// the run; so does a pause (the caller clears REFUSEDRUN when no key waits).
void REFUSEKEY(CALCSTATE& s);

// The input window: 25 x 3 cells at screen column X, row Y, titled TITLE
// (which names the expected form). Shows five blanks, reads a line with echo
// into s.S and returns it. Closes the window unless KEEPOPEN (the date entry
// keeps it open to show its error in it).
const std::string& INPUTWINDOW(CALCSTATE& s, int X, int Y, std::string_view TITLE, bool KEEPOPEN = false);

// Writes the eight values of the Coord window in BCBL.
void WRCOORD(CALCSTATE& s);

// Phase of a star at Julian date JD for the ephemeris EPOCH (Julian date) and
// PERIOD (days): the fractional part of (JD - EPOCH) / PERIOD with the sign of
// the quotient, so between -1 and 1 and negative before the epoch. 0 when the
// period is 0.
long double PHASE(long double JD, long double EPOCH, long double PERIOD);

// First time of day a Time entry may not reach, hours: the library takes the
// hour as a signed 16-bit number, so from 32768 h on the Julian date of the
// radial-velocity correction and the sidereal times would fall years away
// from the one shown beside them. Such an entry is ignored like an empty line.
constexpr long double TIMEENTRYLIMIT = 32768.0L;

// The value of a typed "d m s" line (ENTERDEG) into VALUE, unless it is past
// ENTRYLIMIT: then VALUE stays and the result is false.
bool ENTERANGLE(const std::string& LINE, long double& VALUE);

// Writes a value into the open menu's window at position (X, Y) in BCBL and
// blanks the rest of the row, so a shorter value leaves nothing of a longer
// one behind (the cells right of every value are blank by layout).
void MENUVALUE(CALCSTATE& s, int X, int Y, const std::string& TEXT);

}  // namespace kelvaris
