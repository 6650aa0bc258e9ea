// The main loop, the menu bar, the exit confirmation, the farewell and the
// settings file, driven through the whole program on a test console.
#include "kelvaris/kelvaris.h"

#include "kelvaris/kelvaris_testlib.h"

namespace kelvaris {
namespace {

using console::DateTime;
using console::SoundEvent;
using console::TestConsole;
using namespace kelvaris::testing;
namespace key = console::key;

constexpr DateTime START{2000, 1, 1, 6, 14, 0, 0, 0};  // 12:00:00 UT with ZTC 2
constexpr std::uint8_t BLR = 0x1C, BLGR = 0x1A, BLW = 0x1F, RW = 0x4F;

const std::string DEFAULTFILE =
    " 4.26838888900000E+0001\n-2.33458333300000E+0001\n 6.00000000000000E+0002\n 2.00000000000000E+0000\n";

// The menu-bar item shown highlighted, 0 when none or several are.
int highlighted(const TestConsole& con) {
    int found = 0;
    for (int k = 1; k <= 6; ++k)
        if (con.attrAt(12 * k - 5, 2) == BLR) found = found ? -1 : k;
    return found < 0 ? 0 : found;
}

int beeps(const TestConsole& con) {
    int n = 0;
    for (const SoundEvent& e : con.sounds()) n += e.kind == SoundEvent::TONE && e.value == 1760;
    return n / 2;  // BEEP plays 1760 Hz twice
}

bool sameCells(const console::Snapshot& a, const console::Snapshot& b) { return a.cells == b.cells; }

void quit(TestConsole& con) { con.extended(key::LEFT).key(key::ENTER).keys("Y"); }

TEST(MainLoop, RealTimeTickRefreshesOncePerSecondOfClock) {
    TempDir dir;
    TestConsole con(START);
    // 1.5 s of clock in small steps: one refresh, at the whole second; a
    // refresh on every pass would show 1.5 s, rounded to 2 s.
    for (int i = 0; i < 6; ++i) con.advance(250);
    ASSERT_EQ(runCalculator(con, dir.path), -1);
    EXPECT_EQ(con.text(27, 5, 11), "12h  0m  1s");
    EXPECT_EQ(con.text(27, 6, 11), "14h  0m  1s");
    // The sidereal time moved with it (1 s of UT = 1.0027 s sidereal).
    EXPECT_EQ(con.text(24, 16, 14), "18h 41m 51.47s");

    TestConsole later(START);
    for (int i = 0; i < 60 * 60 + 2; ++i) later.advance(1000);  // past the turn of the hour
    ASSERT_EQ(runCalculator(later, dir.path), -1);
    EXPECT_EQ(later.text(27, 5, 11), "13h  0m  2s");
    EXPECT_EQ(later.text(27, 4, 11), "  1. 1.2000");
}

TEST(MainLoop, RealTimeOffKeepsTheScreenStill) {
    TempDir dir;
    TestConsole con(START);
    // Config menu, down to "Real Time Work", toggle it off, leave.
    con.key(key::ENTER);
    for (int i = 0; i < 4; ++i) con.extended(key::DOWN);
    con.key(key::ENTER).key(key::ESC);
    ASSERT_EQ(runCalculator(con, dir.path), -1);
    const console::Snapshot still = con.save();

    TestConsole waited(START);
    waited.key(key::ENTER);
    for (int i = 0; i < 4; ++i) waited.extended(key::DOWN);
    waited.key(key::ENTER).key(key::ESC);
    for (int i = 0; i < 90; ++i) waited.advance(1000);
    ASSERT_EQ(runCalculator(waited, dir.path), -1);
    EXPECT_EQ(waited.elapsedMs(), 90'000 + con.elapsedMs());
    EXPECT_TRUE(sameCells(waited.save(), still)) << waited.dump();
    EXPECT_EQ(waited.text(27, 5, 11), "12h  0m  0s");
}

TEST(MainLoop, MenuBarWrapsAndOtherKeysBeep) {
    struct Case {
        std::vector<int> arrows;  // scan codes of extended keys
        int item;
    };
    const Case cases[] = {
        {{}, 1},
        {{key::LEFT}, 6},  // Left on "Config" goes to "Quit"
        {{key::LEFT, key::RIGHT}, 1},  // and Right on "Quit" back to "Config"
        {{key::RIGHT, key::RIGHT, key::RIGHT}, 4},
        {{key::RIGHT, key::RIGHT, key::RIGHT, key::RIGHT, key::RIGHT, key::RIGHT}, 1},
        {{key::LEFT, key::LEFT, key::LEFT}, 4},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TestConsole con(START);
        for (int a : c.arrows) con.extended(a);
        ASSERT_EQ(runCalculator(con, dir.path), -1);
        EXPECT_EQ(highlighted(con), c.item) << c.arrows.size() << " arrows";
        EXPECT_EQ(beeps(con), 0);
        // The item left behind is back in the bar's colour.
        for (int k = 1; k <= 6; ++k)
            if (k != c.item) {
                EXPECT_EQ(con.attrAt(12 * k - 5, 2), BLGR) << k;
            }
    }

    // Esc, a letter and an extended key without a meaning only beep; the
    // program goes on (the script runs out in the main loop, not at its end).
    TempDir dir;
    TestConsole con(START);
    con.key(key::ESC).keys("q").extended(key::UP).extended(key::RIGHT);
    ASSERT_EQ(runCalculator(con, dir.path), -1);
    EXPECT_EQ(beeps(con), 3);
    EXPECT_EQ(highlighted(con), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / SETTINGSNAME));
}

TEST(MainLoop, ExitConfirmationWindow) {
    TempDir dir;
    TestConsole con(START);
    con.extended(key::LEFT).key(key::ENTER);  // waiting for the answer
    ASSERT_EQ(runCalculator(con, dir.path), -1);
    SCOPED_TRACE(con.dump());
    // Columns 20..59, rows 20..23, white on red, frame and empty title alike.
    EXPECT_EQ(con.cell(20, 20), (console::Cell{0xC9, RW}));
    EXPECT_EQ(con.cell(59, 23), (console::Cell{0xBC, RW}));
    EXPECT_EQ(con.text(21, 20, 38), std::string(38, '\xCD'));
    EXPECT_EQ(con.text(21, 21, 38), "       Are You SURE You want to       ");
    EXPECT_EQ(con.text(21, 22, 38), "         Exit Kelvaris ? (Y/N)        ");
    for (int c = 21; c <= 58; ++c) {
        ASSERT_EQ(con.attrAt(c, 21), RW) << c;
        ASSERT_EQ(con.attrAt(c, 22), RW) << c;
    }
}

TEST(MainLoop, AnythingButYesReturnsToTheSameScreen) {
    TempDir dir;
    TestConsole ref(START);
    ref.extended(key::LEFT);
    ASSERT_EQ(runCalculator(ref, dir.path), -1);

    struct Case {
        const char* name;
        std::vector<int> answer;
    };
    const Case cases[] = {
        {"N", {'N'}}, {"n", {'n'}}, {"Esc", {key::ESC}}, {"Enter", {key::ENTER}},
        {"arrow", {key::EXTENDED, key::DOWN}},  // its second code is taken too: no beep follows
    };
    for (const Case& c : cases) {
        TestConsole con(START);
        con.extended(key::LEFT).key(key::ENTER);
        for (int k : c.answer) con.key(k);
        ASSERT_EQ(runCalculator(con, dir.path), -1) << c.name;
        EXPECT_TRUE(sameCells(con.save(), ref.save())) << c.name << "\n" << con.dump();
        EXPECT_EQ(beeps(con), 0) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / SETTINGSNAME)) << c.name;
    }
}

TEST(MainLoop, YesSaysFarewellAndSavesTheSettings) {
    for (const char* yes : {"Y", "y"}) {
        TempDir dir;
        TestConsole con(START);
        con.extended(key::LEFT).key(key::ENTER).keys(yes);
        ASSERT_EQ(runCalculator(con, dir.path), 0) << yes;
        EXPECT_TRUE(con.scriptDone());
        const std::string line(37, '\xC4');
        EXPECT_EQ(con.text(20, 1, 41), " \xDA" + line + "\xBF ");
        EXPECT_EQ(con.text(20, 2, 41), " \xB3    Thank you for using Kelvaris     \xB3 ");
        EXPECT_EQ(con.text(20, 3, 41), " \xC0" + line + "\xD9 ");
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(con.attrAt(20, r), BLW);
            EXPECT_EQ(con.attrAt(60, r), BLW);
            EXPECT_EQ(con.text(1, r, 19), std::string(19, ' '));
            EXPECT_EQ(con.attrAt(1, r) & 0xF0, 0);  // black background
        }
        for (int r = 4; r <= 25; ++r) EXPECT_EQ(con.row(r), std::string(80, ' ')) << r;
        EXPECT_TRUE(con.cursorVisible());
        EXPECT_EQ(readFile(dir / SETTINGSNAME), DEFAULTFILE);
        EXPECT_FALSE(std::filesystem::exists(dir / "KELVARIS.PCK.new"));
    }
}

TEST(Settings, ValuesAreWrittenIn23CharactersAndReadBackUnchanged) {
    struct Case {
        long double x;
        const char* text;
    };
    const Case cases[] = {
        {42.68388889L, " 4.26838888900000E+0001"},
        {-23.34583333L, "-2.33458333300000E+0001"},
        {600, " 6.00000000000000E+0002"},
        {2, " 2.00000000000000E+0000"},
        {0, " 0.00000000000000E+0000"},
        {-5.5L, "-5.50000000000000E+0000"},
        {0.000123L, " 1.23000000000000E-0004"},
        {9.9999999999999999L, " 1.00000000000000E+0001"},  // rounded to 15 digits
        {1.23456789012345678L, " 1.23456789012346E+0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FMTPCK(c.x), c.text);

    // A site written by one run comes back unchanged in the next.
    TempDir dir;
    const std::string site =
        " 1.23456789012346E+0001\n-1.00000000000000E-0003\n-5.00000000000000E+0000\n-9.50000000000000E+0000\n";
    writeFile(dir / SETTINGSNAME, site);
    TestConsole con(START);
    quit(con);
    ASSERT_EQ(runCalculator(con, dir.path), 0);
    EXPECT_EQ(readFile(dir / SETTINGSNAME), site);

    // Ordinary notations, line ends and text after the number are read too.
    writeFile(dir / SETTINGSNAME, "  41.5 north\r\n-23\r\n1e3\r\n+3.0\r\n");
    long double lat = 0, lng = 0, elev = 0, ztc = 0;
    std::string error;
    ASSERT_TRUE(READSETTINGS(dir / SETTINGSNAME, lat, lng, elev, ztc, error)) << error;
    EXPECT_EQ(lat, 41.5L);
    EXPECT_EQ(lng, -23);
    EXPECT_EQ(elev, 1000);
    EXPECT_EQ(ztc, 3);
}

TEST(Settings, AnUnreadableFileGivesDefaultsAMessageAndIsKept) {
    struct Case {
        std::string content, message;
    };
    const Case cases[] = {
        {" 4.2E+0001\nabc\n 6.0E+0002\n 2.0E+0000\n", "KELVARIS.PCK line 2: longitude is not a number"},
        {" 4.2E+0001\n-2.3E+0001\n", "KELVARIS.PCK line 3: missing (elevation)"},
        {"", "KELVARIS.PCK line 1: missing (latitude)"},
        {" 4.2E+0001\n-2.3E+0001\n600m\n2\n", "KELVARIS.PCK line 3: elevation is not a number"},
        // Values the Config menu would refuse: they showed NaN and times of
        // 4294967295 h, and overwrote the right-hand labels.
        {"1e300\n-2.3E+0001\n 6.0E+0002\n 2.0E+0000\n", "KELVARIS.PCK line 1: latitude is out of range"},
        {" 4.2E+0001\nnan\n 6.0E+0002\n 2.0E+0000\n", "KELVARIS.PCK line 2: longitude is not a number"},
        {" 4.2E+0001\n-2.3E+0001\ninf\n 2.0E+0000\n", "KELVARIS.PCK line 3: elevation is not a number"},
        {" 4.2E+0001\n-2.3E+0001\n 6.0E+0002\n 3.0E+0001\n", "KELVARIS.PCK line 4: zone time correction is out of range"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / SETTINGSNAME, c.content);
        TestConsole con(START);
        ASSERT_EQ(runCalculator(con, dir.path), -1);
        const std::string message = c.message + "; defaults used";
        EXPECT_EQ(con.text(1, 24, static_cast<int>(message.size())), message) << con.dump();
        // The default site is in use: the sidereal time at 23 deg 20' 45" E.
        EXPECT_EQ(con.text(24, 17, 14), "20h 15m 13.47s");

        // Quitting keeps the bad file aside and writes a good one.
        TestConsole again(START);
        quit(again);
        ASSERT_EQ(runCalculator(again, dir.path), 0);
        EXPECT_EQ(readFile(dir / "KELVARIS.PCK.bad"), c.content);
        EXPECT_EQ(readFile(dir / SETTINGSNAME), DEFAULTFILE);
    }
}

TEST(Settings, ANameThatIsNoFileIsKeptAsideToo) {
    TempDir dir;
    std::filesystem::create_directory(dir / SETTINGSNAME);
    std::ofstream(dir / SETTINGSNAME / "inside") << "kept\n";
    TestConsole con(START);
    ASSERT_EQ(runCalculator(con, dir.path), -1);
    const std::string message = "KELVARIS.PCK: cannot be read; defaults used";
    EXPECT_EQ(con.text(1, 24, static_cast<int>(message.size())), message);

    TestConsole again(START);
    quit(again);
    ASSERT_EQ(runCalculator(again, dir.path), 0);
    EXPECT_EQ(readFile(dir / "KELVARIS.PCK.bad" / "inside"), "kept\n");
    EXPECT_EQ(readFile(dir / SETTINGSNAME), DEFAULTFILE);
}

TEST(Settings, AnUnreadableFileThatCannotBeKeptAsideIsNotWrittenOver) {
    TempDir dir;
    const std::string unreadable = "latitude 42\n";
    writeFile(dir / SETTINGSNAME, unreadable);
    // The name for the kept file is taken by a folder with something in it.
    std::filesystem::create_directory(dir / "KELVARIS.PCK.bad");
    writeFile(dir / "KELVARIS.PCK.bad" / "inside", "x");
    TestConsole con(START);
    quit(con);
    EXPECT_EQ(runCalculator(con, dir.path), 1);
    const std::string message = "Settings not saved: KELVARIS.PCK not kept aside as KELVARIS.PCK.bad";
    EXPECT_EQ(con.text(1, 4, static_cast<int>(message.size())), message);
    EXPECT_EQ(readFile(dir / SETTINGSNAME), unreadable);
}

TEST(Settings, AFullDiskLeavesTheOldFileAsItWas) {
    TempDir dir;
    const std::string site =
        " 5.00000000000000E+0001\n 0.00000000000000E+0000\n 1.00000000000000E+0002\n 0.00000000000000E+0000\n";
    writeFile(dir / SETTINGSNAME, site);
    std::filesystem::create_symlink("/dev/full", dir / "KELVARIS.PCK.new");
    TestConsole con(START);
    quit(con);
    EXPECT_EQ(runCalculator(con, dir.path), 1);
    const std::string message = "Settings not saved: KELVARIS.PCK.new could not be written";
    EXPECT_EQ(con.text(1, 4, static_cast<int>(message.size())), message);
    EXPECT_EQ(readFile(dir / SETTINGSNAME), site);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "KELVARIS.PCK.new")));
}

TEST(Settings, TheFirstKeyClearsTheMessage) {
    TempDir dir;
    writeFile(dir / SETTINGSNAME, "x\n");
    TestConsole con(START);
    con.extended(key::RIGHT);
    ASSERT_EQ(runCalculator(con, dir.path), -1);
    EXPECT_EQ(con.row(24), std::string(80, ' '));
    EXPECT_EQ(highlighted(con), 2);  // the key still does its work
}

TEST(Settings, AFileThatCannotBeWrittenIsReportedWithStatusOne) {
    TempDir dir;
    const std::filesystem::path gone = dir / "no_such_folder";
    TestConsole con(START);
    quit(con);
    EXPECT_EQ(runCalculator(con, gone), 1);
    EXPECT_EQ(con.text(1, 4, 20), "Settings not saved: ");
    EXPECT_EQ(con.text(20, 2, 41), " \xB3    Thank you for using Kelvaris     \xB3 ");
    EXPECT_FALSE(std::filesystem::exists(gone));
}

}  // namespace
}  // namespace kelvaris
