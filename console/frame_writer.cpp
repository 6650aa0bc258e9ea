#include "console/frame_writer.h"

#include <cctype>
#include <utility>

namespace console {

namespace {

std::string call(const std::function<std::string(int)>& f, int n)
{
    return f ? f(n) : std::string();
}

// The shortest of the candidates that exist (a "" candidate does not).
void keepShorter(std::string& best, std::string candidate)
{
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size()))
        best = std::move(candidate);
}

// Appends a style change to out: its select-graphic-rendition sequences
// (ESC [ numbers m) joined into one, after its other bytes (a character set
// shift), which they do not interact with. "ESC [ m" + "ESC [ 91 m" becomes
// "ESC [ 0;91 m".
void appendStyle(std::string& out, const std::string& change)
{
    std::string other, params;
    std::size_t i = 0;
    while (i < change.size()) {
        if (change[i] == '\x1b' && i + 1 < change.size() && change[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < change.size() && (std::isdigit(static_cast<unsigned char>(change[j])) || change[j] == ';'))
                ++j;
            if (j < change.size() && change[j] == 'm') {
                if (!params.empty())
                    params += ';';
                params += j == i + 2 ? std::string("0") : change.substr(i + 2, j - i - 2);
                i = j + 1;
                continue;
            }
        }
        other += change[i++];
    }
    out += other;
    if (!params.empty())
        out += "\x1b[" + params + "m";
}

}  // namespace

FrameWriter::FrameWriter(TerminalStrings strings, int width) : s_(std::move(strings)), width_(width) {}

void FrameWriter::forget(int width)
{
    width_ = width;
    row_ = col_ = -1;
    lookKnown_ = false;
    cursorShown_ = -1;
}

void FrameWriter::moveTo(std::string& out, int row, int col)
{
    if (row == row_ && col == col_)
        return;
    std::string best = s_.moveTo(row, col);
    if (row_ >= 0 && col_ >= 0) {
        // Or a move along the row and one along the column, each the
        // shortest the terminal has.
        std::string across;
        if (col != col_) {
            keepShorter(across, call(s_.toColumn, col));
            if (col > col_)
                keepShorter(across, call(s_.right, col - col_));
            else if (col == col_ - 1)
                keepShorter(across, s_.left);
        }
        std::string along;
        if (row != row_) {
            keepShorter(along, call(s_.toRow, row));
            keepShorter(along, row > row_ ? call(s_.down, row - row_) : call(s_.up, row_ - row));
        }
        if ((col == col_ || !across.empty()) && (row == row_ || !along.empty()))
            keepShorter(best, along + across);
    }
    out += best;
    row_ = row;
    col_ = col;
}

void FrameWriter::restyle(std::string& frame, const TerminalLook& look)
{
    if (lookKnown_ && look == look_)
        return;
    std::string out;
    TerminalLook now = look_;
    // An attribute can only be switched off by going back to normal, which
    // also gives the terminal's own colours back.
    const bool needNormal = !lookKnown_ || (now.bold && !look.bold) || (now.reverse && !look.reverse) ||
                            (now.underline && !look.underline) || (now.blink && !look.blink) ||
                            (now.fg >= 0 && look.fg < 0) || (now.bg >= 0 && look.bg < 0);
    if (needNormal) {
        out += s_.normal;
        const bool lineDrawing = lookKnown_ && now.lineDrawing;
        now = TerminalLook{};
        now.lineDrawing = lineDrawing;
        if (!lookKnown_) {
            // Whatever set the terminal was in, it goes where the cell wants it.
            out += look.lineDrawing ? s_.lineDrawingOn : s_.lineDrawingOff;
            now.lineDrawing = look.lineDrawing;
        }
    }
    if (look.bold && !now.bold)
        out += s_.bold;
    if (look.reverse && !now.reverse)
        out += s_.reverse;
    if (look.underline && !now.underline)
        out += s_.underline;
    if (look.blink && !now.blink)
        out += s_.blink;
    if (look.fg >= 0 && look.fg != now.fg)
        out += call(s_.foreground, look.fg);
    if (look.bg >= 0 && look.bg != now.bg)
        out += call(s_.background, look.bg);
    if (look.lineDrawing != now.lineDrawing)
        out += look.lineDrawing ? s_.lineDrawingOn : s_.lineDrawingOff;
    appendStyle(frame, out);
    look_ = look;
    lookKnown_ = true;
}

void FrameWriter::put(std::string& out, int row, int col, const TerminalLook& look, const std::string& glyph)
{
    moveTo(out, row, col);
    restyle(out, look);
    out += glyph;
    // In the last column the terminal's cursor waits to wrap: where it then
    // stands differs from one terminal to the next.
    if (col + 1 >= width_)
        row_ = col_ = -1;
    else
        ++col_;
}

void FrameWriter::cursor(std::string& out, bool visible, int row, int col)
{
    if (visible)
        moveTo(out, row, col);
    const int shown = visible ? 1 : 0;
    if (shown != cursorShown_) {
        out += visible ? s_.showCursor : s_.hideCursor;
        cursorShown_ = shown;
    }
}

}  // namespace console
