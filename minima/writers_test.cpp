#include "minima/writers.h"

#include "precise/precise.h"

#include "minima/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <iomanip>

#include <sstream>

namespace {

// JD(UTC) of 2026-12-24 at 15:11:07, 16:21:07, 17:31:07 and 16:50:00 (from astropy's Time).
constexpr double START_JD = 2461399.1327199074;
constexpr double MIN_JD = 2461399.1813310185;
constexpr double END_JD = 2461399.2299421295;
constexpr double MERIDIAN_JD = 2461399.2013888890;

minima::RUNINFO runInfo()
{
    minima::RUNINFO run;
    run.site.name = "Roof";
    run.site.latitude_deg = 50.0;
    run.site.longitude_deg = 14.4;
    run.site.zone = "Europe/Prague";
    minima::NIGHT night;
    night.year = 2026;
    night.month = 12;
    night.day = 24;
    night.sunsetUtc_jd = 2461399.1;
    night.sunriseUtc_jd = 2461399.8;
    run.nights = {night};
    run.createdUtc_jd = 2461398.9583333335;  // 2026-12-24T11:00:00Z
    run.catalogues = {"stars.cat", "Other list, 2026.csv"};
    run.duplicates = {{{1}, {}}, {{}, {0}}};
    return run;
}

minima::EVENTS events()
{
    minima::EVENT full;
    full.star = minima::testStar("RZ Cas");
    full.kind = minima::Kind::primary;
    full.minUtc_jd = MIN_JD;
    full.startUtc_jd = START_JD;
    full.endUtc_jd = END_JD;
    full.spanStartUtc_jd = START_JD - 30.0 / 1440;
    full.spanEndUtc_jd = END_JD + 30.0 / 1440;
    full.baselineFraction = 0.5;
    full.flip = true;
    full.sigma_s = 754.25f;
    full.uncertain = true;  // as flags show it, whatever the sigma
    full.altStart_deg = 45.004;
    full.altMin_deg = 60.126;
    full.altEnd_deg = 62.0;
    full.azMin_deg = 350.5;
    full.airmassMin = 1.1532;
    full.sunAltStart_deg = -0.001;  // rounds to 0.00, written without a minus
    full.sunAltEnd_deg = -20.5;
    full.moonSep_deg = 120.25;
    full.moonIllum = 0.4126;
    full.meridianUtc_jd = MERIDIAN_JD;
    full.observableFraction = 0.75;
    full.lightTime_s = -123.4567;
    full.duplicate = 1;  // the second catalogue has the same minima


    minima::EVENT bare = full;
    bare.star = minima::testStar("V1, \"odd\"");
    bare.kind = minima::Kind::secondary;
    bare.airmassMin.reset();
    bare.meridianUtc_jd.reset();
    bare.baselineFraction.reset();
    bare.flip = false;
    bare.sigma_s.reset();
    bare.uncertain = false;
    bare.unpredictable = true;
    bare.altMin_deg = -3.0;
    bare.order = std::uint64_t(1) << minima::ORDER_CATALOGUE_SHIFT;  // from the second catalogue,
    bare.duplicate = 2;                                               // the first's elements differing
    return {full, bare};
}

std::vector<std::string> lines(const std::string& text, const std::string& end)
{
    std::vector<std::string> out;
    std::size_t from = 0, at;
    while ((at = text.find(end, from)) != std::string::npos) {
        out.push_back(text.substr(from, at - from));
        from = at + end.size();
    }
    EXPECT_EQ(from, text.size()) << "text does not end with a line end";
    return out;
}

TEST(Writers, CsvColumnsTimesAndEmptyFields)
{
    const std::vector<std::string> rows = lines(minima::writeOutput(minima::Format::csv, runInfo(), events()), "\r\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              "star,kind,min_utc,min_local,start_utc,end_utc,alt_start_deg,alt_min_deg,alt_end_deg,az_min_deg,"
              "airmass_min,sun_alt_start_deg,sun_alt_end_deg,moon_sep_deg,moon_illum,meridian_utc,"
              "observable_fraction,light_time_s,sigma_min_s,span_start_utc,span_end_utc,baseline_fraction,flags,"
              "plan_start_utc,"
              "plan_end_utc,catalogue,also_in");
    EXPECT_EQ(rows[1],
              "RZ Cas,P,2026-12-24T16:21:07Z,2026-12-24T17:21:07+01:00,2026-12-24T15:11:07Z,2026-12-24T17:31:07Z,"
              "45.00,60.13,62.00,350.50,1.153,0.00,-20.50,120.25,0.413,2026-12-24T16:50:00Z,0.750,-123.457,754.3,"
              "2026-12-24T14:41:07Z,2026-12-24T18:01:07Z,0.500,flip uncertain,,,\"stars.cat; Other list, 2026.csv\",");
    EXPECT_EQ(rows[2],
              "\"V1, \"\"odd\"\"\",S,2026-12-24T16:21:07Z,2026-12-24T17:21:07+01:00,2026-12-24T15:11:07Z,"
              "2026-12-24T17:31:07Z,45.00,-3.00,62.00,350.50,,0.00,-20.50,120.25,0.413,,0.750,-123.457,,"
              "2026-12-24T14:41:07Z,2026-12-24T18:01:07Z,,unpredictable,,,\"Other list, 2026.csv\",stars.cat");
}

// The numbers of the rows written digit by digit: every length of the
// integer part (the count of digits crosses each power of ten), halves
// away from zero, no "-0.000", and beyond 1e15 printf's own form.
TEST(Writers, CsvNumbersAtEveryLength)
{
    struct CASE {
        float lightTime_s;     // written with 3 decimals
        float sigma_s;         // with 1
        const char* light;
        const char* sigma;
    };
    const CASE cases[] = {
        {0.0f, 0.25f, "0.000", "0.3"},
        {-0.0004f, 0.05f, "0.000", "0.1"},
        {0.001f, 9.96f, "0.001", "10.0"},
        {9.999f, 99.94f, "9.999", "99.9"},
        {10.0f, 100.0f, "10.000", "100.0"},
        {-99.9996f, 999.96f, "-100.000", "1000.0"},
        {1000.0f, 1234567.0f, "1000.000", "1234567.0"},
        {-1048576.0f, 1e13f, "-1048576.000", "9999999827968.0"},
        {1e20f, -0.04f, "100000002004087734272.000", "0.0"},
    };
    for (const CASE& c : cases) {
        minima::EVENT e = events().front();
        e.lightTime_s = c.lightTime_s;
        e.sigma_s = c.sigma_s;
        const minima::EVENTS one{e};
        const std::vector<std::string> rows = lines(minima::writeOutput(minima::Format::csv, runInfo(), one), "\r\n");
        ASSERT_EQ(rows.size(), 2u);
        std::vector<std::string> fields;
        std::stringstream row(rows[1]);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        ASSERT_GT(fields.size(), 18u);
        EXPECT_EQ(fields[17], c.light) << c.lightTime_s;
        EXPECT_EQ(fields[18], c.sigma) << c.sigma_s;
    }
}

TEST(Writers, JsonHasTheSameFieldsWithNulls)
{
    const std::string json = minima::writeOutput(minima::Format::json, runInfo(), events());
    EXPECT_NE(json.find("\"star\": \"RZ Cas\", \"kind\": \"P\", \"min_utc\": \"2026-12-24T16:21:07Z\""), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"airmass_min\": 1.153"), std::string::npos);
    EXPECT_NE(json.find("\"star\": \"V1, \\\"odd\\\"\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"airmass_min\": null"), std::string::npos);
    EXPECT_NE(json.find("\"meridian_utc\": null"), std::string::npos);
    // The run around the events: site with its zone, limits, nights with their dark spans, epochs, version.
    minima::RUNINFO run = runInfo();
    run.version = "minima 9.9";
    run.catalogues = {"a \"b\".cat"};
    run.nights[0].darkUtc_jd = {{START_JD, END_JD}};
    run.settings.hourAngles = minima::HOURANGLELIMITS{3, 1.5};
    const std::string empty = minima::writeOutput(minima::Format::json, run, {});
    for (const char* part : {"{\n \"version\": \"minima 9.9\",", "\"zone\": \"Europe/Prague\"", "\"epochs\": \"hjd-utc\"",
                             "\"sun_deg\": -12.00", "\"min_alt_deg\": 30.00", "\"ha_limits_h\": [3.00, 1.50]",
                             "\"catalogues\": [\"a \\\"b\\\".cat\"]",
                             "\"dark_utc\": [[\"2026-12-24T15:11:07Z\", \"2026-12-24T17:31:07Z\"]]",
                             "\"events\": [\n ]\n}\n"})
        EXPECT_NE(empty.find(part), std::string::npos) << part << "\n" << empty;
    EXPECT_NE(json.find("\"catalogue\": \"stars.cat; Other list, 2026.csv\", \"also_in\": null"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"catalogue\": \"Other list, 2026.csv\", \"also_in\": \"stars.cat\""), std::string::npos)
        << json;
}

TEST(Writers, TextFitsEightyColumnsAndShowsLocalMinutes)
{
    minima::EVENTS list = events();
    list[0].star = minima::testStar("A star with a very long name indeed");
    const std::string text = minima::writeOutput(minima::Format::text, runInfo(), list, false);
    for (const std::string& line : lines(text, "\n"))
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(text.find("2 events"), std::string::npos) << text;
    EXPECT_NE(text.find("Night of 2026-12-24"), std::string::npos) << text;
    // Local (UTC+1) minimum, start, end and meridian crossing, to the minute,
    // and the flags: F flip, U uncertain, ! unpredictable (said alone).
    EXPECT_NE(text.find("A star with a  P 17:21 16:11 18:31  45  60  62 350  1.15 120 0.41 0.75 17:50 FU\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" 120 0.41 0.75       !\n"), std::string::npos) << text;
    list[0].flip = list[0].uncertain = false;
    list[1].unpredictable = false;
    const std::string plain = minima::writeOutput(minima::Format::text, runInfo(), list, false);
    EXPECT_NE(plain.find(" 0.75 17:50\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find(" 120 0.41 0.75\n"), std::string::npos) << plain;

    const std::string wide = minima::writeOutput(minima::Format::text, runInfo(), list, true);
    EXPECT_NE(wide.find("A star with a very long name indeed"), std::string::npos);
    EXPECT_NE(wide.find("light_time_s"), std::string::npos);
    EXPECT_NE(wide.find("-123.457"), std::string::npos) << wide;
    // The columns line up: the names' padded to the longest, the times'
    // right edges under their titles', no blank at a line's end; on one
    // thread or several alike.
    const std::vector<std::string> rows = lines(wide, "\n");
    const auto title = std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("star ", 0) == 0; });
    ASSERT_NE(title, rows.end()) << wide;
    ASSERT_GE(rows.end() - title, 3);
    const std::size_t timeEdge = title->find("min_utc") + std::string("min_utc").size();
    for (auto row = title + 1; row != title + 3; ++row) {
        EXPECT_EQ(row->find("2026-12-24T16:21:07Z") + std::string("2026-12-24T16:21:07Z").size(), timeEdge) << *row;
        EXPECT_EQ(row->find(" P ") == std::string::npos ? row->find(" S ") : row->find(" P "),
                  std::string("A star with a very long name indeed").size())
            << *row;
        EXPECT_NE(row->back(), ' ') << *row;
    }
    core::WorkerPool four(4);
    std::string onFour;
    minima::writeOutput(minima::Format::text, runInfo(), list, true, four, [&](std::string_view piece) {
        onFour += piece;
        return true;
    });
    EXPECT_EQ(onFour, wide);
}

TEST(Writers, TextCutsNamesByCharacters)
{
    // Names in UTF-8 cut to 14 characters, not bytes, and padded to them:
    // the columns after the name start at the same place in every row.
    minima::EVENTS list = events();
    list[0].star = minima::testStar("\xce\xb2 Persei, the demon star");                    // beta: 2 bytes, 1 character
    list[1].star = minima::testStar("\xe5\xa4\xa7\xe9\x99\xb5 Lyrae");                  // 2 characters of 3 bytes
    list[1].duplicate = 0;  // not marked as in another catalogue
    const std::string text = minima::writeOutput(minima::Format::text, runInfo(), list, false);
    EXPECT_NE(text.find("\xce\xb2 Persei, the  P 17:21"), std::string::npos) << text;
    EXPECT_NE(text.find("\xe5\xa4\xa7\xe9\x99\xb5 Lyrae       S 17:21"), std::string::npos) << text;
    for (const std::string& line : lines(text, "\n"))
        EXPECT_EQ(minima::printable(line), line);  // still valid UTF-8
}

TEST(Writers, TextMarksAStarListedFromEachCatalogue)
{
    // The second event's star is in the first catalogue with other elements:
    // the mark follows its name, cut a character shorter for it.
    minima::EVENTS list = events();
    list[1].star = minima::testStar("\xe5\xa4\xa7\xe9\x99\xb5 Lyrae, a long name");
    const std::string text = minima::writeOutput(minima::Format::text, runInfo(), list, false);
    EXPECT_NE(text.find("\xe5\xa4\xa7\xe9\x99\xb5 Lyrae, a l* S 17:21"), std::string::npos) << text;
    EXPECT_NE(text.find("RZ Cas         P 17:21"), std::string::npos) << text;  // listed once: no mark
    EXPECT_NE(text.find("\n* a star other catalogues give with other elements, listed from each\n"), std::string::npos);
    list[1].duplicate = 0;
    EXPECT_EQ(minima::writeOutput(minima::Format::text, runInfo(), list, false).find("other elements"),
              std::string::npos);
}

TEST(Writers, TextSaysWhenClocksChangeAndWhenItNeverGetsDark)
{
    precise::leapSeconds();
    // Prague: clocks go back in the night of 2026-10-24 (03:00 CEST becomes
    // 02:00 CET at 01:00Z) and forward in that of 2026-03-28 (at 01:00Z).
    constexpr double BACK = 2461338.5 + 1.0 / 24, FORWARD = 2461128.5 + 1.0 / 24;
    struct Case {
        int year, month, day;
        double minimum_jd;
        const char* nightNote;
        const char* repeated;  // the line under the event, or none
    };
    const Case cases[] = {
        {2026, 10, 24, BACK - 0.5 / 24, "Clock change: 03:00 +02:00 becomes 02:00 +01:00 (02:00-03:00 comes twice)",
         "  in the repeated hour: min 02:30+02:00\n"},
        {2026, 10, 24, BACK + 0.5 / 24, "Clock change: 03:00 +02:00 becomes 02:00 +01:00 (02:00-03:00 comes twice)",
         "  in the repeated hour: min 02:30+01:00\n"},
        {2026, 10, 24, BACK + 1.5 / 24, "Clock change: 03:00 +02:00 becomes 02:00 +01:00", nullptr},
        {2026, 3, 28, FORWARD + 0.5 / 24, "Clock change: 02:00 +01:00 becomes 03:00 +02:00\n", nullptr},
        {2026, 12, 24, MIN_JD, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        minima::RUNINFO run = runInfo();
        run.nights[0].year = c.year;
        run.nights[0].month = c.month;
        run.nights[0].day = c.day;
        minima::EVENT e = events()[1];
        e.minUtc_jd = c.minimum_jd;
        e.startUtc_jd = c.minimum_jd - 3.0 / 24;  // never in the repeated hour
        e.endUtc_jd = c.minimum_jd + 3.0 / 24;
        const std::string text = minima::writeOutput(minima::Format::text, run, {e}, false);
        const std::string label = std::to_string(c.month) + " " + std::to_string(c.minimum_jd);
        if (c.nightNote)
            EXPECT_NE(text.find(c.nightNote), std::string::npos) << label << "\n" << text;
        else
            EXPECT_EQ(text.find("Clock change"), std::string::npos) << label << "\n" << text;
        if (c.repeated)
            EXPECT_NE(text.find(c.repeated), std::string::npos) << label << "\n" << text;
        else
            EXPECT_EQ(text.find("repeated hour"), std::string::npos) << label << "\n" << text;
        for (const std::string& line : lines(text, "\n"))
            EXPECT_LE(line.size(), 80u) << line;
    }
    // A night whose Sun never reaches the limit says so; one not worked out says nothing.
    minima::RUNINFO run = runInfo();
    EXPECT_EQ(minima::writeOutput(minima::Format::text, run, {}).find("Never dark"), std::string::npos);
    run.nights[0].darkUtc_jd.emplace();
    EXPECT_NE(minima::writeOutput(minima::Format::text, run, {})
                  .find("Never dark enough: the Sun stays above -12.0 deg all night\n"),
              std::string::npos);
    run.nights[0].darkUtc_jd = {{{START_JD, END_JD}}};
    EXPECT_EQ(minima::writeOutput(minima::Format::text, run, {}).find("Never dark"), std::string::npos);
}

TEST(Writers, IcsEventsFoldedAndStable)
{
    const std::string ics = minima::writeOutput(minima::Format::ics, runInfo(), events());
    const std::vector<std::string> rows = lines(ics, "\r\n");
    for (const std::string& row : rows)
        EXPECT_LE(row.size(), 75u) << row;
    EXPECT_EQ(rows.front(), "BEGIN:VCALENDAR");
    EXPECT_EQ(rows.back(), "END:VCALENDAR");
    EXPECT_NE(ics.find("\r\nUID:stars.cat/RZ%20Cas/P0@minima\r\n"), std::string::npos) << ics;
    // The zone said plainly, in the calendar's description and each event's (unfolded).
    std::string unfolded = ics;
    for (std::size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;)
        unfolded.erase(at, 3);
    EXPECT_NE(unfolded.find("\r\nX-WR-CALDESC:Eclipse minima at Roof\\; all times UTC (the site's zone is Europe/Prague)\r\n"),
              std::string::npos)
        << unfolded;
    EXPECT_NE(unfolded.find("DESCRIPTION:Times in UTC\\; the site's zone is Europe/Prague. Minimum"), std::string::npos)
        << unfolded;
    EXPECT_NE(ics.find("\r\nDTSTART:20261224T151107Z\r\nDTEND:20261224T173107Z\r\n"), std::string::npos);
    EXPECT_NE(ics.find("\r\nDTSTAMP:20261224T110000Z\r\n"), std::string::npos);
    EXPECT_NE(ics.find("\r\nSUMMARY:RZ Cas primary minimum\r\n"), std::string::npos);
    EXPECT_NE(ics.find("\r\nSUMMARY:V1\\, \"odd\" secondary minimum\r\n"), std::string::npos) << ics;
    EXPECT_EQ(ics, minima::writeOutput(minima::Format::ics, runInfo(), events()));
    // Names of two-byte characters fold between characters, never within
    // one, at every place of the fold.
    for (int length = 30; length < 34; ++length) {
        std::string name;
        for (int k = 0; k < length; ++k)
            name += "\xC3\xA9";  // e acute
        minima::EVENT e = events().front();
        e.star = minima::testStar(name);
        const std::string one = minima::writeOutput(minima::Format::ics, runInfo(), minima::EVENTS{e});
        for (const std::string& row : lines(one, "\r\n")) {
            EXPECT_LE(row.size(), 75u) << row;
            ASSERT_FALSE(row.empty());
            EXPECT_NE(static_cast<unsigned char>(row[row[0] == ' ' ? 1 : 0]) & 0xC0, 0x80) << row;
        }
        std::string unfoldedOne = one;
        for (std::size_t at; (at = unfoldedOne.find("\r\n ")) != std::string::npos;)
            unfoldedOne.erase(at, 3);
        EXPECT_NE(unfoldedOne.find("\r\nSUMMARY:" + name + " primary minimum\r\n"), std::string::npos) << one;
    }
}

TEST(Writers, IcsUidsFromCatalogueStarAndCycle)
{
    // Names in other scripts stay apart (percent-encoded, never dashes);
    // the catalogue is its file's name unless two of the run's share one.
    const struct {
        std::vector<std::string> catalogues;
        std::size_t catalogue;
        const char* star;
        minima::Kind kind;
        long long cycle;
        const char* uid;
    } cases[] = {
        {{"cats/stars.cat"}, 0, "RZ Cas", minima::Kind::primary, 1234, "stars.cat/RZ%20Cas/P1234@minima"},
        {{"stars.cat"}, 0, "RZ Cas", minima::Kind::secondary, -17, "stars.cat/RZ%20Cas/S-17@minima"},
        {{"stars.cat"}, 0, "\xce\xb2 Per", minima::Kind::primary, 5, "stars.cat/%CE%B2%20Per/P5@minima"},
        {{"stars.cat"}, 0, "\xce\xb3 Per", minima::Kind::primary, 5, "stars.cat/%CE%B3%20Per/P5@minima"},
        {{"stars.cat"}, 0, "V1/2;x", minima::Kind::primary, 0, "stars.cat/V1%2F2%3Bx/P0@minima"},
        {{"a/stars.cat", "b/stars.cat"}, 1, "RZ Cas", minima::Kind::primary, 3, "b%2Fstars.cat/RZ%20Cas/P3@minima"},
        {{"a/stars.cat", "b/other.cat"}, 1, "RZ Cas", minima::Kind::primary, 3, "other.cat/RZ%20Cas/P3@minima"},
    };
    for (const auto& c : cases) {
        minima::RUNINFO run = runInfo();
        run.catalogues = c.catalogues;
        run.duplicates.clear();
        minima::EVENT e = events()[0];
        e.star = minima::testStar(c.star);
        e.kind = c.kind;
        e.cycle = c.cycle;
        e.order = static_cast<std::uint64_t>(c.catalogue) << minima::ORDER_CATALOGUE_SHIFT;
        const std::string ics = minima::writeOutput(minima::Format::ics, run, {e});
        EXPECT_NE(ics.find(std::string("\r\nUID:") + c.uid + "\r\n"), std::string::npos) << c.uid << "\n" << ics;
    }
}

TEST(Writers, PrintableKeepsUtf8AndMasksTheRest)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"RZ Cas", "RZ Cas"},
        {"\xce\xb2 Per", "\xce\xb2 Per"},  // UTF-8 beta kept
        {"\xe1 Per", "? Per"},             // a lone Latin-1 byte
        {"a\tb\x1b", "a?b?"},
        {"\xce", "?"},                     // a cut sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(minima::printable(c.in), c.out) << c.in;
}

}  // namespace

namespace {

TEST(Writers, IsoTextsAreTheLibrarysOwn)
{
    precise::leapSeconds();
    const double instants[] = {
        2461399.1813310185,            // 2026-12-24T16:21:07Z
        2461399.5 - 0.3 / 86400,       // rounds up across midnight into 2026-12-25
        2457754.5 - 0.5 / 86400,       // the leap second at the end of 2016
        2451544.5,                     // 2000-01-01T00:00:00Z
        2446066.0,                     // 1985
        2473459.75,                    // 2060, beyond the leap-second table
    };
    for (const char* zone : {"UTC", "Europe/Prague", "America/St_Johns", "Asia/Kathmandu", "America/Los_Angeles"})
        for (double jd : instants) {
            EXPECT_EQ(minima::isoUtcText(jd), precise::isoUtc({jd, 0.0})) << jd;
            EXPECT_EQ(minima::isoLocalText(zone, jd), precise::isoLocal(zone, {jd, 0.0})) << zone << " " << jd;
            EXPECT_EQ(minima::localHhmmText(zone, jd), precise::localHhmm(zone, {jd, 0.0})) << zone << " " << jd;
        }
    EXPECT_EQ(minima::localHhmmText("Nowhere/Such", 2461399.18), precise::localHhmm("Nowhere/Such", {2461399.18, 0.0}));
    // A sweep over 1990..2060 in steps that land on every part of the second
    // and of the day, leap-second days among them.
    int differences = 0;
    for (double jd = 2447892.5; jd < 2473459.5; jd += 0.7318432913)
        differences += minima::isoUtcText(jd) != precise::isoUtc({jd, 0.0});
    EXPECT_EQ(differences, 0);
    // Local times across Prague's changes of summer time, forth and back, and
    // a decade of instants in steps that meet each change within two hours.
    const double changes[] = {2461128.5 + 1.0 / 24, 2461338.5 + 1.0 / 24};  // 2026-03-29 and 2026-10-25, 01:00Z
    for (double change : changes)
        for (double s : {-1.4, -0.6, -0.4, 0.4, 0.6, 1.4, -0.4, -3600.0})
            EXPECT_EQ(minima::isoLocalText("Europe/Prague", change + s / 86400),
                      precise::isoLocal("Europe/Prague", {change + s / 86400, 0.0}))
                << change << " " << s;
    // The offset is added in whole seconds: added to the JD it once rounded
    // an instant near 2023-10-22T10:17:51.5Z to the other second.
    for (double jd = 2458849.5; jd < 2462502.5; jd += 0.0731843291) {
        EXPECT_EQ(minima::isoLocalText("Europe/Prague", jd), precise::isoLocal("Europe/Prague", {jd, 0.0}))
            << std::setprecision(17) << jd;
        // Minutes to the nearest, halves up, across the same changes.
        for (const char* zone : {"Europe/Prague", "Asia/Kathmandu"})
            EXPECT_EQ(minima::localHhmmText(zone, jd + 29.5 / 86400), precise::localHhmm(zone, {jd + 29.5 / 86400, 0.0}))
                << zone << " " << std::setprecision(17) << jd;
    }
    for (double jd : {2457754.5 - 0.3 / 86400, 2457754.5 - 1.2 / 86400, 2457754.5 + 0.4 / 86400, 2457204.5 - 0.7 / 86400})
        EXPECT_EQ(minima::isoUtcText(jd), precise::isoUtc({jd, 0.0})) << jd;  // around the leap seconds of 2016 and 2015
}

}  // namespace
