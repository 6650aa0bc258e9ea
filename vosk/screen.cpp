/*
 * Draws boxes and text on the console and turns raw keys into answers. Boxes set their border
 * cells directly and leave the window on the interior, so what a caller writes next lands inside
 * the frame. Keys pass from readKeyCode through readKeyUpper to readYesNo, each adding one rule.
 * Numbers become text through format, which fixedInWidth guards against overlong results.
 */
#include "vosk/screen.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vosk {

Colours chooseColours(bool monochrome)
{
    // The values are positional, in the member order of Colours: the third is clock, where 27 = 1
    // * 16 + 11.
    if (monochrome)
        return Colours{7, 15, 15, 7, 112, 15, 7, 112, 15, 7, 15, 7};
    // light cyan on blue for the clock, light red on blue for manual time,
    // yellow on blue for the telescope box, white on blue for the phase box
    return Colours{7, 14, 27, 28, 30, 31, 23, 31, 31, 23, 14, 7};
}

void FRAMEBOX(console::Console& con, int x1, int y1, int x2, int y2)
{
    con.window(x1, y1, x2, y2);
    con.clrScr();
    const std::uint8_t attr = con.textAttr();
    const int left = x1 + 1;   // window column 2
    const int right = x2 - 1;  // window column x2 - x1
    // Takes screen coordinates, not window ones. The frame stands one column in from each side, so
    // a box from 59 to 77 has its sides in columns 60 and 76.
    auto put = [&](int col, int row, char ch) {
        con.setCell(col, row, console::Cell{static_cast<std::uint8_t>(ch), attr});
    };
    for (int col = left + 1; col < right; ++col) {
        put(col, y1, console::glyph::DOUBLE_HORIZONTAL);
        put(col, y2, console::glyph::DOUBLE_HORIZONTAL);
    }
    for (int row = y1 + 1; row < y2; ++row) {
        put(left, row, console::glyph::DOUBLE_VERTICAL);
        put(right, row, console::glyph::DOUBLE_VERTICAL);
    }
    put(left, y1, console::glyph::DOUBLE_TOP_LEFT);
    put(right, y1, console::glyph::DOUBLE_TOP_RIGHT);
    put(left, y2, console::glyph::DOUBLE_BOTTOM_LEFT);
    put(right, y2, console::glyph::DOUBLE_BOTTOM_RIGHT);
    con.window(x1 + 2, y1 + 1, x2 - 2, y2 - 1);
}

void frameWholeScreen(console::Console& con, std::uint8_t attr)
{
    con.window(1, 1, console::COLUMNS, console::ROWS);
    con.textAttr(attr);
    con.clrScr();
    FRAMEBOX(con, 1, 1, console::COLUMNS, console::ROWS);
}

void TITLEBOX(console::Console& con, int x1, int y1, int x2, int y2, std::string_view title)
{
    FRAMEBOX(con, x1, y1, x2, y2);
    // Below 4 the room would be zero or negative, and a negative size passed to resize would turn
    // into a huge one.
    if (x2 - x1 < 4)
        return;
    std::string shown(title);
    for (char& c : shown)
        if (c == ' ')
            c = console::glyph::DOUBLE_HORIZONTAL;
    const int room = x2 - x1 - 3;
    if (static_cast<int>(shown.size()) > room)
        shown.resize(room);
    // For columns 62 to 80 and 13 characters, room is 15 and start is (15 - 13) / 2 + 3 = 4, so
    // the title begins in column 65.
    const int start = (room - static_cast<int>(shown.size())) / 2 + 3;  // column of the window (x1, y1, x2, y2)
    con.putText(x1 + start - 1, y1, shown, con.textAttr());
}

void FLUSHKEYS(console::Console& con)
{
    con.flushKeys();
}

int readKeyCode(console::Console& con)
{
    // An extended key arrives as two reads; adding 500 to the second keeps it apart from character
    // codes, so readKeyUpper passes it on unchanged.
    const int k = con.readKey();
    if (k == console::key::EXTENDED)
        return 500 + con.readKey();
    return k;
}

int readKeyUpper(console::Console& con)
{
    const int k = readKeyCode(con);
    if (k >= 'a' && k <= 'z')
        return k - 'a' + 'A';
    return k;
}

bool readYesNo(console::Console& con)
{
    for (;;) {
        const int k = readKeyUpper(con);
        if (k == 'Y' || k == 13)
            return true;
        if (k == 'N')
            return false;
    }
}

void putChars(console::Console& con, int col, int row, std::string_view text)
{
    for (char c : text) {
        console::Cell cell = con.cell(col, row);
        cell.ch = static_cast<std::uint8_t>(c);
        con.setCell(col, row, cell);
        ++col;
    }
}

void writeAt(console::Console& con, int col, int row, std::string_view text, std::uint8_t attr)
{
    // Set first, so that the cursor position counts from the screen's corner; the attribute is put
    // back afterwards, the window is not.
    con.window(1, 1, console::COLUMNS, console::ROWS);
    con.gotoXY(col, row);
    const std::uint8_t saved = con.textAttr();
    con.textAttr(attr);
    con.write(text);
    con.textAttr(saved);
}

std::string zoneText(int zone_hours)
{
    if (zone_hours == 0)
        return "";
    return format("%+d", zone_hours);
}

std::string format(const char* fmt, ...)
{
    char buf[256];
    // Text beyond 255 characters is cut by vsnprintf.
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

std::string fixedInWidth(double value, int width, int decimals, int room)
{
    // A non-finite value gives empty text and so asterisks; 1e20 with one decimal takes 23
    // characters and fails a room of 12.
    const std::string text = std::isfinite(value) ? format("%*.*f", width, decimals, value) : std::string();
    if (text.empty() || static_cast<int>(text.size()) > room)
        return std::string(static_cast<std::size_t>(width), '*');
    return text;
}

}  // namespace vosk
