#include "kelvaris/kelvaris.h"

#include "kelvaris/astrolib/math_t.h"
#include "kelvaris/global.h"
#include "kelvaris/menus.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace kelvaris {

namespace {

// The menu bar's items sit at column 12 k - 5 of row 2.
int barColumn(int k) { return 12 * k - 5; }
constexpr int BARROW = 2;
// Row left empty by the main screen; it carries the settings-file warning.
constexpr int MESSAGEROW = 24;
constexpr int QUITITEM = 6;

// A clock reading of one second later differs from the last by 1/60 minute;
// the tolerance keeps a rounding hair from skipping a tick.
constexpr long double ONESECOND_MIN = 1.0L / 60.0L;
constexpr long double TICK_TOLERANCE_MIN = 1e-9L;

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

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
              for (int c = 1; c <= console::COLUMNS; ++c) under[c - 1] = con.cell(c, MESSAGEROW);
              std::string text = message + " - press Enter";
              text.resize(console::COLUMNS, ' ');
              con.putText(1, MESSAGEROW, text, s.BCR);
              for (int key = con.readKey(); key != console::key::ENTER; key = con.readKey())
                  if (key == console::key::EXTENDED) con.readKey();
              for (int c = 1; c <= console::COLUMNS; ++c) con.setCell(c, MESSAGEROW, under[c - 1]);
          })) {}
    ~NoticeOnConsole() { astrolib::SETNOTICEHOOK(old_); }
    NoticeOnConsole(const NoticeOnConsole&) = delete;
    NoticeOnConsole& operator=(const NoticeOnConsole&) = delete;

private:
    astrolib::NoticeHook old_;
};

void showSettingsError(CALCSTATE& s) {
    std::string text = s.SETTINGSERROR + "; defaults used";
    if (text.size() > console::COLUMNS) text.resize(console::COLUMNS);
    s.con.putText(1, MESSAGEROW, text, s.BCR);
}

void clearMessageRow(CALCSTATE& s) {
    s.con.putText(1, MESSAGEROW, std::string(console::COLUMNS, ' '), 7);
}

// The real-time tick: refreshes the screen when the clock has moved on by a
// second since the last refresh (or the hour has turned).
void tick(CALCSTATE& s) {
    READCLOCK(s);
    s.T = s.SECONDS / 60.0L + s.MINUTES;
    if (std::fabs(s.T - s.PT) >= ONESECOND_MIN - TICK_TOLERANCE_MIN) {
        const long double T = s.T;
        READCLOCK(s);
        s.PT = T;
        REFRESH(s);
    }
}

void exitConfirmation(CALCSTATE& s) {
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
    if (key == console::key::EXTENDED) con.readKey();
    CLOSEWINDOW(s.win);
}

void openMenu(CALCSTATE& s) {
    switch (s.HC) {
        case 1: CONFIG(s); break;
        case 2: DATE(s); break;
        case 3: TIME(s); break;
        case 4: COORD(s); break;
        case 5: OTHER(s); break;
        case QUITITEM: exitConfirmation(s); break;
        default: break;
    }
}

// Farewell box and settings; returns the exit status.
int farewell(CALCSTATE& s) {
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
    if (!s.SETTINGSERROR.empty()) {
        // Keep the file that could not be read for the user to look at; when
        // it cannot be moved aside, it is not written over either.
        std::error_code ec;
        std::filesystem::path bad = file;
        bad += ".bad";
        std::filesystem::rename(file, bad, ec);
        std::error_code gone;
        if (ec && std::filesystem::exists(std::filesystem::symlink_status(file, gone))) {
            error = std::string(SETTINGSNAME) + " not kept aside as " + bad.filename().string() + ": " + ec.message();
            ok = false;
        }
    }
    if (ok) ok = WRITESETTINGS(file, s.LAT, s.LNG, s.ELEV, s.ZTC, error);
    if (!ok) {
        con.textAttr(7);
        std::string text = "Settings not saved: " + error;
        if (text.size() > console::COLUMNS - 1) text.resize(console::COLUMNS - 1);
        con.writeln(text);
    }
    return ok ? 0 : 1;
}

}  // namespace

void HCURSOR(CALCSTATE& s) {
    s.con.putText(barColumn(s.PHC), BARROW, s.STRN[static_cast<std::size_t>(s.PHC)], s.BLGR);
    s.con.putText(barColumn(s.HC), BARROW, s.STRN[static_cast<std::size_t>(s.HC)], s.BLR);
    s.PHC = s.HC;
}

std::string FMTPCK(long double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", x);  // [-]d.ddddddddddddddde(+|-)dd...
    std::string t(buf);
    const std::size_t e = t.find('e');
    if (e == std::string::npos) return t;  // inf or nan: nothing sensible to store
    std::string mant = t.substr(0, e);
    const char esign = t[e + 1];
    const int exp = std::atoi(t.c_str() + e + 2);
    if (mant[0] != '-') mant.insert(0, " ");
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%04d", esign, exp);
    return mant + ebuf;
}

bool READSETTINGS(const std::filesystem::path& file, long double& LAT, long double& LNG, long double& ELEV,
                  long double& ZTC, std::string& error) {
    const std::string name = file.filename().string();
    std::ifstream in(file);
    if (!in) {
        error = name + ": cannot be opened";
        return false;
    }
    long double v[4];
    static constexpr const char* what[4] = {"latitude", "longitude", "elevation", "zone time correction"};
    for (int i = 0; i < 4; ++i) {
        std::string line;
        if (!std::getline(in, line)) {
            error = name + " line " + std::to_string(i + 1) + ": missing (" + what[i] + ")";
            return false;
        }
        line = trimRight(line);
        std::size_t from = line.find_first_not_of(" \t");
        if (from == std::string::npos) from = line.size();
        const std::size_t to = line.find_first_of(" \t", from);
        const std::string token = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
        if (!STRTOREAL(token, v[i])) {
            error = name + " line " + std::to_string(i + 1) + ": " + what[i] + " is not a number";
            return false;
        }
        // Held to what the Config menu takes: a value it would refuse (a
        // latitude of 1e300, a zone correction of days) fills the screen
        // with NaN and with times of billions of hours.
        if (!USABLEENTRY(v[i]) || (i == 3 && std::fabs(v[i]) > ZTCLIMIT)) {
            error = name + " line " + std::to_string(i + 1) + ": " + what[i] + " is out of range";
            return false;
        }
    }
    LAT = v[0];
    LNG = v[1];
    ELEV = v[2];
    ZTC = v[3];
    return true;
}

bool WRITESETTINGS(const std::filesystem::path& file, long double LAT, long double LNG, long double ELEV,
                   long double ZTC, std::string& error) {
    std::filesystem::path temp = file;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            error = temp.filename().string() + " cannot be created in " + file.parent_path().string();
            return false;
        }
        for (long double x : {LAT, LNG, ELEV, ZTC}) out << FMTPCK(x) << '\n';
        // A full disk may show only when the buffer goes out at the close.
        out.close();
        if (!out) {
            error = temp.filename().string() + " could not be written";
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = file.filename().string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

int KELVARIS(console::Console& con, const std::filesystem::path& dir) {
    CALCSTATE s(con, dir);
    NoticeOnConsole notices(s);
    INIT(s);
    bool messageShown = !s.SETTINGSERROR.empty();
    if (messageShown) showSettingsError(s);

    s.RTFLAG = true;
    s.HC = 1;
    s.PHC = 1;
    s.CH = 'n';
    s.PT = 0;
    HCURSOR(s);
    while (s.CH != 'Q') {
        if (s.RTFLAG) tick(s);
        if (!con.keyPressed()) continue;
        const int key = con.readKey();
        if (messageShown) {
            clearMessageRow(s);
            messageShown = false;
        }
        if (key == console::key::EXTENDED) {
            const int code = con.readKey();
            if (code == console::key::LEFT) {
                s.HC = s.HC == 1 ? QUITITEM : s.HC - 1;
                HCURSOR(s);
            } else if (code == console::key::RIGHT) {
                s.HC = s.HC == QUITITEM ? 1 : s.HC + 1;
                HCURSOR(s);
            } else {
                BEEP(con);
            }
        } else if (key == console::key::ENTER) {
            openMenu(s);
        } else {
            BEEP(con);
            s.CH = 'n';
        }
    }
    return farewell(s);
}

}  // namespace kelvaris
