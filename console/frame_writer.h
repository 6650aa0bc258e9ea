// The bytes of one refresh of a cell terminal: the changed cells only, with
// the cheapest cursor move to each run of them and only the attribute changes
// the next cell needs. The terminal face sends a frame in one write; keeping
// a frame small is what lets the live screens run over a slow serial line.
#pragma once

#include <functional>
#include <string>

namespace console {

// The terminal's own strings for moving and styling; rows and columns from
// 0. A function that is empty, or gives "", stands for a capability the
// terminal lacks; moveTo must be there.
struct TerminalStrings {
    std::function<std::string(int row, int col)> moveTo;  // cup
    std::function<std::string(int col)> toColumn;         // hpa
    std::function<std::string(int row)> toRow;            // vpa
    std::function<std::string(int n)> right;              // cuf
    std::function<std::string(int n)> down;               // cud
    std::function<std::string(int n)> up;                 // cuu
    std::string left;                                     // cub1
    std::string normal;                                   // sgr0
    std::string bold, reverse, underline, blink;
    std::function<std::string(int colour)> foreground;    // setaf
    std::function<std::string(int colour)> background;    // setab
    std::string lineDrawingOn, lineDrawingOff;            // smacs, rmacs
    std::string hideCursor, showCursor;                   // civis, cnorm
};

// A cell's look in the terminal's terms: ANSI colour numbers 0..15 (-1 the
// terminal's own colour) and the attributes.
struct TerminalLook {
    int fg = -1;
    int bg = -1;
    bool bold = false, reverse = false, underline = false, blink = false;
    bool lineDrawing = false;  // the glyph's bytes are of the line-drawing set
    bool operator==(const TerminalLook&) const = default;
};

class FrameWriter {
public:
    FrameWriter() = default;  // to be given its strings before use
    FrameWriter(TerminalStrings strings, int width);

    // After a clear, a resize or a resume: the cursor's place, the attributes
    // and the cursor's visibility on the terminal are no longer known. width
    // is the terminal's width in columns.
    void forget(int width);
    // Appends what draws glyph (the bytes of one character cell) in look at
    // (row, col).
    void put(std::string& out, int row, int col, const TerminalLook& look, const std::string& glyph);
    // Appends what sets look for what follows (a clear of the screen takes
    // the background from it on most terminals).
    void style(std::string& out, const TerminalLook& look) { restyle(out, look); }
    // Appends what leaves the cursor visible at (row, col), or hidden
    // wherever it is.
    void cursor(std::string& out, bool visible, int row, int col);

private:
    void moveTo(std::string& out, int row, int col);
    void restyle(std::string& frame, const TerminalLook& look);

    TerminalStrings s_;
    int width_ = 0;
    int row_ = -1, col_ = -1;  // the terminal's cursor, -1: not known
    bool lookKnown_ = false;
    TerminalLook look_;
    int cursorShown_ = -1;  // -1 not known, 0 hidden, 1 shown
};

}  // namespace console
