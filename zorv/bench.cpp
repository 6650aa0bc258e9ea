// Speed of the planner's computation: the stars of a catalogue over 30
// nights, as star-nights per second on one core, with the peak resident
// memory. Run: zorv_bench [--benchmark_filter=...]; the catalogue is the
// real one when the shared data is present, else the example.
#include "core/catalogue.h"
#include "zorv/night.h"
#include "zorv/report.h"
#include "zorv/sites/sites.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int NIGHTS = 30;

fs::path cataloguePath()
{
    const fs::path real = fs::path(SUITE_SHARED_DATA) / "catalogues" / "real-all.cat";
    return fs::exists(real) ? real : fs::path(SUITE_EXAMPLES) / "binaries.cat";
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // ru_maxrss is in KiB on Linux
}

// What a run does per night: read the catalogue afresh, search every star,
// build the lines of the listed ones (here into memory instead of a file).
void BM_NightsOverCatalogue(benchmark::State& state)
{
    const fs::path path = cataloguePath();
    const zorv::LISTING mode = state.range(0) ? zorv::LISTING::ALL : zorv::LISTING::ONLY;
    long starNights = 0, listed = 0;
    std::size_t reportBytes = 0;
    for (auto _ : state) {
        zorv::DATE date{14, 11, 2000};
        for (int n = 0; n < NIGHTS; ++n) {
            const zorv::NIGHTGRID grid = zorv::MAKENIGHT(date, zorv::SITE_A);
            core::CatalogueReader reader;
            if (!reader.open(path)) {
                state.SkipWithError(reader.error().message.c_str());
                return;
            }
            core::CatalogueEntry entry;
            while (reader.next(entry) == core::CatalogueReader::ENTRY) {
                const core::STARREC star = core::PLANNERSTAR(entry);
                ++starNights;
                if (star.period_days == 0)
                    continue;
                const zorv::STARNIGHT r = zorv::SEARCHSTAR(star, grid, 75, zorv::SITE_A, mode);
                if (r.listed(mode)) {
                    ++listed;
                    reportBytes += zorv::PHASELINE(star.name, r.phaseChart).size() +
                                   zorv::ZENITHLINE(star.name, r.zenithChart).size();
                }
            }
            date = grid.morning;
        }
    }
    state.counters["star_nights_per_s"] = benchmark::Counter(static_cast<double>(starNights), benchmark::Counter::kIsRate);
    state.counters["listed_per_night"] = static_cast<double>(listed) / (state.iterations() * NIGHTS);
    state.counters["report_MiB"] = reportBytes / state.iterations() / 1048576.0;
    state.counters["peak_RSS_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_NightsOverCatalogue)->Arg(0)->Arg(1)->ArgNames({"all"})->Unit(benchmark::kMillisecond);

// The search alone, with the records already in memory.
void BM_SearchOnly(benchmark::State& state)
{
    std::vector<core::STARREC> stars;
    core::CatalogueReader reader;
    if (!reader.open(cataloguePath())) {
        state.SkipWithError(reader.error().message.c_str());
        return;
    }
    core::CatalogueEntry entry;
    while (reader.next(entry) == core::CatalogueReader::ENTRY)
        if (core::PLANNERSTAR(entry).period_days != 0)
            stars.push_back(core::PLANNERSTAR(entry));
    const zorv::NIGHTGRID grid = zorv::MAKENIGHT({14, 11, 2000}, zorv::SITE_A);
    for (auto _ : state)
        for (const core::STARREC& s : stars)
            benchmark::DoNotOptimize(zorv::SEARCHSTAR(s, grid, 75, zorv::SITE_A, zorv::LISTING::ALL));
    state.counters["star_nights_per_s"] =
        benchmark::Counter(static_cast<double>(stars.size() * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
