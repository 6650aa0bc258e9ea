// What every screen of the program draws with: the colour roles, the framed
// boxes, the key reading with the program's key codes, and writes of live
// fields straight into the screen's cells.
#pragma once

#include "console/console.h"
#include "console/cp437.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vosk {

// Text attributes (background * 16 + foreground) of each colour role.
struct Colours {
    std::uint8_t normal, highlight, clock, manualClock, telescope, phase, phaseDetail, airMass,
        jdValues, jdLine, keyHelpKey, keyHelpText;
};

// The colour set, or the monochrome set on a monochrome display.
Colours chooseColours(bool monochrome);

// Sets the window to (x1, y1)-(x2, y2), clears it in the current attribute,
// draws a double-line frame from the window's column 2 to its column x2 - x1
// over all its rows, and leaves the window set to the inside,
// (x1 + 2, y1 + 1)-(x2 - 2, y2 - 1).
void FRAMEBOX(console::Console& con, int x1, int y1, int x2, int y2);
// The whole screen cleared in attr and framed, as the title screen and the
// main menu start; the window is left inside the frame.
void frameWholeScreen(console::Console& con, std::uint8_t attr);
// FRAMEBOX with a title in the top border, blanks shown as the border line
// and cut to x2 - x1 - 3 characters.
void TITLEBOX(console::Console& con, int x1, int y1, int x2, int y2, std::string_view title);

void FLUSHKEYS(console::Console& con);

// Waits for a key and returns its code: the character, or 500 + the scan
// code of an extended key.
int readKeyCode(console::Console& con);
// The same, with letters turned into capitals.
int readKeyUpper(console::Console& con);

// Reads keys until Y or N (either case); Enter counts as Y. True for Y.
bool readYesNo(console::Console& con);

// Writes characters into the cells from (col, row), keeping each cell's
// attribute, as the live fields are written.
void putChars(console::Console& con, int col, int row, std::string_view text);

// Writes text at (col, row) of the whole screen in attr, through the cursor,
// and leaves the current window set to the whole screen.
void writeAt(console::Console& con, int col, int row, std::string_view text, std::uint8_t attr);

// The zone after " UT" on the clocks: "+1" for a positive zone, "-5" for a
// negative one, nothing for 0.
std::string zoneText(int zone_hours);

// Formats like printf; the screens' fixed-point fields.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// value fixed-point with decimals in at least width characters, right-aligned;
// a value that needs more than room characters (or is not finite) shows as
// width asterisks, so an absurd number from a catalogue or an answer cannot
// run over the frame beside its field.
std::string fixedInWidth(double value, int width, int decimals, int room);
// Characters an equinox may take in the star box and the star confirmation
// (any year of ten digits).
inline constexpr int EQUINOX_ROOM = 12;
// Characters the epoch and the period may each take on the ephemeris line of
// the star box before it reaches the box's right side.
inline constexpr int EPHEMERIS_ROOM = 14;

}  // namespace vosk
