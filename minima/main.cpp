// minima [options] CATALOGUE...: the eclipse minima of the catalogues' stars
// in the coming nights at a site, written to standard output.
#include "minima/options.h"
#include "minima/chart.h"
#include "minima/duplicates.h"
#include "minima/page.h"
#include "minima/plan.h"
#include "minima/run.h"
#include "minima/writers.h"
#include "plot/file.h"

#include "console/command_line.h"
#include "console/line_terminal.h"
#include "core/units.h"
#include "precise/zone.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <iostream>
#include <system_error>
#include <thread>


namespace {

// A run of at most this many nights over catalogues of fewer bytes than this
// is done on one thread unless --jobs asks for more.
constexpr int SMALL_RUN_NIGHTS = 7;
constexpr std::uintmax_t SMALL_RUN_BYTES = 32 << 10;

using core::UNIX_EPOCH_JD;
using core::SECONDS_PER_DAY;

// The evening date of tonight at the site: today's local date, or
// yesterday's before local noon (the night then still runs).
void tonight(const std::string& zone, int& year, int& month, int& day)
{
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    const double nowJd = UNIX_EPOCH_JD + seconds / SECONDS_PER_DAY;
    const std::string date = precise::localDate(zone, {nowJd, 0.0});  // YYYY-MM-DD
    const int hour = std::stoi(precise::localHhmm(zone, {nowJd, 0.0}).substr(0, 2));
    sys_days d = sys_days{std::chrono::year{std::stoi(date.substr(0, 4))} / std::stoi(date.substr(5, 2)) /
                          std::stoi(date.substr(8, 2))};
    if (hour < 12)
        d -= days{1};
    const year_month_day ymd{d};
    year = static_cast<int>(ymd.year());
    month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

}  // namespace

int main(int argc, char** argv)
{
    minima::Options options;
    std::string message;
    switch (minima::parseOptions(argc, argv, options, message)) {
    case minima::ParseResult::help:
        console::writeStandardOutput(minima::usageText());
        return console::finishStandardOutput("minima", 0);
    case minima::ParseResult::version:
        console::writeStandardOutput(console::versionLine("minima") + "\n");
        return console::finishStandardOutput("minima", 0);
    case minima::ParseResult::usage:
        std::fputs(console::usageErrorText("minima", message).c_str(), stderr);
        return 2;
    case minima::ParseResult::run:
        break;
    }
    const std::string folder = minima::settingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!minima::chooseDefaultSite(options, folder, message)) {
        std::fputs(console::usageErrorText("minima", message).c_str(), stderr);
        return 2;
    }
    precise::leapSeconds();  // loaded once, before any thread
    // The zone database's list is read on a thread of its own while the
    // pool starts and the catalogues are cut (without a thread, by the first
    // lookup): some 2 ms of every run.
    std::jthread zones;
    try {
        zones = std::jthread(precise::loadZoneDatabase);
    } catch (const std::system_error&) {
    }
    // One pool for the sky, the search and the writing; it has fewer threads
    // than asked for when the system gives no more. By default a small run
    // (catalogues of a few hundred stars, a few nights) takes one: starting
    // the threads would cost more than they save.
    unsigned threads = options.jobs > 0 ? static_cast<unsigned>(options.jobs)
                                        : std::max(1u, std::thread::hardware_concurrency());
    if (options.jobs == 0 && options.nights <= SMALL_RUN_NIGHTS) {
        std::uintmax_t bytes = 0;
        for (const std::string& catalogue : options.catalogues) {
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(catalogue, ec);
            bytes += ec ? SMALL_RUN_BYTES : size;
        }
        if (bytes < SMALL_RUN_BYTES)
            threads = 1;
    }
    core::WorkerPool pool(threads);
    const std::vector<minima::CATALOGUECUT> cuts = minima::cutCatalogues(options.catalogues, options.tables, pool);
    if (!minima::resolveSite(options, message, folder)) {
        std::fprintf(stderr, "minima: %s\n", message.c_str());
        return 1;
    }
    if (options.fromYear == 0)
        tonight(options.site.zone, options.fromYear, options.fromMonth, options.fromDay);

    const auto started = std::chrono::steady_clock::now();
    // Shown only on a terminal that can rewrite it, beside data on stdout.
    console::LineTerminal progressLine(std::cin, std::cerr, std::cerr, console::LineTerminal::progressOptions());
    bool progressShown = false;
    auto lastShown = started;
    auto progress = [&](long stars) {
        const auto now = std::chrono::steady_clock::now();
        if (!progressLine.controlCodes() || now - started < std::chrono::seconds(1) ||
            now - lastShown < std::chrono::milliseconds(200))
            return;
        progressLine.rewriteLine(0, "minima: " + std::to_string(stars) + " stars searched");
        progressShown = true;
        lastShown = now;
    };

    const minima::SkyTable sky(options.site, options.fromYear, options.fromMonth, options.fromDay, options.nights,
                               options.settings.epochs, pool);
    const minima::LIMITS limits{options.settings, options.site.horizon};
    minima::RUNRESULT result;
    const bool ok = minima::searchCatalogues(options.catalogues, options.tables, sky, limits, pool, result, message,
                                             progress, options.verbose ? minima::MOST_DROPPED_NAMED : 0, &cuts);
    if (progressShown)
        progressLine.rewriteLine(0, "");  // the line cleared for the messages after it
    for (const std::string& warning : result.warnings)
        std::fprintf(stderr, "minima: %s\n", warning.c_str());
    if (!ok) {
        std::fprintf(stderr, "minima: %s\n", message.c_str());
        return 1;
    }
    minima::mergeDuplicates(result);

    if (options.settings.plan)
        result.events = minima::planNights(result.events, options.settings);

    minima::RUNINFO run;
    run.site = options.site;
    run.settings = options.settings;
    run.nights = sky.nightsWithDark(options.settings.sunLimit_deg);
    run.version = console::versionLine("minima");
    for (const std::string& catalogue : options.catalogues)
        run.catalogues.push_back(minima::printable(catalogue));
    run.duplicates = std::move(result.duplicates);
    run.tablesOnOwnScales = result.tablesRead && !options.tables.epochs;
    run.createdUtc_jd = minima::localNoonUtc_jd(options.site.zone, options.fromYear, options.fromMonth, options.fromDay);
    // The chart is written before standard output, so a chart that cannot be
    // written leaves nothing on standard output.
    const bool night = plot::nightWanted(options.night, std::getenv("SUITE_NIGHT"));
    std::optional<minima::CHART> chart;
    if (!options.chartPath.empty() || options.format == minima::Format::html)
        chart = minima::chartOf(sky, limits, run, result.events, options.chartLimit);
    if (!options.chartPath.empty()) {
        std::string error;
        if (!plot::writePicture(options.chartPath, minima::chartSvg(*chart, plot::paletteFor(night)), error)) {
            std::fprintf(stderr, "minima: %s\n", error.c_str());
            return 1;
        }
    }
    const minima::EMIT toStdout = [](std::string_view piece) { return console::writeStandardOutput(piece); };
    if (options.format == minima::Format::html)
        minima::writePage(run, result.events, *chart, night, toStdout);
    else
        minima::writeOutput(options.format, run, result.events, options.wide, pool, toStdout);
    const int status = console::finishStandardOutput("minima", 0);
    if (status != 0)
        return status;  // the failure alone on standard error
    // The stars left out, counted by their reasons (named one by one with --verbose).
    if (options.verbose) {
        for (const minima::DROPPEDSTAR& star : result.dropped)
            std::fprintf(stderr, "minima: left out %s\n", minima::droppedLine(star, options.catalogues).c_str());
        if (result.starsDropped > static_cast<long>(result.dropped.size()))
            std::fprintf(stderr, "minima: and %ld more left out\n",
                         result.starsDropped - static_cast<long>(result.dropped.size()));
    }
    if (const std::string summary = minima::droppedSummary(result); !summary.empty())
        std::fprintf(stderr, "minima: %s%s\n", summary.c_str(), options.verbose ? "" : " (--verbose names them)");
    return 0;
}
