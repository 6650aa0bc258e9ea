// The window, cursor and cell rules of the screen model, driven through the
// test console (the model itself is abstract).
#include "console/test_console.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// Marks every cell with its own character so that any cell a command
// should not touch shows up when it changes.
void fillPattern(Console& c)
{
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col)
            c.setCell(col, row, Cell{static_cast<std::uint8_t>('A' + (col + row) % 26), 0x1E});
}

std::uint8_t patternAt(int col, int row)
{
    return static_cast<std::uint8_t>('A' + (col + row) % 26);
}

// True when every cell outside the rectangle still holds the pattern.
::testing::AssertionResult outsideUntouched(const Console& c, Rect r)
{
    for (int row = 1; row <= ROWS; ++row)
        for (int col = 1; col <= COLUMNS; ++col) {
            if (col >= r.x1 && col <= r.x2 && row >= r.y1 && row <= r.y2)
                continue;
            if (c.cell(col, row) != Cell{patternAt(col, row), 0x1E})
                return ::testing::AssertionFailure() << "cell " << col << "," << row << " changed";
        }
    return ::testing::AssertionSuccess();
}

TEST(ConsoleWindow, WriteWrapsAtRightEdgeAndScrollsOnlyTheWindow)
{
    TestConsole c;
    fillPattern(c);
    c.window(10, 5, 14, 7);  // 5 columns, 3 rows
    c.textAttr(0x4F);
    c.write("abcdefghijklmnopq");
    // 17 characters in a 5x3 window: rows "abcde" "fghij" "klmno" and then
    // "pq" forces one scroll, so the window shows fghij / klmno / pq___.
    EXPECT_EQ(c.text(10, 5, 5), "fghij");
    EXPECT_EQ(c.text(10, 6, 5), "klmno");
    EXPECT_EQ(c.text(10, 7, 5), "pq   ");
    EXPECT_EQ(c.attrAt(14, 7), 0x4F) << "the row that entered takes the current attribute";
    EXPECT_EQ(c.whereX(), 3);
    EXPECT_EQ(c.whereY(), 3);
    EXPECT_TRUE(outsideUntouched(c, c.currentWindow()));
}

TEST(ConsoleWindow, LastCellOfTheWindowScrollsAtOnce)
{
    TestConsole c;
    c.window(1, 1, 3, 2);
    c.write("abcdef");
    EXPECT_EQ(c.text(1, 1, 3), "def");
    EXPECT_EQ(c.text(1, 2, 3), "   ");
    EXPECT_EQ(c.whereX(), 1);
    EXPECT_EQ(c.whereY(), 2);
}

TEST(ConsoleWindow, ControlBytes)
{
    TestConsole c;
    c.window(5, 5, 20, 6);
    c.write("abc\ndef");
    // A line feed alone keeps the column.
    EXPECT_EQ(c.text(5, 5, 6), "abc   ");
    EXPECT_EQ(c.text(5, 6, 6), "   def");
    c.write("\rX");
    EXPECT_EQ(c.text(5, 6, 6), "X  def");
    c.write("\b\b\bY");  // at column 2: the second and third \b stop at column 1
    EXPECT_EQ(c.text(5, 6, 6), "Y  def");
    c.write("\a");
    ASSERT_EQ(c.sounds().size(), 1u);
    EXPECT_EQ(c.sounds()[0].kind, SoundEvent::BELL);
    EXPECT_EQ(c.text(5, 6, 6), "Y  def") << "the bell puts nothing on the screen";
    c.writeln("Z");  // on the bottom row: scrolls
    EXPECT_EQ(c.text(5, 5, 6), "YZ def");
    EXPECT_EQ(c.text(5, 6, 6), "      ");
    EXPECT_EQ(c.whereX(), 1);
    EXPECT_EQ(c.whereY(), 2);
    // Box-drawing bytes are ordinary characters.
    c.write("\xC9\xCD\xBB");
    EXPECT_EQ(c.text(5, 6, 3), "\xC9\xCD\xBB");
}

TEST(ConsoleWindow, RejectedWindowsAndPositions)
{
    TestConsole c;
    c.window(10, 5, 20, 8);
    c.gotoXY(3, 2);
    const Rect before = c.currentWindow();
    for (Rect bad : {Rect{0, 1, 10, 10}, Rect{1, 1, 81, 10}, Rect{1, 1, 10, 26}, Rect{11, 1, 10, 5},
                     Rect{1, 6, 10, 5}}) {
        c.window(bad.x1, bad.y1, bad.x2, bad.y2);
        EXPECT_EQ(c.currentWindow(), before) << bad.x1 << "," << bad.y1 << "-" << bad.x2 << "," << bad.y2;
    }
    EXPECT_EQ(c.whereX(), 3) << "a rejected window leaves the cursor";
    for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {12, 1}, {1, 5}}) {
        c.gotoXY(x, y);
        EXPECT_EQ(c.whereX(), 3);
        EXPECT_EQ(c.whereY(), 2);
    }
    c.gotoXY(11, 4);  // the window's bottom-right cell
    EXPECT_EQ(c.whereX(), 11);
    EXPECT_EQ(c.whereY(), 4);
    c.window(1, 1, 80, 25);
    EXPECT_EQ(c.whereX(), 1);
    EXPECT_EQ(c.whereY(), 1);
}

TEST(ConsoleWindow, ClearScreenAndClearToEndOfLineStayInTheWindow)
{
    TestConsole c;
    fillPattern(c);
    c.window(30, 10, 39, 12);
    c.textAttr(0x70);
    c.gotoXY(4, 2);
    c.clrEol();
    EXPECT_EQ(c.text(30, 11, 10), std::string(1, patternAt(30, 11)) + std::string(1, patternAt(31, 11)) +
                                      std::string(1, patternAt(32, 11)) + "       ");
    EXPECT_EQ(c.attrAt(39, 11), 0x70);
    EXPECT_EQ(c.whereX(), 4);
    EXPECT_EQ(c.whereY(), 2);
    EXPECT_TRUE(outsideUntouched(c, Rect{33, 11, 39, 11}));

    c.gotoXY(5, 3);
    c.clrScr();
    for (int row = 10; row <= 12; ++row) {
        EXPECT_EQ(c.text(30, row, 10), std::string(10, ' '));
        EXPECT_EQ(c.attrAt(30, row), 0x70);
    }
    EXPECT_EQ(c.whereX(), 1);
    EXPECT_EQ(c.whereY(), 1);
    EXPECT_TRUE(outsideUntouched(c, c.currentWindow()));
}

TEST(ConsoleWindow, InsertAndDeleteLineInsideTheWindow)
{
    TestConsole c;
    fillPattern(c);
    c.window(5, 3, 8, 6);
    c.clrScr();
    c.write("1111222233334444");  // fills the 4x4 window, last cell scrolls once
    // After the scroll: 2222 / 3333 / 4444 / blank.
    c.gotoXY(2, 2);
    c.insLine();
    EXPECT_EQ(c.text(5, 3, 4), "2222");
    EXPECT_EQ(c.text(5, 4, 4), "    ");
    EXPECT_EQ(c.text(5, 5, 4), "3333");
    EXPECT_EQ(c.text(5, 6, 4), "4444");
    c.gotoXY(1, 1);
    c.delLine();
    EXPECT_EQ(c.text(5, 3, 4), "    ");
    EXPECT_EQ(c.text(5, 4, 4), "3333");
    EXPECT_EQ(c.text(5, 5, 4), "4444");
    EXPECT_EQ(c.text(5, 6, 4), "    ");
    EXPECT_EQ(c.whereX(), 1);
    EXPECT_EQ(c.whereY(), 1);
    EXPECT_TRUE(outsideUntouched(c, c.currentWindow()));
}

TEST(ConsoleCells, DirectWritesIgnoreTheWindowAndTheCursor)
{
    TestConsole c;
    c.window(10, 10, 20, 12);
    c.gotoXY(2, 2);
    c.putText(75, 1, "abcdefghij", 0x0E);  // stops at column 80
    EXPECT_EQ(c.text(75, 1, 6), "abcdef");
    EXPECT_EQ(c.attrAt(80, 1), 0x0E);
    EXPECT_EQ(c.text(1, 2, 4), "    ") << "nothing wraps to the next row";
    c.putAttr(78, 1, 5, 0x1F);
    EXPECT_EQ(c.attrAt(77, 1), 0x0E);
    EXPECT_EQ(c.attrAt(78, 1), 0x1F);
    EXPECT_EQ(c.text(78, 1, 3), "def") << "putAttr keeps the characters";
    c.setCell(1, 25, Cell{0xF8, 0x0C});
    EXPECT_EQ(c.cell(1, 25), (Cell{0xF8, 0x0C}));
    // Off the screen: ignored, and reading gives a blank default cell.
    c.setCell(0, 5, Cell{'x', 1});
    c.setCell(81, 5, Cell{'x', 1});
    c.putText(1, 26, "x", 1);
    c.putText(-1, 3, "xyz", 0x0A);
    EXPECT_EQ(c.text(1, 3, 2), "z ");
    EXPECT_EQ(c.cell(0, 0), Cell{});
    EXPECT_EQ(c.whereX(), 2);
    EXPECT_EQ(c.whereY(), 2);
    EXPECT_EQ(c.currentWindow(), (Rect{10, 10, 20, 12}));
}

TEST(ConsoleCells, SaveAndRestoreGiveTheScreenBack)
{
    TestConsole c;
    fillPattern(c);
    c.window(3, 4, 60, 20);
    c.gotoXY(7, 9);
    c.textAttr(0x2A);
    c.showCursor(false);
    const Snapshot s = c.save();

    c.window(1, 1, 80, 25);
    c.textAttr(7);
    c.clrScr();
    c.showCursor(true);
    c.write("something else");
    c.restore(s);

    EXPECT_TRUE(outsideUntouched(c, Rect{0, 0, 0, 0}));
    EXPECT_EQ(c.currentWindow(), (Rect{3, 4, 60, 20}));
    EXPECT_EQ(c.whereX(), 7);
    EXPECT_EQ(c.whereY(), 9);
    EXPECT_EQ(c.textAttr(), 0x2A);
    EXPECT_FALSE(c.cursorVisible());
}

TEST(ConsoleKeys, ReadLineEchoesAndEdits)
{
    TestConsole c;
    c.window(1, 10, 80, 12);
    c.gotoXY(5, 1);
    c.keys("Alx").key(key::BACKSPACE).keys("g").extended(key::LEFT).keys("ol\r");
    EXPECT_EQ(c.readLine(), "Algol");
    EXPECT_EQ(c.text(5, 10, 6), "Algol ");
    EXPECT_EQ(c.whereX(), 1);
    EXPECT_EQ(c.whereY(), 2);
    EXPECT_TRUE(c.sounds().empty());
}

TEST(ConsoleKeys, ReadLineLimitAndEmptyBackspace)
{
    TestConsole c;
    c.key(key::BACKSPACE).keys("12345").key(key::ESC).keys("\r");
    EXPECT_EQ(c.readLine(3), "123");
    EXPECT_EQ(c.text(1, 1, 5), "123  ");
    int bells = 0;
    for (const SoundEvent& e : c.sounds())
        bells += e.kind == SoundEvent::BELL;
    EXPECT_EQ(bells, 2) << "one bell per key beyond the limit";
}

TEST(ConsoleKeys, BackspaceTakesBackAnEchoThatWrapped)
{
    TestConsole c;
    c.window(1, 1, 5, 3);
    c.write("ab:");
    // "d" fills the last column and wraps the cursor to row 2.
    c.keys("cd").key(key::BACKSPACE).keys("X\r");
    EXPECT_EQ(c.readLine(), "cX");
    EXPECT_EQ(c.text(1, 1, 5), "ab:cX");
    EXPECT_EQ(c.text(1, 2, 5), "     ");
    EXPECT_EQ(c.whereX(), 1);
    EXPECT_EQ(c.whereY(), 3);
}

TEST(ConsoleKeys, LineEndScrollsAOneLineWindow)
{
    TestConsole c;
    c.window(10, 8, 40, 8);
    c.write("Name: ");
    c.keys("Algol\r");
    EXPECT_EQ(c.readLine(), "Algol");
    EXPECT_EQ(c.text(10, 8, 31), std::string(31, ' '));
    EXPECT_EQ(c.whereY(), 1);
}

TEST(ConsoleKeys, FlushDiscardsOnlyKeysTypedAhead)
{
    TestConsole c;
    c.typeAhead("xy").keys("a");
    c.flushKeys();
    EXPECT_EQ(c.readKey(), 'a');

    TestConsole later;
    later.keys("b");
    later.flushKeys();
    EXPECT_EQ(later.readKey(), 'b');

    // A screen that takes only the 0 of an extended key leaves the scan code
    // to the next flush (81, Page Down, is also the code of 'Q').
    TestConsole prefix;
    prefix.extended(key::PAGE_DOWN).keys("v");
    prefix.flushKeys();
    EXPECT_EQ(prefix.readKey(), key::EXTENDED) << "a flush before the prefix keeps the whole key";
    prefix.flushKeys();
    EXPECT_EQ(prefix.readKey(), 'v');
}

}  // namespace
}  // namespace console
