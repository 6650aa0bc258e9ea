// The cell terminal face of the console (the planner's line terminal is
// line_terminal.cpp): ncurses draws the cells (it sends only what changed), the
// keyboard is read straight from standard input and decoded by KeyDecoder, and
// the terminal's state is saved once and given back through terminal_restore,
// whatever ends the program.
#include "console/terminal_console.h"

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/terminal_restore.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
// curses would otherwise define refresh(), timeout() and their kin as macros.
#define NCURSES_NOMACROS 1
#include <curses.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <deque>
#include <exception>
#include <langinfo.h>
#include <stdexcept>
#include <string>

namespace console {

namespace {

using Clock = std::chrono::steady_clock;

std::terminate_handler previousTerminate = nullptr;

// Appends a terminfo string without its padding marks ("$<5>").
void appendCapability(std::string& out, const char* name)
{
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1))
        return;
    for (; *s; ++s) {
        if (s[0] == '$' && s[1] == '<') {
            const char* close = std::strchr(s, '>');
            if (close) {
                s = close;
                continue;
            }
        }
        out.push_back(*s);
    }
}

// PC colour numbers (blue = 1, red = 4) to curses ones (red = 1, blue = 4).
constexpr short PC_TO_CURSES[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A glyph for terminals whose locale is not UTF-8: the line-drawing set for
// frames, plain ASCII for the rest.
chtype asciiGlyph(std::uint8_t ch)
{
    switch (ch) {
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD8: case 0xD7: return ACS_PLUS;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: case 0xFE: return ACS_BLOCK;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    case 0x9C: return ACS_STERLING;
    case 0x18: return ACS_UARROW;
    case 0x19: return ACS_DARROW;
    case 0x1A: return ACS_RARROW;
    case 0x1B: return ACS_LARROW;
    case 0x07: case 0xF9: case 0xFA: return ACS_BULLET;
    case 0x00: case 0xFF: return ' ';
    default: return (ch >= 32 && ch < 127) ? ch : '?';
    }
}

// Light grey on black, the attribute of plain text.
constexpr std::uint8_t NORMAL_ATTR = 0x07;

bool environmentSet(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

bool environmentOn(const char* name)
{
    return environmentSet(name) && std::strcmp(std::getenv(name), "0") != 0;
}

}  // namespace

struct TerminalConsole::Impl {
    enum class Colours { MONO, EIGHT, SIXTEEN };

    SCREEN* screen = nullptr;
    bool utf8 = false;
    Colours colours = Colours::MONO;
    Palette palette = Palette::MONOCHROME;
    bool soundOn = true;
    bool toneOn = false;
    Clock::time_point lastBell = Clock::time_point::min();

    std::array<Cell, COLUMNS * ROWS> shown{};
    bool shownValid = false;  // false: every cell is sent on the next refresh
    bool tooSmall = false;
    bool messageShown = false;
    int cursorShape = -1;  // what curs_set last got

    KeyDecoder decoder;
    std::deque<int> keys;
    // The glyph of every byte, as the locale's wide characters; a glyph the
    // locale would not draw one cell wide shows as '?'.
    std::array<wchar_t, 256> glyphs{};

    // The curses attributes and colour pair of a PC attribute byte.
    void style(std::uint8_t attr, attr_t& attrs, short& pair) const;
    void drawCell(int col, int row, Cell c);
    void checkSize();
    bool waitForInput(int timeoutMs);
    void readInput();
};

namespace {

bool consoleOpen = false;

// Gives the terminal back on the normal paths (the destructor, exit(), an
// uncaught exception) and puts the signal handlers of before back.
void leaveTerminal()
{
    if (!restore::taken())
        return;
    endwin();
    restore::release();
    restore::uninstall();
}

void leaveOnTerminate()
{
    leaveTerminal();
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

}  // namespace

void TerminalConsole::Impl::style(std::uint8_t attr, attr_t& attrs, short& pair) const
{
    const Style look = styleOf(attr, palette);
    attrs = A_NORMAL;
    if (look.blink)
        attrs |= A_BLINK;
    if (look.bold)
        attrs |= A_BOLD;
    if (look.reverse)
        attrs |= A_REVERSE;
    if (look.underline)
        attrs |= A_UNDERLINE;
    pair = 0;
    if (look.fg == colour::DEFAULT)
        return;
    switch (colours) {
    case Colours::SIXTEEN:
        pair = static_cast<short>(1 + look.fg + 16 * look.bg);
        break;
    case Colours::EIGHT:
        pair = static_cast<short>(PC_TO_CURSES[look.bg] * 8 + PC_TO_CURSES[look.fg & 7]);
        if (look.fg & 8)
            attrs |= A_BOLD;
        break;
    case Colours::MONO:
        break;
    }
}

void TerminalConsole::Impl::drawCell(int col, int row, Cell c)
{
    attr_t attrs;
    short pair;
    style(c.attr, attrs, pair);
    if (utf8) {
        const wchar_t text[2] = {glyphs[c.ch], L'\0'};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, row - 1, col - 1, &cc);
    } else {
        mvwaddch(stdscr, row - 1, col - 1, asciiGlyph(c.ch) | attrs | COLOR_PAIR(pair));
    }
}

void TerminalConsole::Impl::checkSize()
{
    if (restore::resized()) {
        restore::clearResized();
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resize_term(ws.ws_row, ws.ws_col);
        werase(stdscr);
        clearok(curscr, TRUE);
        shownValid = false;
        messageShown = false;
    }
    tooSmall = LINES < ROWS || COLS < COLUMNS;
}

bool TerminalConsole::Impl::waitForInput(int timeoutMs)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int n = poll(&p, 1, timeoutMs);
    return n > 0;  // a signal (a resize) or the timeout give false
}

void TerminalConsole::Impl::readInput()
{
    // Keys that arrive while the screen cannot be shown were typed blind:
    // they are dropped. Keys typed before stay.
    const std::size_t seen = keys.size();
    unsigned char buf[256];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("the terminal closed its input");
        for (ssize_t i = 0; i < n; ++i)
            decoder.feed(buf[i], keys);
        // The rest of an escape sequence follows at once; a lone Esc does not.
        if (decoder.pending() && !waitForInput(ESCAPE_WAIT_MS))
            decoder.timeout(keys);
        if (!decoder.pending())
            break;
    }
    if (tooSmall)
        keys.resize(seen);
}

TerminalConsole::TerminalConsole(TerminalOptions options) : impl_(std::make_unique<Impl>())
{
    if (consoleOpen)
        throw std::logic_error("a terminal console is already open");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("this program needs a terminal on its standard input and output");
    termios userMode;
    if (tcgetattr(STDIN_FILENO, &userMode) != 0)
        throw std::runtime_error("cannot read the terminal's settings");

    // Only the character type: the programs' number formats stay in the C locale.
    std::setlocale(LC_CTYPE, "");
    impl_->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int b = 0; b < 256; ++b) {
        const auto g = static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(b)));
        impl_->glyphs[b] = wcwidth(g) == 1 ? g : L'?';
    }

    use_tioctl(TRUE);  // the size comes from the terminal, not from stale LINES/COLUMNS
    impl_->screen = newterm(nullptr, stdout, stdin);
    if (impl_->screen == nullptr)
        throw std::runtime_error("unknown terminal type (check TERM)");
    restore::take(userMode, userMode);

    cbreak();  // Ctrl-C stays a signal
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // keys are decoded here, from the raw bytes
    typeahead(-1);          // never cut a refresh short because a key is waiting
    {
        // Ctrl-S and Ctrl-Q must not freeze the screen.
        termios mode;
        tcgetattr(STDIN_FILENO, &mode);
        mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
        def_prog_mode();
    }

    const bool mono = options.monochrome || environmentSet("NO_COLOR") || !has_colors();
    if (!mono && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
            impl_->colours = Impl::Colours::SIXTEEN;
            for (int bg = 0; bg < 8; ++bg)
                for (int fg = 0; fg < 16; ++fg)
                    init_pair(static_cast<short>(1 + fg + 16 * bg),
                              static_cast<short>(PC_TO_CURSES[fg & 7] + (fg & 8)), PC_TO_CURSES[bg]);
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            impl_->colours = Impl::Colours::EIGHT;
            assume_default_colors(COLOR_BLACK, COLOR_BLACK);  // pair 0 is black on black
            for (short bg = 0; bg < 8; ++bg)
                for (short fg = 0; fg < 8; ++fg)
                    if (bg * 8 + fg > 0)
                        init_pair(static_cast<short>(bg * 8 + fg), fg, bg);
        }
    }
    if (impl_->colours == Impl::Colours::MONO)
        impl_->palette = Palette::MONOCHROME;
    else if (options.night || environmentOn("SUITE_NIGHT"))
        impl_->palette = Palette::NIGHT;
    else
        impl_->palette = Palette::COLOUR;
    setPalette(impl_->palette);
    impl_->soundOn = options.sound && !environmentSet("SUITE_NO_SOUND");

    std::string leave;
    appendCapability(leave, "sgr0");
    appendCapability(leave, "cnorm");
    appendCapability(leave, "rmkx");
    appendCapability(leave, "rmcup");
    restore::setLeaveSequence(leave.data(), leave.size());

    consoleOpen = true;
    // Ctrl-Z is left to curses, which redraws the screen after "fg".
    restore::install({.faults = true, .suspend = false});
    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(leaveTerminal);
#if defined(__SANITIZE_ADDRESS__)
        // A sanitizer that stops the program on an error ends it without exit().
        __sanitizer_set_death_callback(restore::releaseFromSignal);
#endif
        exitHookSet = true;
    }
    previousTerminate = std::set_terminate(leaveOnTerminate);

    werase(stdscr);
    clearok(curscr, TRUE);
}

TerminalConsole::~TerminalConsole()
{
    leaveTerminal();
    std::set_terminate(previousTerminate);
    if (impl_->screen)
        delscreen(impl_->screen);
    consoleOpen = false;
}

bool TerminalConsole::soundEnabled() const
{
    return impl_->soundOn;
}

void TerminalConsole::refresh()
{
    Impl& m = *impl_;
    m.checkSize();
    if (m.tooSmall) {
        if (!m.messageShown) {
            werase(stdscr);
            const std::string msg = "Please enlarge the terminal to 80 x 25 (it is " + std::to_string(COLS) +
                                    " x " + std::to_string(LINES) + " now).";
            // In the program's normal attribute: on an eight-colour terminal
            // pair 0 is black on black.
            attr_t attrs;
            short pair;
            m.style(NORMAL_ATTR, attrs, pair);
            wattr_set(stdscr, attrs, pair, nullptr);
            mvwaddnstr(stdscr, 0, 0, msg.c_str(), COLS);
            wattr_set(stdscr, A_NORMAL, 0, nullptr);
            if (m.cursorShape != 0)
                curs_set(0);
            m.cursorShape = 0;
            wnoutrefresh(stdscr);
            doupdate();
            m.messageShown = true;
            m.shownValid = false;
        }
        return;
    }
    const auto& now = cells();
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) {
            const int i = (row - 1) * COLUMNS + (col - 1);
            if (!m.shownValid || now[i] != m.shown[i]) {
                m.drawCell(col, row, now[i]);
                m.shown[i] = now[i];
            }
        }
    m.shownValid = true;
    const Rect w = currentWindow();
    wmove(stdscr, w.y1 + whereY() - 2, w.x1 + whereX() - 2);
    const int shape = cursorVisible() ? 1 : 0;
    if (shape != m.cursorShape) {
        curs_set(shape);
        m.cursorShape = shape;
    }
    wnoutrefresh(stdscr);
    doupdate();
}

bool TerminalConsole::keyPressed()
{
    Impl& m = *impl_;
    if (!m.keys.empty())
        return true;
    refresh();
    const auto deadline = Clock::now() + std::chrono::milliseconds(KEY_WAIT_MS);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        if (m.waitForInput(static_cast<int>(left))) {
            m.readInput();
            if (!m.keys.empty())
                return true;
        } else if (restore::resized()) {
            refresh();
        }
    }
}

bool TerminalConsole::keyWaiting()
{
    Impl& m = *impl_;
    if (m.keys.empty() && m.waitForInput(0))
        m.readInput();
    return !m.keys.empty();
}

int TerminalConsole::readKey()
{
    Impl& m = *impl_;
    while (m.keys.empty()) {
        refresh();
        if (m.waitForInput(-1))
            m.readInput();
    }
    const int k = m.keys.front();
    m.keys.pop_front();
    return k;
}

DateTime TerminalConsole::now()
{
    return systemClockNow();
}

DateTime systemClockNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    DateTime d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.weekday = local.tm_wday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
    d.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
    return d;
}

void TerminalConsole::sound(unsigned)
{
    if (!impl_->soundOn || impl_->toneOn)
        return;
    impl_->toneOn = true;
    bell();
}

void TerminalConsole::noSound()
{
    impl_->toneOn = false;
}

void TerminalConsole::bell()
{
    Impl& m = *impl_;
    if (!m.soundOn)
        return;
    const auto t = Clock::now();
    if (m.lastBell != Clock::time_point::min() && t - m.lastBell < std::chrono::milliseconds(1000 / BELLS_PER_SECOND))
        return;
    m.lastBell = t;
    beep();
}

void TerminalConsole::delay(unsigned ms)
{
    refresh();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec req{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        if (nanosleep(&req, nullptr) != 0 && restore::resized())
            refresh();
    }
}

}  // namespace console

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer calls this when it has found an error, before it writes its
// report: the report then lands on the user's screen, not on the program's
// screen that is about to be put away.
extern "C" void __asan_on_error()
{
    console::restore::releaseFromSignal();
}
#endif
