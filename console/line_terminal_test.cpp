// The line terminal over string streams: what it reads from the keys, the
// bytes it writes for a rewritten line, and when it pauses.
#include "console/line_terminal.h"

#include "console/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace console {
namespace {

struct Streams {
    explicit Streams(std::string input = "") : in(std::move(input)) {}
    std::istringstream in;
    std::ostringstream out, err;
};

LineTerminal::Options rewriting(int width = 0)
{
    LineTerminal::Options o;
    o.controlCodes = true;
    o.width = width;
    return o;
}

TEST(LineTerminal, TerminalTypesThatRewriteLines)
{
    // The terminal database of the system (ncurses-base) knows these types.
    struct Case {
        const char* term;
        bool able;
    };
    const Case cases[] = {
        {"xterm", true},    {"vt100", true},  {"screen", true},
        {"dumb", false},    {"", false},      {nullptr, false},
        {"no-such-terminal-type", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursorAddressing(c.term), c.able) << (c.term ? c.term : "(unset)");
}

TEST(LineTerminal, OptionsFromTheStreamsTermAndSound)
{
    struct Case {
        bool in, out;
        const char* term;
        bool soundOff;
        bool controlCodes, pauses;
    };
    const Case cases[] = {
        {true, true, "xterm", false, true, true},
        {true, true, "dumb", false, false, true},      // no codes, but someone hears the bells
        {true, true, "no-such-terminal-type", false, false, true},
        {true, true, "xterm", true, true, false},      // SUITE_NO_SOUND
        {false, true, "xterm", false, true, false},    // answers piped
        {true, false, "xterm", false, false, false},   // output redirected
        {false, false, "xterm", false, false, false},
    };
    for (const Case& c : cases) {
        const LineTerminal::Options o = LineTerminal::optionsFor(c.in, c.out, c.term, c.soundOff);
        EXPECT_EQ(o.controlCodes, c.controlCodes) << c.in << c.out << c.term << c.soundOff;
        EXPECT_EQ(o.pauses, c.pauses) << c.in << c.out << c.term << c.soundOff;
        EXPECT_EQ(o.inputIsTerminal, c.in);
        EXPECT_EQ(o.outputIsTerminal, c.out);
    }
}

TEST(LineTerminal, KeysThroughTheKeyDecoder)
{
    struct Case {
        const char* bytes;
        std::vector<int> keys;  // until the end of input
    };
    const Case cases[] = {
        {"ab\n", {'a', 'b', LineTerminal::ENTER}},
        {"a\r\nb\rc", {'a', LineTerminal::ENTER, 'b', LineTerminal::ENTER, 'c'}},  // CR LF is one Enter
        {"\x1b[A\x1bOF", {LineTerminal::EXTENDED + key::UP, LineTerminal::EXTENDED + key::END}},
        {"\x1b", {key::ESC}},
        {"\x1b[", {}},                            // cut short by the end of input
    };
    for (const Case& c : cases) {
        Streams s(c.bytes);
        LineTerminal t(s.in, s.out, s.err, {});
        std::vector<int> keys;
        for (int k = t.readKey(); k != LineTerminal::END_OF_INPUT; k = t.readKey())
            keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.bytes);
    }
    // A NUL is no key, and no prefix of an extended one.
    Streams nul(std::string("\0H\0", 3));
    LineTerminal t(nul.in, nul.out, nul.err, {});
    EXPECT_EQ(t.readKey(), 'H');
    EXPECT_EQ(t.readKey(), LineTerminal::END_OF_INPUT);
}

TEST(LineTerminal, AnswerKeysIgnoreSpecialKeys)
{
    // Up, End and Ctrl-Left send sequences ending in a letter; that letter is
    // no answer. A lone Esc is ignored and the key after it still counts.
    struct Case {
        const char* keys;
        int expected;
    };
    const Case cases[] = {
        {"\x1b[A\n", LineTerminal::ENTER},   // Up, then Enter
        {"\x1bOFo", 'O'},                    // End in application mode, then o
        {"\x1b[1;5D\x1b[6~a", 'A'},          // Ctrl-Left, Page Down, then a
        {"\x1b" "a", 'A'},                   // Esc, then a
        {"\x1b\x1b[A\n", LineTerminal::ENTER},
        {"\x1b[", LineTerminal::END_OF_INPUT},
        {"xyz\xe9" "A", 'A'},                // other letters and a byte beyond ASCII
    };
    for (const Case& c : cases) {
        Streams s(c.keys);
        LineTerminal t(s.in, s.out, s.err, {});
        EXPECT_EQ(t.readAnswerKey("OA"), c.expected) << testing::PrintToString(c.keys);
    }
    // From a pipe the blank rest of the answer's line goes with it.
    Streams s("y  \r\nnext\n");
    LineTerminal t(s.in, s.out, s.err, {});
    EXPECT_EQ(t.readAnswerKey("YN"), 'Y');
    EXPECT_EQ(t.readLine(), "next");
    EXPECT_EQ(s.out.str(), "next\r\n") << "a piped line answer is shown as a terminal would echo it";
    EXPECT_EQ(t.readLine(), std::nullopt);
}

TEST(LineTerminal, RewritesTheLineFromAColumnWithinTheWidth)
{
    const std::string line = "CALCULATING :    - for DAY : 1    - for STAR : ";
    struct Case {
        int width;
        std::size_t column;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {0, 0, line, "\r" + line + "\x1b[K"},
        {0, 47, "TESTSTAR", "\r\x1b[47CTESTSTAR\x1b[K"},
        // Short of the last column, so the carriage return still reaches the
        // start of the line.
        {40, 0, line, "\rCALCULATING :    - for DAY : 1    - for\x1b[K"},
        {52, 47, "TESTSTAR", "\r\x1b[47CTEST\x1b[K"},
        {48, 47, "TESTSTAR", ""},  // no room at all
        {80, 47, "", "\r\x1b[47C\x1b[K"},
    };
    for (const Case& c : cases) {
        Streams s;
        LineTerminal t(s.in, s.out, s.err, rewriting(c.width));
        t.rewriteLine(c.column, c.text);
        EXPECT_EQ(s.out.str(), c.bytes) << c.width << " " << c.column << " " << c.text;
    }
    // Without control codes nothing at all.
    Streams s;
    LineTerminal t(s.in, s.out, s.err, {});
    t.rewriteLine(0, line);
    EXPECT_EQ(s.out.str(), "");
}

TEST(LineTerminal, WarningsAndLineEnds)
{
    // On a terminal that rewrites lines a warning ends the current line first.
    Streams s;
    LineTerminal t(s.in, s.out, s.err, rewriting());
    t.rewriteLine(0, "progress");
    t.warn("careful");
    t.endLine();  // the line is already ended
    t.write("next\n");
    t.warn("again");
    EXPECT_EQ(s.out.str(), "\rprogress\x1b[K\r\nnext\n");
    EXPECT_EQ(s.err.str(), "careful\nagain\n");

    // In a transcript the warning goes to its own stream alone; endLine
    // still ends an open line.
    Streams plain;
    LineTerminal p(plain.in, plain.out, plain.err, {});
    p.write("DAY : 1");
    p.warn("careful");
    p.endLine();
    EXPECT_EQ(plain.out.str(), "DAY : 1\r\n");
}

TEST(LineTerminal, PausesOnlyWhereTheOptionsAllow)
{
    for (bool pauses : {false, true}) {
        Streams s;
        LineTerminal::Options o;
        o.pauses = pauses;
        o.sleeps = false;
        LineTerminal t(s.in, s.out, s.err, o);
        t.pause(150);
        t.pause(150);
        EXPECT_EQ(t.pausedMs(), pauses ? 300u : 0u);
    }
}

}  // namespace
}  // namespace console
