#include "zorv/dialogue.h"

#include "console/line_terminal.h"

#include <cctype>
#include <chrono>
#include <istream>
#include <optional>
#include <ostream>
#include <thread>

#include <sys/ioctl.h>
#include <unistd.h>

namespace zorv {

StreamDialogue::StreamDialogue(std::istream& in, std::ostream& out, std::ostream& err, Options options)
    : in_(in), out_(out), err_(err), options_(options)
{
}

void StreamDialogue::write(std::string_view text)
{
    if (text.empty())
        return;
    out_ << text;
    atLineStart_ = text.back() == '\n';
}

std::optional<std::string> StreamDialogue::readLine()
{
    out_.flush();
    std::string line;
    if (!std::getline(in_, line) && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A terminal echoes what is typed; from a pipe the answer is shown here
    // so that the transcript reads like the session at the keyboard.
    if (!options_.keysFromTerminal)
        write(line + "\r\n");
    else
        atLineStart_ = true;
    return line;
}

int StreamDialogue::nextByte()
{
    if (options_.keysFromTerminal)
        return console::readKeyNoEcho();
    const int c = in_.get();
    if (c == std::char_traits<char>::eof())
        return END_OF_INPUT;
    if (c == '\r' || c == '\n') {
        if (c == '\r' && in_.peek() == '\n')
            in_.get();
        return ENTER;
    }
    return c;
}

int StreamDialogue::readKey(std::string_view accepted)
{
    out_.flush();
    // Arrows, Home, End and the function keys arrive as ESC '[' ... final
    // byte or ESC 'O' letter; their letters ("\x1b[A" for Up, "\x1bOF" for
    // End) are no answer, so a whole sequence is one ignored key.
    constexpr int ESC = 27;
    std::optional<int> pending;  // a byte read past a lone ESC, still to be taken as a key
    for (;;) {
        const int c = pending ? *pending : nextByte();
        pending.reset();
        if (c == ESC) {
            const int introducer = nextByte();
            if (introducer == '[' || introducer == 'O') {
                // Parameter bytes (0x20..0x3f) up to the final byte (0x40..0x7e);
                // anything else ends the sequence and counts as a key of its own.
                int b = nextByte();
                while (introducer == '[' && b >= 0x20 && b <= 0x3f)
                    b = nextByte();
                if (!(b >= 0x40 && b <= 0x7e))
                    pending = b;
            } else {
                pending = introducer;
            }
            continue;
        }
        if (c == END_OF_INPUT)
            return END_OF_INPUT;
        if (c == ENTER)
            return ENTER;
        const int upper = std::toupper(static_cast<unsigned char>(c));
        if (upper != 0 && accepted.find(static_cast<char>(upper)) != std::string_view::npos) {
            // From a pipe the answer may stand on a line of its own ("Y\n",
            // "Y  \r\n"): that line end belongs to this answer, not to the
            // next question.
            if (!options_.keysFromTerminal) {
                while (in_.peek() == ' ' || in_.peek() == '\t')
                    in_.get();
                if (in_.peek() == '\r')
                    in_.get();
                if (in_.peek() == '\n')
                    in_.get();
            }
            return upper;
        }
    }
}

int StreamDialogue::columns() const
{
    if (!options_.widthFromTerminal)
        return options_.columns;
    // Asked afresh each time, so a terminal resized during a run is followed.
    winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

void StreamDialogue::pause(unsigned ms)
{
    out_.flush();
    pausedMs_ += ms;
    if (options_.realPauses)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void StreamDialogue::warn(std::string_view message)
{
    if (!atLineStart_ && options_.cursorControl) {
        out_ << "\r\n";
        atLineStart_ = true;
    }
    out_.flush();
    err_ << message << '\n';
    err_.flush();
}

}  // namespace zorv
