#include "zorv/planner.h"

#include "zorv/sites/sites.h"
#include "zorv/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using zorv::test::RULER124;
using zorv::test::RULER44;
using zorv::test::TESTSTAR;
using zorv::test::TESTSTAR_SECTION;

struct Session {
    int status = -1;
    std::string out, err;
    unsigned long pausedMs = 0;
};

class Planner : public zorv::test::TempFolderTest {
protected:
    std::string get(const std::string& name)
    {
        EXPECT_TRUE(fs::exists(dir_ / name)) << name << " was not written";
        return read(dir_ / name);
    }

    Session run(const std::string& answers, std::optional<std::string> catalogue,
                const zorv::SITECONFIG& config = zorv::SITE_A, bool cursorControl = false, int columns = 0)
    {
        std::istringstream in(answers);
        std::ostringstream out, err;
        zorv::StreamDialogue dialogue(in, out, err, {false, cursorControl, false, false, columns});
        Session s;
        s.status = zorv::RUNPLANNER(config, dialogue, dir_, catalogue);
        s.out = out.str();
        s.err = err.str();
        s.pausedMs = dialogue.pausedMs();
        return s;
    }
};

TEST_F(Planner, WorkedExampleTranscriptAndReport)
{
    put("T.CAT", TESTSTAR);
    const Session s = run("\n\n\n14 11 2000\n1\n\n", "T");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(s.out,
              "\r\nThis is the ZORV program !  TORVEN NOLMAR 22-MAY-2002 version\r\n"
              "\r\nOUTPUT File will have the Name : T.ZRV , OK ? (Y/N) [Y] : \n"
              "\r\nMaximum Zenith Distance for observations is 75.0 deg now !"
              "\r\nDo You want to change it ?   (Y/N) [N] : \n"
              "\r\nDo You want to save  ONLY days with minima  or  ALL days  ?  (O/A) [O] : \n"
              "\r\n\nEnter Day, Month & Year [DD MM YYYY] : 14 11 2000\r\n"
              "\r\nEnter NUMBER of days to calculate : 1\r\n"
              "\r\nCALCULATING :    - for DAY : 1"
              "\a\a\a\a\a\a"
              "\r\n\nDo You want to enter NEW DATE ? (Y/N) [N] : "
              "\r\n\nThank You for using the ZORV program ! ");
    EXPECT_EQ(s.pausedMs, 450u);
    EXPECT_EQ(get("T.ZRV"), TESTSTAR_SECTION);
}

TEST_F(Planner, BothModesListTheWorkedExampleAndOnlyAllListsAStarWithoutMinima)
{
    // QUIET is well placed that night, but its one eclipse in a thousand days
    // ended fourteen hours before the night starts.
    const std::string quiet = "QUIET\r\n2 30 0 35 0 0 2000.0 0.01 0 1000 2451862.5 0\r\n";
    put("T.CAT", TESTSTAR + quiet);
    ASSERT_EQ(run("\n\nO\n14 11 2000\n1\nN\n", "T.CAT").status, 0);
    EXPECT_EQ(get("T.ZRV"), TESTSTAR_SECTION);

    ASSERT_EQ(run("Y\nN\nA\n14 11 2000\n1\nN\n", "T.CAT").status, 0);
    const std::string all = get("T.ZRV");
    const std::string withoutEnd = TESTSTAR_SECTION.substr(0, TESTSTAR_SECTION.size() - 126);
    ASSERT_EQ(all.substr(0, withoutEnd.size()), withoutEnd);
    const std::string rest = all.substr(withoutEnd.size());
    ASSERT_EQ(rest.size(), 3 * 126u) << rest;
    EXPECT_EQ(rest.substr(0, 37), "QUIET    Phase ->  .. 00 00 00 00 00 ");
    EXPECT_EQ(rest.substr(126, 37), "QUIET    ZDist ->  ..c68c63n58a53 47 ");
    EXPECT_EQ(rest.substr(19, 95).find_first_of("<>-+\\/=#"), std::string::npos) << rest.substr(0, 124);
    EXPECT_EQ(rest.substr(2 * 126), RULER124 + "\r\n");
}

TEST_F(Planner, FileNames)
{
    EXPECT_EQ(zorv::CATALOGUENAME("ECL"), "ECL.CAT");
    EXPECT_EQ(zorv::PROPOSEDREPORTNAME("ECL.CAT"), "ECL.ZRV");
    EXPECT_EQ(zorv::PROPOSEDREPORTNAME("stars.lst"), "stars.ZRV");
    EXPECT_EQ(zorv::PROPOSEDREPORTNAME("A.B.CAT"), "A.ZRV");
    // In a path only the file name counts: the dots of "../" or of a folder do not.
    EXPECT_EQ(zorv::CATALOGUENAME("../obs.2024/ECL"), "../obs.2024/ECL.CAT");
    EXPECT_EQ(zorv::PROPOSEDREPORTNAME("../obs.2024/ECL.CAT"), "../obs.2024/ECL.ZRV");
    EXPECT_EQ(zorv::REPORTNAME("plan"), "plan.ZRV");
    EXPECT_EQ(zorv::REPORTNAME("plan.txt"), "plan.txt");
    // Names are not cut to 30 characters.
    const std::string longName = "a_catalogue_name_of_more_than_thirty_characters";
    EXPECT_EQ(zorv::CATALOGUENAME(longName), longName + ".CAT");
}

TEST_F(Planner, NamesFromTheQuestionsWithPathsAndLongNames)
{
    const std::string folder = "observing.season/";
    const std::string longName = folder + "eclipsing_binaries_for_the_autumn_campaign";
    put(longName + ".CAT", TESTSTAR);
    const Session s = run(longName + "\nN\nplans/november\n\n\n14 11 2000\n1\n\n", std::nullopt);
    // The report's folder does not exist: the run stops before any question on limits.
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.err.find("zorv: cannot create report plans/november.ZRV: No such file or directory"), std::string::npos)
        << s.err;
    EXPECT_EQ(s.out.find("Maximum Zenith"), std::string::npos);

    fs::create_directories(dir_ / "plans");
    const Session ok = run(longName + "\nn\nplans/november\n\n\n14 11 2000\n1\n\n", std::nullopt);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("Enter CATALOGUE File Name [.CAT] : " + longName + "\r\n"), std::string::npos);
    EXPECT_NE(ok.out.find("OUTPUT File will have the Name : " + longName + ".ZRV , OK ? (Y/N) [Y] : \n"),
              std::string::npos);
    EXPECT_NE(ok.out.find("Enter OUTPUT File Name [.ZRV] : plans/november\r\n"), std::string::npos);
    EXPECT_EQ(get("plans/november.ZRV"), TESTSTAR_SECTION);
}

TEST_F(Planner, ANameWithoutExtensionFindsALowerCaseCat)
{
    put("lower.cat", TESTSTAR);
    Session s = run("\n\n\n14 11 2000\n1\n\n", "lower");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("OUTPUT File will have the Name : lower.ZRV , OK ?"), std::string::npos) << s.out;
    EXPECT_EQ(get("lower.ZRV"), TESTSTAR_SECTION);

    // With both, the capitals of the rule win; with neither, the error names ".CAT".
    put("both.CAT", TESTSTAR);
    put("both.cat", "");
    s = run("\n\n\n14 11 2000\n1\n\n", "both");
    EXPECT_EQ(get("both.ZRV"), TESTSTAR_SECTION);
    s = run("\n\n\n14 11 2000\n1\n\n", "none");
    EXPECT_EQ(s.err, "zorv: cannot open none.CAT: No such file or directory\n");
}

TEST_F(Planner, BlankNamesAreAskedAgain)
{
    // An Enter typed after the N of a key answer reaches the name question:
    // it must not create a hidden ".ZRV", nor a blank name look for ".CAT".
    put("T.CAT", TESTSTAR);
    const Session s = run("\n  \nT\nN\n\n \t\nplan\n\n\n14 11 2000\n1\n\n", std::nullopt);
    EXPECT_EQ(s.status, 0) << s.err;
    const std::string catalogueQuestion = "\r\nEnter CATALOGUE File Name [.CAT] : ";
    EXPECT_NE(s.out.find(catalogueQuestion + "\r\n" + catalogueQuestion + "  \r\n" + catalogueQuestion + "T\r\n"),
              std::string::npos)
        << s.out;
    const std::string reportQuestion = "\r\nEnter OUTPUT File Name [.ZRV] : ";
    EXPECT_NE(s.out.find(reportQuestion + "\r\n" + reportQuestion + " \t\r\n" + reportQuestion + "plan\r\n"),
              std::string::npos)
        << s.out;
    EXPECT_FALSE(fs::exists(dir_ / ".ZRV"));
    EXPECT_EQ(get("plan.ZRV"), TESTSTAR_SECTION);
}

TEST_F(Planner, ReportNeverReplacesTheCatalogue)
{
    put("T.CAT", TESTSTAR);
    const Session s = run("N\nT.CAT\nT2\n\n\n14 11 2000\n1\n\n", "T");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("[.ZRV] : T.CAT\r\n\r\nOUTPUT File would replace the CATALOGUE File !!\r\nEnter OUTPUT File Name [.ZRV] : T2\r\n"),
              std::string::npos)
        << s.out;
    EXPECT_EQ(get("T.CAT"), TESTSTAR);
    EXPECT_EQ(get("T2.ZRV"), TESTSTAR_SECTION);
}

TEST_F(Planner, ZenithLimitIsHeldBetween20And90)
{
    put("T.CAT", TESTSTAR);
    // 15 becomes 20: the mark at 19.25 h (zenith distance about 18.5) stays
    // observable, the ones farther from the zenith take their unobservable form.
    ASSERT_EQ(run("\nY\n15\n\n14 11 2000\n1\n\n", "T").status, 0);
    EXPECT_NE(get("T.ZRV").find("TESTSTAR Phase ->  .. 40 42 43\\44\\46\\47\\49=50=51/53<54<56<57 58 "), std::string::npos)
        << get("T.ZRV");
    // 95 becomes 90: the same report as at 75.
    ASSERT_EQ(run("\nY\n95\n\n14 11 2000\n1\n\n", "T").status, 0);
    EXPECT_EQ(get("T.ZRV"), TESTSTAR_SECTION);
}

TEST_F(Planner, BadNumbersAreAskedAgain)
{
    put("T.CAT", TESTSTAR);
    const Session s = run("\nY\nabc\n\n75\n\n14 XI 2000\n14 11\n14 11 2000\none\n1.5\n1\n\n", "T");
    EXPECT_EQ(s.status, 0) << s.err;
    const std::string again = "\r\nBAD NUMBER FORMAT !!!";
    EXPECT_NE(s.out.find("[20..90] : abc\r\n" + again + "\r\nEnter Maximum Zenith Distance for observations [20..90] : \r\n" +
                         again),
              std::string::npos)
        << s.out;
    EXPECT_NE(s.out.find("[DD MM YYYY] : 14 XI 2000\r\n" + again + "\r\n\nEnter Day, Month & Year [DD MM YYYY] : 14 11\r\n" +
                         again),
              std::string::npos)
        << s.out;
    EXPECT_NE(s.out.find("calculate : one\r\n" + again + "\r\nEnter NUMBER of days to calculate : 1.5\r\n" + again),
              std::string::npos)
        << s.out;
    EXPECT_EQ(get("T.ZRV"), TESTSTAR_SECTION);
}

TEST_F(Planner, DaysOutsideTheirMonthAreAskedAgain)
{
    put("T.CAT", TESTSTAR);
    // Each bad date is refused (a fraction of a day would shift every column
    // off its hour label); 14 11 2000 then gives the worked example.
    const std::string refused[] = {"32 1 2000", "31 4 2000", "30 2 2000", "29 2 2001", "0 1 2000", "-5 12 2000",
                                   "1e300 1 2000", "14.5 11 2000", "31.5 11 2000"};
    for (const std::string& date : refused) {
        const Session s = run("\n\n\n" + date + "\n14 11 2000\n1\n\n", "T");
        EXPECT_EQ(s.status, 0) << date << ": " << s.err;
        EXPECT_NE(s.out.find("[DD MM YYYY] : " + date + "\r\n\r\nINCORRECT DATE !!\r\n\nEnter Day, Month & Year"),
                  std::string::npos)
            << s.out;
        EXPECT_EQ(get("T.ZRV"), TESTSTAR_SECTION) << date;
    }
    // The last days of months are dates like any other; a star by the pole
    // is listed every night in ALL mode, so each night shows its date line.
    put("POLE.CAT", "POLARIS\r\n2 31 49.1 89 15 51.0 2000.0 0.2 0 3.9696 2451000.0 0\r\n");
    const std::pair<std::string, std::string> accepted[] = {
        {"29 2 2000", "DATE : 29-FEB-2000 /  1-MAR-2000   TUE / Wed"},
        {"28 2 1900", "DATE : 28-FEB-1900 /  1-MAR-1900   WED / Thu"},
        {"30 4 2000", "DATE : 30-APR-2000 /  1-MAY-2000   SUN / Mon"},
        {"31 12 1999", "DATE : 31-DEC-1999 /  1-JAN-2000   FRI / Sat"},
        {"14.0 11 2000", "DATE : 14-NOV-2000 / 15-NOV-2000   TUE / Wed"},
    };
    for (const auto& [date, line] : accepted) {
        const Session s = run("\n\nA\n" + date + "\n1\n\n", "POLE");
        EXPECT_EQ(s.status, 0) << date << ": " << s.err;
        EXPECT_EQ(s.out.find("INCORRECT DATE"), std::string::npos) << date;
        EXPECT_NE(get("POLE.ZRV").find(line), std::string::npos) << date;
    }
}

TEST_F(Planner, EndOfInputStopsTheRun)
{
    put("T.CAT", TESTSTAR);
    for (const std::string answers : {"", "\n\n", "\n\n\n14 11 2000\n", "\n\n\nbad date\n", "\n\n\n14 11 2000\n1\nY"}) {
        const Session s = run(answers, "T");
        EXPECT_EQ(s.status, 1) << answers;
        EXPECT_EQ(s.err, "zorv: end of input while waiting for an answer\n") << answers;
    }
}

TEST_F(Planner, KeyAnswers)
{
    put("T.CAT", TESTSTAR);
    // Keys other than the two letters are ignored; lower case counts; a
    // letter may stand on its own line or be followed at once by the next answer.
    const Session s = run("xqn" "other.zrv\n" "zzY  \r\n" "15\n" "a" "14 11 2000\n1\n" "?n", "T");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("Enter OUTPUT File Name [.ZRV] : other.zrv\r\n"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("[20..90] : 15\r\n"), std::string::npos) << s.out;
    EXPECT_NE(get("other.zrv").find("43\\44\\46"), std::string::npos);
}

TEST(KeyAnswer, SpecialKeysAreNoLetters)
{
    // Up, End and Ctrl-Left send sequences ending in a letter; that letter is
    // no answer. A lone Esc is ignored and the key after it still counts.
    struct Case {
        const char* keys;
        int expected;
    };
    const Case cases[] = {
        {"\x1b[A\n", zorv::Dialogue::ENTER},   // Up, then Enter
        {"\x1bOFo", 'O'},                      // End in application mode, then o
        {"\x1b[1;5D\x1b[6~a", 'A'},            // Ctrl-Left, Page Down, then a
        {"\x1b" "a", 'A'},                     // Esc, then a
        {"\x1b\x1b[A\n", zorv::Dialogue::ENTER},
        {"\x1b[", zorv::Dialogue::END_OF_INPUT},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.keys);
        std::ostringstream out, err;
        zorv::StreamDialogue dialogue(in, out, err, {false, false, false});
        EXPECT_EQ(dialogue.readKey("OA"), c.expected) << testing::PrintToString(c.keys);
    }
}

TEST_F(Planner, NoNightsAndTwoSeriesIntoOneReport)
{
    put("T.CAT", TESTSTAR);
    Session s = run("\n\n\n14 11 2000\n0\n\n", "T");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(get("T.ZRV"), "");
    EXPECT_NE(s.out.find("CALCULATING :    - for DAY : \a\a\a\a\a\a\r\n\nDo You want to enter NEW DATE ?"), std::string::npos);

    // Two nights, then a new date: three sections, the second series after the first.
    s = run("\n\nA\n14 11 2000\n2\nY\n14 11 2000\n1\nN\n", "T");
    EXPECT_EQ(s.status, 0) << s.err;
    const std::string report = get("T.ZRV");
    ASSERT_EQ(report.substr(0, TESTSTAR_SECTION.size()), TESTSTAR_SECTION);
    const std::string second = report.substr(TESTSTAR_SECTION.size());
    EXPECT_EQ(second.substr(0, 46 + 46), RULER44 + "\r\n" + "DATE : 15-NOV-2000 / 16-NOV-2000   WED / Thu\r\n");
    EXPECT_EQ(report.substr(report.size() - TESTSTAR_SECTION.size()), TESTSTAR_SECTION);
    EXPECT_EQ(report.size(), 3 * TESTSTAR_SECTION.size());
    EXPECT_NE(s.out.find("CALCULATING :    - for DAY : 1\r\n" + std::string(29, ' ') + "2\a\a"), std::string::npos);
}

TEST_F(Planner, ProgressLineOnATerminal)
{
    put("T.CAT", TESTSTAR + "V Z\r\n2 30 0 35 0 0 2000.0 0.2 0.05 1.5 2451000.0 0.5\r\n");
    const Session s = run("\n\n\n14 11 2000\n2\n\n", "T", zorv::SITE_A, true);
    EXPECT_EQ(s.status, 0);
    const std::string night1 = "\rCALCULATING :    - for DAY : 1    - for STAR : \x1b[K";
    const std::string star = "\r\x1b[47C\x1b[K";
    EXPECT_NE(s.out.find(night1 + star + "TESTSTAR" + star + "V Z"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("\rCALCULATING :    - for DAY : 2    - for STAR : \x1b[K"), std::string::npos);

    // On a terminal narrower than the line the text stops short of the last
    // column, so the carriage return still reaches the start of the line.
    const Session narrow = run("\n\n\n14 11 2000\n1\n\n", "T", zorv::SITE_A, true, 40);
    EXPECT_EQ(narrow.status, 0);
    EXPECT_NE(narrow.out.find("\rCALCULATING :    - for DAY : 1    - for\x1b[K"), std::string::npos) << narrow.out;
    EXPECT_EQ(narrow.out.find("TESTSTAR"), std::string::npos) << narrow.out;
    const Session fitting = run("\n\n\n14 11 2000\n1\n\n", "T", zorv::SITE_A, true, 52);
    EXPECT_NE(fitting.out.find("\rCALCULATING :    - for DAY : 1    - for STAR : \x1b[K" + star + "TEST"), std::string::npos)
        << fitting.out;
    EXPECT_EQ(fitting.out.find("TESTS"), std::string::npos) << fitting.out;

    // Without a terminal no cursor codes at all.
    const Session plain = run("\n\n\n14 11 2000\n2\n\n", "T");
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
}

TEST_F(Planner, CatalogueErrorsStopTheRunAndKeepTheReport)
{
    // Missing catalogue: the questions are all asked, then the first night stops.
    Session s = run("\n\n\n14 11 2000\n1\n\n", "NONE");
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.err, "zorv: cannot open NONE.CAT: No such file or directory\n");
    EXPECT_EQ(get("NONE.ZRV"), "");

    // A bad number in the second record of the second night: the first night
    // and the first star of the second are kept, whole lines only.
    put("T.CAT", TESTSTAR + "BROKEN\r\n2 30 0 35 0 0 2000.0 0.2 0.05 1.5\r\n");
    s = run("\n\nA\n14 11 2000\n2\n\n", "T");
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.err, "zorv: T.CAT, line 4, field 11 (epoch): missing\n");
    // The bad record is found on the first night, after TESTSTAR was listed.
    const std::string firstNightStart = TESTSTAR_SECTION.substr(0, TESTSTAR_SECTION.size() - 126);
    EXPECT_EQ(get("T.ZRV"), firstNightStart);

    // Bytes of the file shown in a message reach the terminal as text, not as commands.
    put("T.CAT", TESTSTAR + "CLEAR\r\n2 30 0 35 0 0 2000.0 0.2 \x1b[2J 1.5 2451000.0 0.5\r\n");
    s = run("\n\nA\n14 11 2000\n1\n\n", "T");
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.err, "zorv: T.CAT, line 4, field 9 (totality duration): \"?[2J\" is not a number\n");
}

TEST_F(Planner, PeriodZeroWarnedOnceAndACatalogueWithoutStarsIsAnError)
{
    put("T.CAT", "NOPERIOD\r\n2 30 0 35 0 0 2000.0 0.2 0.05 0 2451000.0 0.5\r\n" + TESTSTAR + "TAIL\r\n");
    Session s = run("\n\nA\n14 11 2000\n2\n\n", "T");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.err,
              "zorv: T.CAT, line 1: \"NOPERIOD\" has period 0 and is not planned\n"
              "zorv: T.CAT, line 5: the record \"TAIL\" has no line of numbers at the end of the file and is ignored\n");
    const std::string report = get("T.ZRV");
    EXPECT_EQ(report.find("NOPERIOD"), std::string::npos);
    EXPECT_EQ(report.substr(0, TESTSTAR_SECTION.size()), TESTSTAR_SECTION);

    // No star to plan (none present, or every one dropped) is no empty success.
    const std::pair<const char*, const char*> empty[] = {
        {"", ""},
        {"NOPERIOD\r\n2 30 0 35 0 0 2000.0 0.2 0.05 0 2451000.0 0.5\r\n",
         "zorv: E.CAT, line 1: \"NOPERIOD\" has period 0 and is not planned\n"},
        {"\r\n\r\n", ""},
    };
    for (const auto& [catalogue, warnings] : empty) {
        put("E.CAT", catalogue);
        s = run("\n\nA\n31 12 2000\n3\n\n", "E");
        EXPECT_EQ(s.status, 1) << catalogue;
        EXPECT_EQ(s.err, std::string(warnings) + "zorv: E.CAT: no star in this catalogue can be planned\n") << catalogue;
    }
}

TEST_F(Planner, EveryBuildBannerAndHourAxis)
{
    struct Case {
        const zorv::SITECONFIG* config;
        const char* banner;
    };
    const Case cases[] = {
        {&zorv::SITE_A, "This is the ZORV program !  TORVEN NOLMAR 22-MAY-2002 version"},
        {&zorv::SITE_B, "This is the ZORV program !  KVL 03-MAR-2000 version"},
        {&zorv::SITE_C, "This is the ZORV program !  VARNEL 22-MAY-2002 version"},
        {&zorv::SITE_D, "This is the ZORV program !"},
        {&zorv::SITE_E, "This is the ZORV program !"},
    };
    // Stars every two hours of right ascension on the site's latitude: some are up at night anywhere.
    std::string catalogue;
    for (const Case& c : cases) {
        const int dec = static_cast<int>(std::lround(c.config->latitude_rad / 0.01745329252));
        catalogue.clear();
        for (int ra = 0; ra < 24; ra += 2)
            catalogue += "RA" + std::to_string(ra) + "\r\n" + std::to_string(ra) + " 0 0 " + std::to_string(dec) +
                         " 0 0 2000.0 0.1 0 1.0 2451000.0 0\r\n";
        put("S.CAT", catalogue);
        const Session s = run("\n\nA\n21 3 2000\n1\n\n", "S", *c.config);
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_EQ(s.out.substr(0, 2 + std::string(c.banner).size() + 2), "\r\n" + std::string(c.banner) + "\r\n");
        const std::string report = get("S.ZRV");
        const std::string header = RULER44 + "\r\nDATE : 21-MAR-2000 / 22-MAR-2000   TUE / Wed\r\n" + RULER124 + "\r\n" +
                                   std::string(c.config->hourAxis) + "\r\n" + RULER124 + "\r\n";
        EXPECT_EQ(report.substr(0, header.size()), header) << c.banner;
    }
}

TEST_F(Planner, OlderBuildStopsOnARangeError)
{
    put("T.CAT", TESTSTAR);
    // Month 13: the older build stops at the first date line, before writing any of it.
    Session s = run("\n\nA\n14 13 2000\n1\n\n", "T", zorv::SITE_E);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.err, "zorv: range error: month 13 is outside 1..12\n");
    EXPECT_EQ(get("T.ZRV"), "");
    // A month beyond 8 bits stops it at once; the other builds ask again.
    s = run("\n\nA\n14 300 2000\n", "T", zorv::SITE_E);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.err, "zorv: range error: month 300 is outside 0..255\n");
    s = run("\n\nA\n14 300 2000\n14 11 2000\n40000\n1\n\n", "T", zorv::SITE_A);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("14 300 2000\r\n\r\nBAD NUMBER FORMAT !!!"), std::string::npos);
    EXPECT_NE(s.out.find("40000\r\n\r\nBAD NUMBER FORMAT !!!"), std::string::npos);
    // Build A has no month 13 to name and goes on.
    s = run("\n\nA\n14 13 2000\n1\n\n", "T", zorv::SITE_A);
    EXPECT_EQ(s.status, 0) << s.err;
}

}  // namespace
