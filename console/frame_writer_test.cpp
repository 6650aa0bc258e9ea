// The bytes of a refresh: cursor moves, style changes and the cursor, with
// the strings of an ANSI terminal (the xterm family's terminfo strings).
#include "console/frame_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace console {
namespace {

// ESC [ then the numbers and the final letter. (Strings are built step by
// step and moved in: GCC 12 warns wrongly of overlapping copies otherwise.)
std::string csi(std::initializer_list<int> numbers, char final)
{
    std::string out = "\x1b[";
    bool first = true;
    for (int n : numbers) {
        if (!first)
            out += ';';
        out += std::to_string(n);
        first = false;
    }
    out += final;
    return out;
}

TerminalStrings ansi()
{
    TerminalStrings t;
    t.moveTo = [](int r, int c) { return csi({r + 1, c + 1}, 'H'); };
    t.toColumn = [](int c) { return csi({c + 1}, 'G'); };
    t.toRow = [](int r) { return csi({r + 1}, 'd'); };
    t.right = [](int n) { return csi({n}, 'C'); };
    t.down = [](int n) { return csi({n}, 'B'); };
    t.up = [](int n) { return csi({n}, 'A'); };
    t.left = std::string("\b");
    t.normal = std::string("\x1b(B\x1b[m");
    t.bold = std::string("\x1b[1m");
    t.reverse = std::string("\x1b[7m");
    t.underline = std::string("\x1b[4m");
    t.blink = std::string("\x1b[5m");
    t.foreground = [](int c) { return csi({c < 8 ? 30 + c : 82 + c}, 'm'); };
    t.background = [](int c) { return csi({40 + c}, 'm'); };
    t.hideCursor = std::string("\x1b[?25l");
    t.showCursor = std::string("\x1b[?12l\x1b[?25h");
    return t;
}

TerminalLook look(int fg, int bg, bool bold = false, bool reverse = false)
{
    TerminalLook l;
    l.fg = fg;
    l.bg = bg;
    l.bold = bold;
    l.reverse = reverse;
    return l;
}

struct Put {
    int row, col;
    TerminalLook look;
    const char* glyph;
};

TEST(FrameWriter, SendsOnlyTheMovesAndStyleChangesTheCellsNeed)
{
    const TerminalLook grey = look(7, 0), cyan = look(14, 4), boldRed = look(1, 0, true);
    struct Case {
        const char* what;
        std::vector<Put> puts;
        std::string expected;
    };
    const Case cases[] = {
        {"a first cell: where and how are not known yet",
         {{0, 0, grey, "A"}},
         "\x1b[1;1H\x1b(B\x1b[0;37;40mA"},
        {"a run in one look: one move, one style",
         {{2, 5, grey, "a"}, {2, 6, grey, "b"}, {2, 7, grey, "c"}},
         "\x1b[3;6H\x1b(B\x1b[0;37;40mabc"},
        {"a new colour changes only what differs",
         {{0, 0, grey, "x"}, {0, 1, cyan, "y"}, {0, 2, look(14, 0), "z"}},
         "\x1b[1;1H\x1b(B\x1b[0;37;40mx\x1b[96;44my\x1b[40mz"},
        {"an attribute switched off goes through normal, in one sequence",
         {{0, 0, boldRed, "r"}, {0, 1, grey, "g"}},
         "\x1b[1;1H\x1b(B\x1b[0;1;31;40mr\x1b(B\x1b[0;37;40mg"},
        {"further on the same row: the shortest move (column or right)",
         {{4, 0, grey, "a"}, {4, 59, grey, "b"}, {4, 65, grey, "c"}},
         "\x1b[5;1H\x1b(B\x1b[0;37;40ma\x1b[60Gb\x1b[5Cc"},
        {"the same column further down: a row move; one column back: backspace",
         {{1, 10, grey, "a"}, {6, 11, grey, "b"}, {6, 11, grey, "c"}},
         "\x1b[2;11H\x1b(B\x1b[0;37;40ma\x1b[7db\bc"},
        {"a few rows down and one column back: two short moves",
         {{16, 54, grey, "5"}, {19, 54, grey, "8"}, {3, 70, grey, "x"}},
         "\x1b[17;55H\x1b(B\x1b[0;37;40m5\x1b[3B\b8\x1b[4;71Hx"},
        {"after the last column the cursor's place is not known",
         {{0, 79, grey, "a"}, {1, 0, grey, "b"}},
         "\x1b[1;80H\x1b(B\x1b[0;37;40ma\x1b[2;1Hb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameWriter w(ansi(), 80);
        std::string out;
        for (const Put& p : c.puts)
            w.put(out, p.row, p.col, p.look, p.glyph);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(FrameWriter, KeepsItsKnowledgeAcrossFramesUntilForgotten)
{
    FrameWriter w(ansi(), 80);
    const TerminalLook cyan = look(14, 4);
    std::string first, second, third;
    w.put(first, 6, 77, cyan, "4");
    w.cursor(first, false, 23, 79);
    // The next frame: same look, no style sequence; the hidden cursor is
    // not moved back, nor hidden again.
    w.put(second, 6, 77, cyan, "5");
    w.cursor(second, false, 23, 79);
    EXPECT_EQ(first, "\x1b[7;78H\x1b(B\x1b[0;96;44m4\x1b[?25l");
    EXPECT_EQ(second, "\b5");
    // A visible cursor goes to its place and is shown once.
    w.cursor(third, true, 23, 79);
    w.cursor(third, true, 23, 79);
    EXPECT_EQ(third, "\x1b[24;80H\x1b[?12l\x1b[?25h");
    // After a clear or a resume everything is sent again.
    w.forget(80);
    std::string fourth;
    w.put(fourth, 6, 77, cyan, "6");
    EXPECT_EQ(fourth, "\x1b[7;78H\x1b(B\x1b[0;96;44m6");
}

}  // namespace
}  // namespace console
