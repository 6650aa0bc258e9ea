#include "console/line_terminal.h"

#include "console/terminal_console.h"
#include "console/terminal_restore.h"
#include "console/terminfo.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <thread>

namespace console {

namespace {

int terminalWidth(int fd)
{
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

// ECMA-48 codes, which every terminal type with cursor addressing in use
// today understands: carriage return, cursor forward n, erase to line end.
constexpr std::string_view CR = "\r";
constexpr std::string_view ERASE_TO_LINE_END = "\x1b[K";
std::string cursorForward(std::size_t n)
{
    return "\x1b[" + std::to_string(n) + "C";
}

}  // namespace

bool cursorAddressing(const char* term)
{
    if (term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0)
        return false;
    if (!terminfo::load(term))
        return false;
    const bool able = !terminfo::text("cup", 0, 0).empty() && !terminfo::text("el").empty();
    terminfo::unload();
    return able;
}

LineTerminal::Options LineTerminal::optionsFor(bool inputIsTerminal, bool outputIsTerminal, const char* term,
                                               bool soundOff)
{
    Options o;
    o.inputIsTerminal = inputIsTerminal;
    o.outputIsTerminal = outputIsTerminal;
    o.controlCodes = outputIsTerminal && cursorAddressing(term);
    // Pauses let the bells be heard apart; nobody hears them in a file, and
    // piped answers mean nobody is waiting at the keyboard either.
    o.pauses = inputIsTerminal && outputIsTerminal && !soundOff;
    return o;
}

LineTerminal::Options LineTerminal::standardOptions()
{
    const char* noSound = std::getenv("SUITE_NO_SOUND");
    return optionsFor(isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1, std::getenv("TERM"),
                      noSound != nullptr && noSound[0] != '\0');
}

LineTerminal::Options LineTerminal::progressOptions()
{
    Options o = optionsFor(false, isatty(STDERR_FILENO) == 1, std::getenv("TERM"), true);
    o.widthFd = STDERR_FILENO;
    return o;
}

LineTerminal::LineTerminal(std::istream& in, std::ostream& out, std::ostream& err, Options options)
    : in_(in), out_(out), err_(err), options_(options)
{
    if (options_.inputIsTerminal || options_.outputIsTerminal) {
        restore::install({.faults = true, .suspend = true});
        handlersInstalled_ = true;
    }
    if (options_.outputIsTerminal)
        width_ = terminalWidth(options_.widthFd);
}

LineTerminal::~LineTerminal()
{
    if (handlersInstalled_)
        restore::uninstall();
}

void LineTerminal::write(std::string_view text)
{
    if (text.empty())
        return;
    out_ << text;
    atLineStart_ = text.back() == '\n';
    // A terminal shows it now, not when a line end or a full buffer comes:
    // the night number of a long run is written without one.
    if (options_.outputIsTerminal)
        out_.flush();
}

std::optional<std::string> LineTerminal::readLine()
{
    out_.flush();
    std::string line;
    if (!std::getline(in_, line) && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A terminal echoes what is typed; from a pipe the answer is shown here
    // so that the transcript reads like the session at the keyboard.
    if (!options_.inputIsTerminal)
        write(line + "\r\n");
    else
        atLineStart_ = true;
    return line;
}

int LineTerminal::nextByte()
{
    const int c = in_.get();
    if (c == std::char_traits<char>::eof())
        return END_OF_INPUT;
    if (c == '\r' && in_.peek() == '\n')
        in_.get();  // CR LF from a file is one Enter
    return c;
}

void LineTerminal::keyFromTerminal()
{
    termios userMode;
    if (tcgetattr(STDIN_FILENO, &userMode) != 0)
        return;
    termios keyMode = userMode;
    keyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keyMode.c_cc[VMIN] = 1;
    keyMode.c_cc[VTIME] = 0;
    restore::take(userMode, keyMode);
    tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
    // One byte at a time: what follows the key (an answer typed ahead) stays
    // in the terminal for the next line read.
    while (keys_.empty()) {
        unsigned char byte;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;  // a resize
        if (n <= 0) {
            decoder_.timeout(keys_);
            break;
        }
        if (byte != 0)  // a NUL is no key, and would read as the prefix of an extended one
            decoder_.feed(byte, keys_);
        // The rest of an escape sequence follows at once; a lone Esc does not.
        while (decoder_.pending()) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            if (poll(&p, 1, TerminalConsole::ESCAPE_WAIT_MS) <= 0) {
                decoder_.timeout(keys_);
                break;
            }
            if (::read(STDIN_FILENO, &byte, 1) != 1)
                break;
            decoder_.feed(byte, keys_);
        }
    }
    restore::release(true);
}

int LineTerminal::readKey()
{
    out_.flush();
    if (keys_.empty()) {
        if (options_.inputIsTerminal) {
            keyFromTerminal();
        } else {
            while (keys_.empty()) {
                const int c = nextByte();
                if (c == END_OF_INPUT) {
                    decoder_.timeout(keys_);
                    break;
                }
                if (c != 0)  // a NUL is no key, and would read as the prefix of an extended one
                    decoder_.feed(static_cast<std::uint8_t>(c), keys_);
            }
        }
    }
    if (keys_.empty())
        return END_OF_INPUT;
    int k = keys_.front();
    keys_.pop_front();
    if (k == key::EXTENDED && !keys_.empty()) {
        k = EXTENDED + keys_.front();
        keys_.pop_front();
    }
    return k;
}

int LineTerminal::readAnswerKey(std::string_view accepted)
{
    for (;;) {
        const int k = readKey();
        if (k == END_OF_INPUT || k == ENTER)
            return k;
        if (k <= 0 || k >= 128)
            continue;
        const int upper = std::toupper(k);
        if (accepted.find(static_cast<char>(upper)) == std::string_view::npos)
            continue;
        // From a pipe the answer may stand on a line of its own ("Y\n",
        // "Y  \r\n"): that line end belongs to this answer, not to the next
        // question.
        if (!options_.inputIsTerminal) {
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

int LineTerminal::width()
{
    if (!options_.outputIsTerminal)
        return options_.width;
    if (restore::resized()) {
        restore::clearResized();
        width_ = terminalWidth(options_.widthFd);
    }
    return width_;
}

void LineTerminal::rewriteLine(std::size_t column, std::string_view text)
{
    if (!options_.controlCodes)
        return;
    // Up to the column before the last one: a character in the last column
    // may already wrap the line on some terminals.
    const int terminalColumns = width();
    if (terminalColumns > 0) {
        const std::size_t room = static_cast<std::size_t>(terminalColumns) - 1;
        if (column >= room)
            return;
        text = text.substr(0, room - column);
    }
    std::string bytes(CR);
    if (column > 0)
        bytes += cursorForward(column);
    // The new text first, then the erase of what an older, longer text left:
    // the line never shows blank in between.
    bytes += text;
    bytes += ERASE_TO_LINE_END;
    out_ << bytes;
    out_.flush();  // no line end would ever push it out
    atLineStart_ = false;
}

void LineTerminal::endLine()
{
    if (!atLineStart_)
        write("\r\n");
}

void LineTerminal::pause(unsigned ms)
{
    if (!options_.pauses)
        return;
    out_.flush();
    pausedMs_ += ms;
    if (options_.sleeps)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void LineTerminal::warn(std::string_view message)
{
    if (options_.controlCodes)
        endLine();
    out_.flush();
    err_ << message << '\n';
    err_.flush();
}

}  // namespace console
