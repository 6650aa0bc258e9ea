#include "kelvaris/kelvaris.h"

#include "kelvaris/astrolib/math_t.h"
#include "kelvaris/global.h"
#include "kelvaris/menus.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelvaris {

namespace {

// The menu bar's items sit at column 12 k - 5 of row 2.
int barColumn(int k)
{
    return 12 * k - 5;
}
constexpr int BARROW = 2;
// Row left empty by the main screen; it carries the settings-file warning.
constexpr int MESSAGEROW = 24;
constexpr int QUITITEM = 6;

// A clock reading of one second later differs from the last by 1/60 minute;
// the tolerance keeps a rounding hair from skipping a tick.
constexpr long double ONESECOND_MIN = 1.0L / 60.0L;
constexpr long double TICK_TOLERANCE_MIN = 1e-9L;

// Shows the astronomy library's notices that arise outside the menus (which
// show their own) on the free row 24, where they hide nothing, until Enter;
// then gives the row back. Without it they would go to standard error and
// wait on standard input, under the terminal face's screen. Installed for
// the life of a run; the old hook returns.
class NoticeOnConsole {
public:
    explicit NoticeOnConsole(CALCSTATE& s)
        : old_(astrolib::SETNOTICEHOOK([&s](const std::string& message) {
              console::Console& con = s.con;
              std::array<console::Cell, console::COLUMNS> under;
              for (int c = 1; c <= console::COLUMNS; ++c)
                  under[c - 1] = con.cell(c, MESSAGEROW);
              std::string text = message + " - press Enter";
              text.resize(console::COLUMNS, ' ');
              con.putText(1, MESSAGEROW, text, s.BCR);
              for (int key = con.readKey(); key != console::key::ENTER; key = con.readKey())
                  if (key == console::key::EXTENDED)
                      con.readKey();
              for (int c = 1; c <= console::COLUMNS; ++c)
                  con.setCell(c, MESSAGEROW, under[c - 1]);
          }))
    {}
    ~NoticeOnConsole() { astrolib::SETNOTICEHOOK(old_); }
    NoticeOnConsole(const NoticeOnConsole&) = delete;
    NoticeOnConsole& operator=(const NoticeOnConsole&) = delete;

private:
    astrolib::NoticeHook old_;
};

void showSettingsError(CALCSTATE& s)
{
    std::string text = s.SETTINGSERROR + "; defaults used";
    if (text.size() > console::COLUMNS)
        text.resize(console::COLUMNS);
    s.con.putText(1, MESSAGEROW, text, s.BCR);
}

void clearMessageRow(CALCSTATE& s)
{
    s.con.putText(1, MESSAGEROW, std::string(console::COLUMNS, ' '), 7);
}

// The real-time tick: refreshes the screen when the clock has moved on by a
// second since the last refresh (or the hour has turned).
void tick(CALCSTATE& s)
{
    READCLOCK(s);
    s.T = s.SECONDS / 60.0L + s.MINUTES;
    if (std::fabs(s.T - s.PT) >= ONESECOND_MIN - TICK_TOLERANCE_MIN) {
        const long double T = s.T;
        READCLOCK(s);
        s.PT = T;
        REFRESH(s);
    }
}

void exitConfirmation(CALCSTATE& s)
{
    console::Console& con = s.con;
    CREATEWINDOW(s.win, 20, 20, 40, 4, "", s.RW, s.RW);
    con.textAttr(s.RW);
    con.write("       Are You SURE You want to");
    con.clrEol();
    con.writeln();
    con.write("         Exit Kelvaris ? (Y/N)");
    con.clrEol();
    const int key = con.readKey();
    s.CH = (key == 'Y' || key == 'y') ? 'Q' : 'n';
    // An arrow (or any extended key) leaves its scan code waiting; take it
    // here so the main loop does not beep at it.
    if (key == console::key::EXTENDED)
        con.readKey();
    CLOSEWINDOW(s.win);
}

void openMenu(CALCSTATE& s)
{
    switch (s.HC) {
    case 1:
        CONFIG(s);
        break;
    case 2:
        DATE(s);
        break;
    case 3:
        TIME(s);
        break;
    case 4:
        COORD(s);
        break;
    case 5:
        OTHER(s);
        break;
    case QUITITEM:
        exitConfirmation(s);
        break;
    default:
        break;
    }
}

// Farewell box and settings; returns the exit status.
int farewell(CALCSTATE& s)
{
    console::Console& con = s.con;
    con.window(1, 1, console::COLUMNS, console::ROWS);
    SHOWCURSOR(con);
    con.textAttr(static_cast<std::uint8_t>(con.textAttr() & 0x0F));
    con.clrScr();
    con.textAttr(s.BLW);
    const std::string line(37, static_cast<char>(0xC4));
    const std::string box[3] = {
        std::string(" \xDA") + line + "\xBF ",
        " \xB3    Thank you for using Kelvaris     \xB3 ",
        std::string(" \xC0") + line + "\xD9 ",
    };
    for (int i = 0; i < 3; ++i) {
        con.gotoXY(20, i + 1);
        con.writeln(box[i]);
    }

    const std::filesystem::path file = s.DIR / SETTINGSNAME;
    std::string error;
    bool ok = true;
    if (s.SETTINGS == SETTINGSSTATE::NOTPLAIN) {
        // Whatever stands there (a folder, a FIFO, a device) is the user's.
        error = s.SETTINGSERROR;
        ok = false;
    } else if (s.SETTINGS == SETTINGSSTATE::UNREADABLE) {
        // Kept for the user to look at; when it cannot be moved aside, it
        // is not written over either.
        ok = KEEPASIDE(file, error);
    }
    if (ok)
        ok = WRITESETTINGS(file, s.LAT, s.LNG, s.ELEV, s.ZTC, error);
    if (!ok) {
        con.textAttr(7);
        std::string text = "Settings not saved: " + error;
        if (text.size() > console::COLUMNS - 1)
            text.resize(console::COLUMNS - 1);
        con.writeln(text);
    }
    return ok ? 0 : 1;
}

}  // namespace

void HCURSOR(CALCSTATE& s)
{
    s.con.putText(barColumn(s.PHC), BARROW, s.STRN[static_cast<std::size_t>(s.PHC)], s.BLGR);
    s.con.putText(barColumn(s.HC), BARROW, s.STRN[static_cast<std::size_t>(s.HC)], s.BLR);
    s.PHC = s.HC;
}

int KELVARIS(console::Console& con, const std::filesystem::path& dir, bool sound)
{
    CALCSTATE s(con, dir);
    s.SOUNDON = sound;
    NoticeOnConsole notices(s);
    INIT(s);
    bool messageShown = !s.SETTINGSERROR.empty();
    if (messageShown)
        showSettingsError(s);

    s.RTFLAG = true;
    s.HC = 1;
    s.PHC = 1;
    s.CH = 'n';
    s.PT = 0;
    HCURSOR(s);
    while (s.CH != 'Q') {
        if (s.RTFLAG)
            tick(s);
        if (!con.keyPressed()) {
            s.REFUSEDRUN = false;
            continue;
        }
        const int key = con.readKey();
        if (messageShown) {
            clearMessageRow(s);
            messageShown = false;
        }
        if (key == console::key::EXTENDED) {
            const int code = con.readKey();
            if (code == console::key::LEFT || code == console::key::RIGHT) {
                s.REFUSEDRUN = false;
                if (code == console::key::LEFT)
                    s.HC = s.HC == 1 ? QUITITEM : s.HC - 1;
                else
                    s.HC = s.HC == QUITITEM ? 1 : s.HC + 1;
                HCURSOR(s);
            } else {
                REFUSEKEY(s);
            }
        } else if (key == console::key::ENTER) {
            s.REFUSEDRUN = false;
            openMenu(s);
        } else {
            REFUSEKEY(s);
            s.CH = 'n';
        }
    }
    return farewell(s);
}

}  // namespace kelvaris
