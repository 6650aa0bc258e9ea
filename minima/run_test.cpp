/*
 * Runs the whole search over catalogue files, some from the test data and some written to the
 * temporary directory, and checks the plans, counts and messages that come back. Data goes one
 * way: a site and dates give the sky table, a pool's threads search the catalogue against it, and
 * the events land in a RUNRESULT that is compared directly or as CSV text. The main concern is
 * that the number of threads changes nothing: the same input is planned with different pools and
 * has to give identical text or the same error. The leap seconds are asked for first, then the
 * pool, the sky and the search follow in that order.
 */
#include "minima/run.h"
#include "minima/writers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {

// The common set-up of the tests that need a plan: a test loosens limits before it calls csv, and
// may call csv repeatedly with different catalogues, nights or thread counts.
struct Planned {
    files::SiteSpec site;
    minima::LIMITS limits;
    minima::RUNINFO info;

    Planned()
    {
        files::builtinSite('A', site);
        // The sky is built from site and the writer reads info, so both have to hold the same
        // place.
        info.site = site;
    }

    // Plans the nights from 24 December 2026 and returns the CSV text, leaving the events in
    // result for closer checks. The events point to stars held in result, so result must outlive
    // any use of them.
    std::string csv(const std::vector<std::string>& catalogues, int nights, int jobs, minima::RUNRESULT& result)
    {
        precise::leapSeconds();
        core::WorkerPool pool(static_cast<unsigned>(jobs));
        const minima::SkyTable sky(site, 2026, 12, 24, nights, minima::EpochScale::hjdUtc, pool);
        std::string error;
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // method that returns a string. After a failed search the writing below still runs.
        EXPECT_TRUE(minima::searchCatalogues(catalogues, {}, sky, limits, pool, result, error)) << error;
        // An event holds its night as an index into this sky's nights, so they are handed over
        // before the events are written.
        info.nights = sky.nights();
        return minima::writeOutput(minima::Format::csv, info, result.events);
    }
};

TEST(Run, OutputDoesNotDependOnTheThreads)
{
    const std::string realAll = std::string(SUITE_SHARED_DATA) + "/catalogues/real-all.cat";
    if (!std::filesystem::exists(realAll))
        GTEST_SKIP() << realAll << " is absent";
    Planned run;
    // At 44.5 N this drops stars south of about declination -26.5: makeTarget allows a distance
    // from the latitude of 90 - 20 + 1 = 71 degrees.
    run.limits.minAltitude_deg = 20;
    minima::RUNRESULT one, many;
    // One thread gives the reference text; seven threads must reproduce it byte for byte.
    const std::string single = run.csv({realAll}, 3, 1, one);
    const std::string threaded = run.csv({realAll}, 3, 7, many);
    EXPECT_EQ(one.starsRead, 6670);
    EXPECT_EQ(one.starsDropped, many.starsDropped);
    EXPECT_GT(one.starsDropped, 0);  // the far south never reaches 20 deg at 44.5 N
    EXPECT_GT(one.events.size(), 300u);
    EXPECT_TRUE(single == threaded) << "the CSV differs between 1 and 7 threads";
    EXPECT_TRUE(std::is_sorted(one.events.begin(), one.events.end(), minima::eventBefore));
}

TEST(Run, SeveralCataloguesKeepTheirOrderForEqualTimes)
{
    Planned run;
    // Altitude and Sun limits of 0 degrees let in nearly every minimum of the night with the star
    // up, so the few example stars give events to compare.
    run.limits.minAltitude_deg = 0;
    run.limits.sunLimit_deg = 0;
    const std::string examples = std::string(SUITE_EXAMPLES) + "/binaries.cat";
    minima::RUNRESULT once, twice;
    run.csv({examples}, 1, 2, once);
    // The same file named twice is two catalogues: its events are kept twice, not merged, and each
    // pair ties in time.
    run.csv({examples, examples}, 1, 2, twice);
    ASSERT_GT(once.events.size(), 0u);
    ASSERT_EQ(twice.events.size(), 2 * once.events.size());
    for (std::size_t i = 0; i < once.events.size(); ++i) {
        // The bits of order from 40 up hold the catalogue's number, so at equal times catalogue 0
        // comes before catalogue 1. Event i of the single run is therefore at 2i and 2i + 1 here,
        // which takes for granted that no two events within the file tie.
        EXPECT_EQ(twice.events[2 * i].order >> 40, 0u);
        EXPECT_EQ(twice.events[2 * i + 1].order >> 40, 1u);
        EXPECT_EQ(twice.events[2 * i].star->name(), once.events[i].star->name());
        EXPECT_EQ(twice.events[2 * i + 1].minUtc_jd, once.events[i].minUtc_jd);
    }
}

TEST(Run, PartsMergeIntoOneOrderWhateverTheThreads)
{
    // The example stars over and over: a catalogue of many parts whose events
    // tie in time across parts, so that only the record order decides.
    const std::string examples = std::string(SUITE_EXAMPLES) + "/binaries.cat";
    std::ifstream in(examples, std::ios::binary);
    // The stream iterators copy every byte, blanks and line ends included. The parentheses around
    // the first one keep the line from being read as a function declaration.
    const std::string records((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "minima_run_many_parts.cat";
    {
        // The block closes the stream, so the file is complete on disk before the search opens it.
        std::ofstream out(path, std::ios::binary);
        for (std::size_t copy = 0; copy < 120; ++copy)  // some 200 KB: a dozen parts and more
            out << records;
    }
    Planned run;
    run.limits.minAltitude_deg = 0;
    run.limits.sunLimit_deg = 0;
    minima::RUNRESULT one, many;
    const std::string single = run.csv({path.string()}, 2, 1, one);
    const std::string threaded = run.csv({path.string()}, 2, 7, many);
    // Removed before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(path);
    ASSERT_GT(one.events.size(), 1000u);
    EXPECT_TRUE(single == threaded) << "the CSV differs between 1 and 7 threads";
    for (std::size_t i = 1; i < many.events.size(); ++i)
        ASSERT_TRUE(minima::eventBefore(many.events[i - 1], many.events[i])) << i;  // a total order, no event twice
}

TEST(Run, EventsCarryTheirStarsNamePlaceAndPriority)
{
    // A table's priority column reaches every event of its star, each star held once for all its events.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "minima_run_priority.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out << "Star,RAh,DE,T0,P,D,W\n";
        out << "bet Per,3.136139,40.955556,2445641.5135,2.8673043,9.6,2.5\n";
        // The empty last field gives no priority, and the star is expected to come out with 1.
        out << "Short,3.136139,40.955556,2445641.3,0.4,2.0,\n";
    }
    files::TableOptions tables;
    std::string message;
    ASSERT_TRUE(files::parseColumnsOption("name=Star,ra=RAh,dec=DE,epoch=T0,period=P,duration=D,priority=W", tables,
                                          message)) << message;
    // The right ascension is in hours here: 3.136139 times 15 is 47.042 degrees, the place checked
    // below.
    ASSERT_TRUE(files::parseTableUnitsOption("hours,hours", tables, message)) << message;
    Planned run;
    run.limits.minAltitude_deg = 0;
    run.limits.sunLimit_deg = 0;
    precise::leapSeconds();
    core::WorkerPool pool(3);
    // Six nights cover two cycles of bet Per (2 x 2.8673 = 5.73 days), giving its minima more than
    // one chance to fall in darkness; the last check needs events from both stars.
    const minima::SkyTable sky(run.site, 2026, 12, 24, 6, minima::EpochScale::hjdUtc, pool);
    minima::RUNRESULT result;
    ASSERT_TRUE(minima::searchCatalogues({path.string()}, tables, sky, run.limits, pool, result, message)) << message;
    std::filesystem::remove(path);
    std::map<std::string, const minima::EVENTSTAR*> stars;
    for (const minima::EVENT& e : result.events) {
        ASSERT_NE(e.star, nullptr);
        // emplace keeps the pointer already stored for a name, so at->second is the star of the
        // first event seen and later events of that name must point to the same object.
        auto [at, fresh] = stars.emplace(std::string(e.star->name()), e.star);
        EXPECT_EQ(at->second, e.star) << "one star, one record: " << e.star->name();
        EXPECT_EQ(e.star->priority, e.star->name() == "bet Per" ? 2.5f : 1.0f) << e.star->name();
        EXPECT_NEAR(e.star->raJ2000_deg, 47.04, 0.01);
        EXPECT_NEAR(e.star->decJ2000_deg, 40.96, 0.01);
    }
    EXPECT_EQ(stars.size(), 2u);
}

TEST(Run, BadRecordStopsWithFileLineAndField)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "minima_run_test.cat";
    {
        std::ofstream out(path, std::ios::binary);
        out << "RZ Cas\r\n2 48 55.5 69 38 3.0 2000.0 0.20 0.0 1.1952499 2443200.3063 0.5\r\n";
        out << "bad\r\n2 48 55.5 69 38 3.0 2000.0 0.20 0.0 1.19x 2443200.3063 0.5\r\n";
    }
    precise::leapSeconds();
    files::SiteSpec site;
    files::builtinSite('A', site);
    core::WorkerPool two(2);
    // The sky table is made once and then searched with other pools; it is not tied to the pool
    // that built it.
    const minima::SkyTable sky(site, 2026, 12, 24, 1, minima::EpochScale::hjdUtc, two);
    minima::RUNRESULT result;
    std::string error;
    for (unsigned jobs : {1u, 3u}) {
        core::WorkerPool pool(jobs);
        EXPECT_FALSE(minima::searchCatalogues({path.string()}, {}, sky, {}, pool, result, error));
        EXPECT_NE(error.find(path.string() + ", line 4, field 10 (period)"), std::string::npos) << error;
        EXPECT_TRUE(result.events.empty());
    }
    EXPECT_FALSE(minima::searchCatalogues({"/nonexistent.cat"}, {}, sky, {}, two, result, error));
    EXPECT_NE(error.find("/nonexistent.cat"), std::string::npos) << error;
    std::filesystem::remove(path);
}

}  // namespace

namespace {

// A table of a few thousand stars, cut into parts as the threads ask:
// names quoted over two lines, comments between rows, CR LF line ends. Two
// rows at a time have the same elements, so that their minima come at the
// same times and only the rows' order puts them in order. badRow > 0 puts a
// value no row may hold in that row.
std::string starTable(int stars, int badRow = 0)
{
    std::string t = "# made for the test\r\nname,ra,dec,epoch,period,duration\r\n";
    for (int i = 1; i <= stars; ++i) {
        // Rows 1 and 2 give k = 1, rows 3 and 4 give k = 2, so a pair differs only in its names.
        const int k = (i + 1) / 2;
        const bool quoted = i % 5 == 0;
        char row[160];
        // Row 5 has k = 3 and becomes "V5, a line break, And",51.3,87.5,2455000.3,0.61,0.05.
        // Periods run from 0.101 to 0.991 days, so a star has a minimum at least daily, and
        // declinations from -30.5 to 89.5.
        std::snprintf(row, sizeof row, "%sV%d%s,%d.%d,%d.5,%s%d,0.%d1,0.05\r\n", quoted ? "\"" : "", i,
                      quoted ? "\r\nAnd\"" : "", (k * 137) % 360, k % 10, (k * 7919) % 120 - 30,
                      i == badRow ? "24x5" : "2455000.", k % 13, 3 + k % 97);
        t += row;
        // The lone quote in the comment must not open a quoted field, or the cutting into parts
        // would take the following rows for one name.
        if (i % 7 == 0)
            t += "# \"a comment between rows\r\n\r\n";
    }
    return t;
}

// Whatever the threads, the parts of a table plan the same events, and the
// first bad row stops the run with its own line.
TEST(Run, ATableInPartsPlansAsOneRead)
{
    // The process number keeps test runs going on at the same time from writing over each other's
    // table.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("minima_run_table_" + std::to_string(::getpid()) + ".csv");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // it is read.
    std::ofstream(path, std::ios::binary) << starTable(4000);
    Planned run;
    minima::RUNRESULT one, many;
    const std::string single = run.csv({path.string()}, 2, 1, one);
    EXPECT_EQ(one.starsRead, 4000);
    EXPECT_GT(one.events.size(), 1000u);
    EXPECT_TRUE(one.tablesRead);
    // Of two minima at one time, the earlier row's comes first.
    int ties = 0;
    for (std::size_t e = 1; e < one.events.size(); ++e) {
        const minima::EVENT &a = one.events[e - 1], &b = one.events[e];
        // Exact equality is meant: both rows of a pair go through the same arithmetic on the same
        // numbers. The events are sorted, so comparing neighbours is enough.
        if (a.minUtc_jd == b.minUtc_jd && a.kind == b.kind) {
            ++ties;
            // The name is V, the row number and perhaps a line break and And; stol stops at the
            // first character that is no digit.
            EXPECT_LT(std::stol(std::string(a.star->name().substr(1))), std::stol(std::string(b.star->name().substr(1))));
        }
    }
    // Guards the loop against passing because it met no ties.
    EXPECT_GT(ties, 500);
    for (int jobs : {3, 7}) {
        EXPECT_TRUE(run.csv({path.string()}, 2, jobs, many) == single) << "the CSV differs for " << jobs << " threads";
        // The same result is filled again for seven threads, so a search must start its counts
        // afresh and not add to them.
        EXPECT_EQ(many.starsRead, 4000);
    }

    // Row 3500 starts on line 5,199: the two lines before the rows, one for
    // each row before it, one more for each fifth and two after each seventh.
    std::ofstream(path, std::ios::binary) << starTable(4000, 3500);
    precise::leapSeconds();
    files::SiteSpec site;
    files::builtinSite('A', site);
    core::WorkerPool two(2);
    const minima::SkyTable sky(site, 2026, 12, 24, 1, minima::EpochScale::hjdUtc, two);
    for (unsigned jobs : {1u, 3u, 15u}) {
        core::WorkerPool pool(jobs);
        minima::RUNRESULT result;
        std::string error;
        EXPECT_FALSE(minima::searchCatalogues({path.string()}, {}, sky, {}, pool, result, error));
        // Before row 3500 lie 2 + 3499 + 699 + 998 = 5198 lines. Its own name is quoted over two
        // lines, so the bad epoch stands on 5200, but the message gives the line where the record
        // starts. The last 8 of 24x58 is 1750 % 13.
        EXPECT_EQ(error, path.string() + ", line 5199, column 4 (epoch): \"24x58\" is not a number") << jobs;
        EXPECT_TRUE(result.events.empty());
    }
    std::filesystem::remove(path);
}

TEST(Run, StarsLeftOutAreCountedWithTheirReasons)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "minima_dropped_test.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out << "name,ra,dec,equinox,epoch,epoch_error,period,period_error,epoch_period_covariance,secondary_phase,"
               "duration,totality,kind,scale\n"
               "Kept,60,44,2000,2461399.35,,2.5,,,,0.1,,EB,hjd-utc\n"
               "No period,60,44,2000,,,,,,,,,EB,hjd-utc\n"
               "Far south,60,-80,2000,2461399.35,,2.5,,,,0.1,,EB,hjd-utc\n"
               "Too many cycles,60,44,2000,3451545,,0.0001,,,,,,EB,hjd-utc\n"
               "Far south too,200,-75,2000,2461399.35,,1.5,,,,0.1,,EB,hjd-utc\n";
    }
    Planned run;
    minima::RUNRESULT result;
    run.csv({path.string()}, 1, 2, result);
    std::filesystem::remove(path);
    EXPECT_EQ(result.starsRead, 5);
    EXPECT_EQ(result.starsDropped, 4);
    using R = minima::DropReason;
    EXPECT_EQ(result.droppedFor[static_cast<int>(R::noPeriod)], 1);
    // The period of 0.0001 days is just long enough to be accepted, but 1,000,000 days from J2000
    // divided by it is 1e10 cycles, and makeTarget wants fewer than that.
    EXPECT_EQ(result.droppedFor[static_cast<int>(R::epochTooFar)], 1);
    // Declinations -80 and -75 lie 124.5 and 119.5 degrees from the latitude, beyond the 91
    // allowed even with an altitude limit of 0.
    EXPECT_EQ(result.droppedFor[static_cast<int>(R::neverHighEnough)], 2);
    EXPECT_EQ(minima::droppedSummary(result),
              "4 of 5 stars left out: 1 without a usable period, 1 with an epoch too many cycles away, "
              "2 never high enough at the site");
    const struct {
        const char* name;
        long line;
        R reason;
        const char* text;
    } expected[] = {
        {"No period", 3, R::noPeriod, "\"No period\" (cat.csv, line 3): without a usable period"},
        {"Far south", 4, R::neverHighEnough, "\"Far south\" (cat.csv, line 4): never high enough at the site"},
        {"Too many cycles", 5, R::epochTooFar, "\"Too many cycles\" (cat.csv, line 5): with an epoch too many cycles away"},
        {"Far south too", 6, R::neverHighEnough, "\"Far south too\" (cat.csv, line 6): never high enough at the site"},
    };
    // An ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(result.dropped.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(result.dropped[i].name, expected[i].name);
        EXPECT_EQ(result.dropped[i].line, expected[i].line) << expected[i].name;
        EXPECT_EQ(result.dropped[i].reason, expected[i].reason) << expected[i].name;
        // The file name comes from the list passed here, indexed by the star's catalogue number 0,
        // so the text does not depend on the temporary path.
        EXPECT_EQ(minima::droppedLine(result.dropped[i], {"cat.csv"}), expected[i].text);
    }
    minima::RUNRESULT none;
    EXPECT_EQ(minima::droppedSummary(none), "");
}

}  // namespace
