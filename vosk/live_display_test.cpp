#include "vosk/test_support.h"

#include "vosk/pointing.h"
#include "vosk/sexagesimal.h"

#include <cmath>

namespace vosk::testing {
namespace {

using console::SoundEvent;
using console::TestConsole;
namespace key = console::key;

constexpr const char* RZ_CAS = "RZ Cas\r\n2 48 55.5 69 38 3.0 2000.0 0.20 0.0 1.1952499 2443200.3063 0.5\r\n";

class LiveDisplay : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeSettings();
        writeFile("rz.cat", RZ_CAS);
        params.location = "Skalnate Pleso Observatory";
        params.longitudeHours = 1.3378;
        params.latitudeDegrees = 49.5691;
        params.baseZone = 1;
        params.zone = 1;
        params.eastHourAngleCorrection = 0.0222;
        params.eastDeclinationCorrection = 0.00028;
        params.westHourAngleCorrection = -0.01;
        params.westDeclinationCorrection = 0.5;
        params.noSettingsFile = false;
    }

    // The values the display should show at the local clock time.
    POINTSOLUTION expected(const TARGETSTAR& star, const TIMESTATE& local, char side)
    {
        POINTSOLUTION sol = startSolution(star, local, params, side);
        refreshSolution(sol, star, local, params, side);
        return sol;
    }
    static TIMESTATE at(int day, int month, int year, double hours)
    {
        TIMESTATE t;
        t.day = day, t.month = month, t.year = year;
        SPLITTIME(t, hours);
        return t;
    }
    static TARGETSTAR rzCas()
    {
        TARGETSTAR s;
        s.name = "RZ Cas  ";
        s.raHours = 2 + 48 / 60.0 + 55.5 / 3600;
        s.decDegrees = 69 + 38 / 60.0 + 3.0 / 3600;
        s.equinox = 2000.0;
        s.eclipseDuration = 0.2;
        s.period = 1.1952499;
        s.epoch = 2443200.3063;
        s.secondaryPhase = 0.5;
        s.ephemeris = true;
        return s;
    }
    // A star typed by hand: RA 1 h, Dec +40, equinox 1950.
    void typeStar(TestConsole& con, const char* zone = "\r")
    {
        con.keys(zone).keys("C").keys("Hand\r").keys("1:00:00\r").keys("40\r").keys("\r").keys("Y");
    }
    static TARGETSTAR handStar()
    {
        TARGETSTAR s;
        s.name = "Hand";
        s.raHours = 1;
        s.decDegrees = 40;
        s.equinox = 1950;
        return s;
    }
    LOCALPARAMS params;
};

TEST_F(LiveDisplay, StarWithEphemerisOnTheEastSide)
{
    TestConsole con(fixedClock());
    con.keys("\rF\rY").keys("E");
    run(con, "rz");
    ASSERT_TRUE(exhausted);
    const double hours = 21 + 15 / 60.0 + 3 / 3600.0;
    const POINTSOLUTION sol = expected(rzCas(), at(21, 1, 2002, hours), 'E');

    // star box of 6 rows with the ephemeris line
    EXPECT_EQ(con.cell(2, 1).ch, 201);
    EXPECT_EQ(con.cell(59, 6).ch, 188);
    EXPECT_TRUE(textAt(con, 3, 2, "              STAR :  RZ Cas  "));
    EXPECT_TRUE(attrsAt(con, 25, 2, 8, 14));
    EXPECT_TRUE(textAt(con, 3, 3, "   RIGHT ASCENSION :  02:48:55.500  (2000.0)"));
    EXPECT_TRUE(textAt(con, 3, 4, "       DECLINATION :  69:38:03.000  (2000.0)"));
    EXPECT_TRUE(textAt(con, 3, 5, "   EPOCH 0 :  2443200.30630     PERIOD :    1.19524990"));
    EXPECT_TRUE(textAt(con, 4, 6, "[  JD - HJD  =       " + format("%9.6f", sol.jdMinusHjd) + " day  ("
                                      + format("%6.3f", sol.jdMinusHjd * 1440) + " min) ]"));
    EXPECT_TRUE(attrsAt(con, 4, 6, 21, 23));
    EXPECT_TRUE(attrsAt(con, 25, 6, 9, 31));
    EXPECT_TRUE(attrsAt(con, 34, 6, 7, 23));
    EXPECT_TRUE(attrsAt(con, 41, 6, 6, 31));
    EXPECT_TRUE(attrsAt(con, 47, 6, 7, 23));
    EXPECT_TRUE(textAt(con, 2, 7, "Skalnate Pleso Observatory"));
    EXPECT_TRUE(attrsAt(con, 2, 7, 26, 14));

    // side label
    EXPECT_TRUE(textAt(con, 6, 9, "Telescope "));
    EXPECT_TRUE(textAt(con, 7, 10, "on EAST"));
    EXPECT_TRUE(attrsAt(con, 7, 10, 7, 14));

    // telescope box
    EXPECT_EQ(con.cell(19, 8).ch, 201);
    EXPECT_EQ(con.cell(59, 14).ch, 188);
    EXPECT_TRUE(textAt(con, 27, 8, "TELESCOPE\xCD\xCD\xCD\xCD" "COORDINATES"));
    for (int row = 8; row <= 14; ++row)
        EXPECT_TRUE(attrsAt(con, 18, row, 43, 30)) << row;
    EXPECT_TRUE(textAt(con, 20, 10, "       HOUR  ANGLE : " + HOURSTEXT(sol.hourAngleWheel).substr(0, 9) + " "));
    EXPECT_TRUE(textAt(con, 20, 12, "       DECLINATION : " + HOURSTEXT(sol.declinationWheel).substr(0, 9) + " "));
    // the east corrections are in the readings
    EXPECT_NEAR(sol.hourAngleWheel, sol.position.hourAngleHours + 0.0222, 1e-9);
    EXPECT_NEAR(sol.declinationWheel, sol.decDegrees + 0.00028, 1e-9);

    // time box
    EXPECT_EQ(con.cell(63, 1).ch, 201);
    EXPECT_EQ(con.cell(79, 8).ch, 188);
    EXPECT_TRUE(textAt(con, 65, 1, "COMPUTER\xCDTIME"));
    for (int row = 1; row <= 8; ++row)
        EXPECT_TRUE(attrsAt(con, 62, row, 19, 27)) << row;
    EXPECT_TRUE(textAt(con, 66, 2, "   Monday  "));
    EXPECT_TRUE(textAt(con, 66, 3, "21-JAN-2002"));
    EXPECT_TRUE(textAt(con, 65, 4, std::string(13, '\xC4')));
    EXPECT_TRUE(textAt(con, 65, 5, "21:15:03 UT+1"));
    EXPECT_TRUE(textAt(con, 65, 6, std::string(9, '\xC4') + "lo" + std::string(2, '\xC4')));
    // 21 January 2002 0 h is JD 2452295.5; 21:15:03 is 0.885451 of a day
    EXPECT_TRUE(textAt(con, 65, 7, "2452296.385451"));
    EXPECT_TRUE(textAt(con, 65, 8, dl(8)));

    // phase box
    EXPECT_EQ(con.cell(65, 10).ch, 201);
    EXPECT_TRUE(textAt(con, 70, 10, "PHASE"));
    EXPECT_TRUE(textAt(con, 69, 12, format("%8.6f", sol.phase)));
    EXPECT_TRUE(attrsAt(con, 69, 12, 5, 31));
    EXPECT_TRUE(attrsAt(con, 74, 12, 3, 23));
    EXPECT_TRUE(attrsAt(con, 77, 12, 1, 31));
    EXPECT_TRUE(textAt(con, 67, 14, sol.minimumState));
    EXPECT_EQ(sol.minimumState.size(), 7u);

    // results box
    EXPECT_EQ(con.cell(19, 16).ch, 201);
    EXPECT_EQ(con.cell(59, 24).ch, 188);
    EXPECT_TRUE(textAt(con, 20, 17, "   STAR Zenith Distance :" + std::string(1, ' ')
                                        + DEGTEXT(sol.position.apparentZenithDegrees).substr(0, 10)));
    EXPECT_TRUE(textAt(con, 20, 18, "               Air Mass : " + airMassText(sol.position)));
    EXPECT_TRUE(attrsAt(con, 35, 18, 21, 31));
    EXPECT_EQ(con.attrAt(34, 18), 7);
    EXPECT_TRUE(textAt(con, 20, 20, "           STAR Azimuth : " + DEGTEXT(sol.position.azimuthDegrees).substr(0, 10)));
    EXPECT_TRUE(textAt(con, 20, 22, "           SUN Altitude : " + movedSignDegrees(90 - sol.sunZenithDegrees)));
    EXPECT_TRUE(textAt(con, 21, 24, sol.sunState));
    EXPECT_TRUE(textAt(con, 21, 24, "[night]"));  // 21:15 in January at 49.6 degrees north

    // key legend and left panel in computer time
    EXPECT_TRUE(textAt(con, 63, 16, "Press :"));
    EXPECT_TRUE(textAt(con, 63, 17, "< M > to switch "));
    EXPECT_TRUE(attrsAt(con, 65, 17, 1, 14));
    EXPECT_TRUE(textAt(con, 65, 18, "MANUAL/COMPUTER"));
    EXPECT_TRUE(textAt(con, 76, 19, "TIME,"));
    EXPECT_TRUE(textAt(con, 63, 20, "< S > to switch "));
    EXPECT_TRUE(textAt(con, 65, 21, "SOUND  ON/OFF,"));
    EXPECT_TRUE(textAt(con, 64, 23, "or"));
    EXPECT_TRUE(textAt(con, 63, 24, "< ESC > to EXIT"));
    EXPECT_TRUE(attrsAt(con, 65, 24, 3, 14));
    EXPECT_TRUE(attrsAt(con, 74, 24, 4, 14));
    EXPECT_TRUE(textAt(con, 6, 15, "Sound OFF"));
    EXPECT_TRUE(attrsAt(con, 6, 15, 9, 7));
    EXPECT_TRUE(textAt(con, 5, 13, "       "));
    EXPECT_TRUE(attrsAt(con, 5, 13, 7, 14));
    EXPECT_TRUE(attrsAt(con, 7, 14, 3, 14));
    EXPECT_TRUE(attrsAt(con, 5, 17, 7, 14));
}

TEST_F(LiveDisplay, StarWithoutEphemerisOnTheWestSide)
{
    TestConsole con(fixedClock());
    typeStar(con);
    con.keys("W");
    run(con);
    ASSERT_TRUE(exhausted);
    const POINTSOLUTION sol = expected(handStar(), at(21, 1, 2002, 21 + 15 / 60.0 + 3 / 3600.0), 'W');
    EXPECT_EQ(con.cell(2, 5).ch, 200);  // a star box of 5 rows
    EXPECT_TRUE(textAt(con, 3, 3, "   RIGHT ASCENSION :  01:00:00.000  (1950.0)"));
    EXPECT_TRUE(textAt(con, 3, 4, "       DECLINATION :  40:00:00.000  (1950.0)"));
    EXPECT_TRUE(textAt(con, 4, 5, "[  JD - HJD  =       " + format("%9.6f", sol.jdMinusHjd)));
    EXPECT_TRUE(textAt(con, 2, 6, "Skalnate Pleso Observatory"));
    EXPECT_TRUE(textAt(con, 7, 10, "on WEST"));
    EXPECT_NEAR(sol.hourAngleWheel, std::fmod(sol.position.hourAngleHours + 12 - 0.01, 24), 1e-9);
    EXPECT_NEAR(sol.declinationWheel, sol.decDegrees + 0.5, 1e-9);
    EXPECT_TRUE(textAt(con, 41, 10, HOURSTEXT(sol.hourAngleWheel).substr(0, 9) + " "));
    EXPECT_TRUE(textAt(con, 41, 12, HOURSTEXT(sol.declinationWheel).substr(0, 9) + " "));
    // precessed from 1950 to the date: the wheel reads more than the typed 40 degrees
    EXPECT_GT(sol.declinationWheel, 40.5);
    // no phase box
    EXPECT_TRUE(textAt(con, 64, 10, std::string(17, ' ')));
    EXPECT_TRUE(textAt(con, 64, 12, std::string(17, ' ')));
    EXPECT_TRUE(textAt(con, 64, 14, std::string(17, ' ')));
}

TEST_F(LiveDisplay, MonochromeColourSet)
{
    TestConsole con(fixedClock(), true);
    con.keys("\rF\rY").keys("E");
    run(con, "rz");
    ASSERT_TRUE(exhausted);
    EXPECT_TRUE(attrsAt(con, 25, 2, 8, 15));     // highlight
    EXPECT_TRUE(attrsAt(con, 62, 1, 19, 15));    // clock box
    EXPECT_TRUE(attrsAt(con, 18, 10, 43, 112));  // telescope box
    EXPECT_TRUE(attrsAt(con, 35, 18, 21, 112));  // air mass
    EXPECT_TRUE(attrsAt(con, 4, 6, 21, 7));      // JD - HJD line
    EXPECT_TRUE(attrsAt(con, 25, 6, 9, 15));     // JD - HJD values
    EXPECT_TRUE(attrsAt(con, 69, 12, 5, 15));    // phase
    EXPECT_TRUE(attrsAt(con, 74, 12, 3, 7));     // phase detail
    EXPECT_TRUE(attrsAt(con, 5, 13, 7, 15));     // speaker picture
    TestConsole manual(fixedClock(), true);
    manual.keys("\rF\rY").keys("E").keys("M");
    run(manual, "rz");
    EXPECT_TRUE(attrsAt(manual, 62, 1, 19, 7));  // manual-time box
    EXPECT_TRUE(attrsAt(manual, 1, 13, 5, 15));  // key-help keys
}

TEST_F(LiveDisplay, StarsAtThePolesAndAbsurdNumbersShowFiniteValues)
{
    writeFile("poles.cat", "North\r\n0 0 0 90 0 0 2000.0 0.2 0 1.5 2450000.0 0\r\n"
                           "South\r\n6 0 0 -90 0 0 1950.0\r\n"
                           // absurd but well-formed numbers: seconds, equinox and period
                           "Absurd\r\n0 0 1e300 10 0 0 1e300 0.2 0 1e-310 2450000 0\r\n");
    for (const char* pos : {"1", "2", "3"}) {
        for (const char* side : {"E", "W"}) {
            TestConsole con(fixedClock());
            con.keys("\rF").keys(pos).keys("\rY").keys(side).advance(1000);
            run(con, "poles");
            ASSERT_TRUE(exhausted);
            const std::string screen = con.dump();
            for (const char* bad : {"nan", "NAN", "inf", "INF", "-2562047788015"})
                EXPECT_EQ(screen.find(bad), std::string::npos) << pos << side << "\n" << screen;
            const std::string zd = con.text(46, 17, 10);
            EXPECT_EQ(zd.substr(7, 1), ":") << zd;
            // numbers too long for their fields stay inside the star box
            const int lastRow = std::string(pos) == "2" ? 4 : 5;  // South has no ephemeris line
            for (int row = 2; row <= lastRow; ++row) {
                EXPECT_EQ(con.cell(59, row).ch, 186) << pos << side << " row " << row << "\n" << screen;
                EXPECT_EQ(con.cell(63, row).ch, 186) << pos << side << " row " << row;
            }
        }
    }
    TestConsole con(fixedClock());
    con.keys("\rF").keys("3").keys("\rY").keys("E").advance(1000);
    run(con, "poles");
    EXPECT_TRUE(textAt(con, 3, 3, "   RIGHT ASCENSION :  **:**:**.***  (******)"));
    EXPECT_TRUE(textAt(con, 3, 5, "   EPOCH 0 :  2450000.00000     PERIOD :    0.00000000"));
}

TEST_F(LiveDisplay, SideQuestionTakesEnterAsTheCurrentSideAndIgnoresOtherKeys)
{
    TestConsole ask(fixedClock());
    typeStar(ask);
    run(ask);
    EXPECT_TRUE(textAt(ask, 6, 9, "Telescope on East or West ?  (E/W) [E] "));
    for (int col : {19, 27, 36, 38, 42})
        EXPECT_EQ(ask.attrAt(col, 9), 14) << col;
    EXPECT_EQ(ask.attrAt(20, 9), 7);

    TestConsole con(fixedClock());
    typeStar(con);
    con.keys("xq").extended(key::UP).keys("\r");
    run(con);
    EXPECT_TRUE(textAt(con, 7, 10, "on EAST"));
    EXPECT_TRUE(textAt(con, 65, 1, "COMPUTER"));  // the Up arrow did not reach the display
}

TEST_F(LiveDisplay, RefreshesOnEveryClockTick)
{
    TestConsole con(fixedClock());
    typeStar(con);
    con.keys("E").advance(1000);
    run(con);
    EXPECT_TRUE(textAt(con, 65, 5, "21:15:04 UT+1"));
    const POINTSOLUTION sol = expected(handStar(), at(21, 1, 2002, 21 + 15 / 60.0 + 4 / 3600.0), 'E');
    EXPECT_TRUE(textAt(con, 41, 10, HOURSTEXT(sol.hourAngleWheel).substr(0, 9) + " "));
}

TEST_F(LiveDisplay, FastDigitsAreDrawnOncePerTenthOfASecond)
{
    // 21:15:03.00 is 0.8854514 of a day, .04 is 0.8854519 and .10 is 0.8854525:
    // the sixth decimal of the local Julian Date moves at each of them, but
    // a poll within the same tenth of a second draws nothing.
    struct Case { long long ms; const char* jd; } cases[] = {
        {0, "2452296.385451"}, {40, "2452296.385451"}, {100, "2452296.385453"}, {1000, "2452296.385463"}};
    for (const auto& c : cases) {
        TestConsole con(fixedClock());
        typeStar(con);
        con.keys("E");
        for (long long ms = 0; ms < c.ms;) {  // polls 40 ms apart, as on the terminal
            const long long step = std::min<long long>(40, c.ms - ms);
            con.advance(step);
            ms += step;
        }
        run(con);
        EXPECT_TRUE(textAt(con, 65, 7, c.jd)) << c.ms;
    }
}

TEST_F(LiveDisplay, ZoneShownAfterUt)
{
    struct Case { const char* answer; const char* shown; } cases[] = {{"0\r", "21:15:03 UT   "}, {"-5\r", "21:15:03 UT-5 "}};
    for (const auto& c : cases) {
        TestConsole con(fixedClock());
        typeStar(con, c.answer);
        con.keys("E");
        run(con);
        EXPECT_TRUE(textAt(con, 65, 5, c.shown)) << c.answer;
    }
}

TEST_F(LiveDisplay, ManualTimeAcrossMidnight)
{
    TestConsole con(fixedClock(2002, 1, 21, 23, 30, 0));
    typeStar(con);
    con.keys("E").extended(key::UP).advance(5000).extended(key::UP).advance(7000);
    run(con);
    // the first Up only switched; the second added the step of 1 h; the clock stands
    EXPECT_TRUE(textAt(con, 66, 1, "MANUAL\xCDTIME"));
    EXPECT_TRUE(attrsAt(con, 62, 1, 19, 28));
    EXPECT_TRUE(textAt(con, 66, 2, "  Tuesday  "));
    EXPECT_TRUE(textAt(con, 66, 3, "22-JAN-2002"));
    EXPECT_TRUE(textAt(con, 65, 5, "00:30:00 UT+1"));
    EXPECT_TRUE(textAt(con, 65, 7, "2452296.520833"));
    EXPECT_TRUE(textAt(con, 65, 8, "[1 h]" + dl(3)));
    const POINTSOLUTION sol = expected(handStar(), at(22, 1, 2002, 0.5), 'E');
    EXPECT_TRUE(textAt(con, 41, 10, HOURSTEXT(sol.hourAngleWheel).substr(0, 9) + " "));
    EXPECT_TRUE(textAt(con, 46, 17, DEGTEXT(sol.position.apparentZenithDegrees).substr(0, 10)));

    // the legend loses the sound lines; the left panel shows the keys
    EXPECT_TRUE(textAt(con, 63, 20, std::string(18, ' ')));
    EXPECT_TRUE(textAt(con, 63, 21, std::string(18, ' ')));
    EXPECT_TRUE(textAt(con, 63, 24, "< ESC > to EXIT"));
    const char* help[] = {"Manual Time", "KEYS:", "", "< UP > arrow", "  Increase time", "< DOWN > arrow",
                          "  Decrease time", "< Page Up >", "  1Day increase", "< Page Down >", "  1Day decrease",
                          "Horiz. arrows -", "  - change Step"};
    for (int i = 0; i < 13; ++i) {
        std::string line = help[i];
        line.resize(16, ' ');
        EXPECT_TRUE(textAt(con, 1, 12 + i, line)) << i;
    }
    EXPECT_TRUE(attrsAt(con, 1, 13, 5, 14));
    EXPECT_TRUE(attrsAt(con, 1, 15, 2, 7));
    EXPECT_TRUE(attrsAt(con, 3, 15, 2, 14));
    EXPECT_TRUE(attrsAt(con, 3, 16, 8, 14));
    EXPECT_TRUE(attrsAt(con, 11, 16, 5, 7));
    EXPECT_TRUE(attrsAt(con, 4, 20, 12, 14));
    EXPECT_TRUE(attrsAt(con, 1, 23, 6, 14));
    EXPECT_TRUE(attrsAt(con, 12, 24, 4, 14));
}

TEST_F(LiveDisplay, DayKeysCarryOverMonthEnds)
{
    // local Julian Dates at noon counted from JD 2451545.0 on 1 January 2000
    struct Case { int d, m, y; int scan; const char* date; const char* weekday; const char* jd; } cases[] = {
        {1, 3, 2004, key::PAGE_DOWN, "29-FEB-2004", "   Sunday  ", "2453065.000000"},
        {28, 2, 2001, key::PAGE_UP, " 1-MAR-2001", "  Thursday ", "2451970.000000"},
        {31, 12, 2001, key::PAGE_UP, " 1-JAN-2002", "  Tuesday  ", "2452276.000000"},
        {1, 1, 2002, key::PAGE_DOWN, "31-DEC-2001", "   Monday  ", "2452275.000000"},
    };
    for (const auto& c : cases) {
        TestConsole con(fixedClock(c.y, c.m, c.d, 12, 0, 0));
        typeStar(con);
        con.keys("E").keys("M").extended(c.scan).advance(1000);
        run(con);
        EXPECT_TRUE(textAt(con, 66, 2, c.weekday)) << c.date;
        EXPECT_TRUE(textAt(con, 66, 3, c.date)) << c.date;
        EXPECT_TRUE(textAt(con, 65, 5, "12:00:00 UT+1")) << c.date;
        EXPECT_TRUE(textAt(con, 65, 7, c.jd)) << c.date;
    }
}

TEST_F(LiveDisplay, StepTableWrapsAndStepsTheTime)
{
    TestConsole con(fixedClock());
    typeStar(con);
    // to manual; Right: 2 h; Right: 1 min; Down: -1 min
    con.keys("E").keys("M").extended(key::RIGHT);
    run(con);
    EXPECT_TRUE(textAt(con, 65, 8, "[2 h]" + dl(3)));
    TestConsole wrap(fixedClock());
    typeStar(wrap);
    wrap.keys("E").keys("M").extended(key::RIGHT).extended(key::RIGHT).extended(key::DOWN);
    run(wrap);
    EXPECT_TRUE(textAt(wrap, 65, 8, "[1 min]" + dl(1)));
    EXPECT_TRUE(textAt(wrap, 65, 5, "21:14:03 UT+1"));
    TestConsole back(fixedClock());
    typeStar(back);
    back.keys("E").keys("M").extended(key::RIGHT).extended(key::RIGHT).extended(key::LEFT);
    run(back);
    EXPECT_TRUE(textAt(back, 65, 8, "[2 h]" + dl(3)));
}

TEST_F(LiveDisplay, LeavingManualTimeThenTheDisplayAndRepeating)
{
    TestConsole con(fixedClock());
    typeStar(con);
    // manual, +1 h, Esc: computer time again at the system clock
    con.keys("E").extended(key::UP).extended(key::UP).advance(2000).key(27).advance(1000);
    run(con);
    EXPECT_TRUE(textAt(con, 65, 1, "COMPUTER\xCDTIME"));
    EXPECT_TRUE(textAt(con, 65, 5, "21:15:06 UT+1"));
    EXPECT_TRUE(textAt(con, 65, 8, dl(8)));
    EXPECT_TRUE(textAt(con, 63, 20, "< S > to switch "));
    EXPECT_TRUE(textAt(con, 6, 15, "Sound OFF"));

    // Enter leaves manual time too; a second Esc leaves the display; R shows the same star
    TestConsole again(fixedClock());
    typeStar(again);
    again.keys("W").keys("M").keys("\r").key(27).keys("R").keys("\r");
    run(again);
    EXPECT_TRUE(textAt(again, 3, 2, "              STAR :  Hand"));
    EXPECT_TRUE(textAt(again, 3, 3, "   RIGHT ASCENSION :  01:00:00.000  (1950.0)"));
    EXPECT_TRUE(textAt(again, 7, 10, "on WEST"));
    EXPECT_TRUE(textAt(again, 65, 1, "COMPUTER"));  // every display starts in computer time
}

TEST_F(LiveDisplay, MinuteBeepWithTheSpeakerPicture)
{
    // The first moment after 21:15:03 at which the east hour angle wheel reads hh:mm:00.
    const double start = 21 + 15 / 60.0 + 3 / 3600.0;
    long long offset = -1;
    for (long long ms = 0; ms < 70000; ms += 10) {
        const POINTSOLUTION sol = expected(handStar(), at(21, 1, 2002, start + ms / 3600000.0), 'E');
        if (HOURSTEXT(sol.hourAngleWheel).compare(7, 2, "00") == 0) {
            offset = ms;
            break;
        }
    }
    ASSERT_GT(offset, 1000);

    TestConsole con(fixedClock());
    typeStar(con);
    con.keys("E").keys("S").advance(offset);
    run(con);
    EXPECT_TRUE(textAt(con, 6, 15, "SOUND ON "));
    EXPECT_TRUE(attrsAt(con, 6, 15, 9, 14));
    EXPECT_EQ(con.text(48, 10, 2), "00");
    EXPECT_TRUE(textAt(con, 5, 13, "\\ .|. /"));
    EXPECT_TRUE(textAt(con, 7, 14, "\\|/"));
    EXPECT_TRUE(textAt(con, 7, 16, "/|\\"));
    EXPECT_TRUE(textAt(con, 5, 17, "/ '|` \\"));
    EXPECT_TRUE(attrsAt(con, 5, 13, 7, 14));
    std::vector<SoundEvent> sounds;
    for (const SoundEvent& e : con.sounds())
        if (e.kind == SoundEvent::TONE || e.kind == SoundEvent::PAUSE)
            sounds.push_back(e);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].kind, SoundEvent::TONE);
    EXPECT_EQ(sounds[0].value, 1050u);
    EXPECT_EQ(sounds[1].kind, SoundEvent::PAUSE);
    EXPECT_EQ(sounds[1].value, 100u);

    // the next refresh in the same second sounds the other tone; the next second is silent
    TestConsole on(fixedClock());
    typeStar(on);
    on.keys("E").keys("S").advance(offset).advance(200).advance(1000);
    run(on);
    std::vector<std::pair<SoundEvent::Kind, unsigned>> seen;
    for (const SoundEvent& e : on.sounds())
        if (e.kind != SoundEvent::BELL)
            seen.emplace_back(e.kind, e.value);
    const std::vector<std::pair<SoundEvent::Kind, unsigned>> want = {
        {SoundEvent::TONE, 1050}, {SoundEvent::PAUSE, 100}, {SoundEvent::TONE, 700},
        {SoundEvent::PAUSE, 100}, {SoundEvent::SILENCE, 0}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(on.text(48, 10, 2), "01");
    EXPECT_TRUE(textAt(on, 5, 13, "       "));
    EXPECT_TRUE(textAt(on, 5, 17, "       "));
    EXPECT_TRUE(attrsAt(on, 5, 13, 7, 14));

    // without sound nothing beeps
    TestConsole off(fixedClock());
    typeStar(off);
    off.keys("E").advance(offset).advance(200);
    run(off);
    for (const SoundEvent& e : off.sounds())
        EXPECT_NE(e.kind, SoundEvent::TONE);
    EXPECT_TRUE(textAt(off, 5, 13, "       "));
}

}  // namespace
}  // namespace vosk::testing
