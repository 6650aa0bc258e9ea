// Speed of minima's search alone, without reading the catalogue or writing
// the events: star-nights per second on one core, for the real catalogue
// over 30 nights and for synthetic stars (random positions over the sky,
// periods log-uniform in 0.2..20 days, eclipses 4..14 per cent of the
// period, half with a secondary) over one night, at site A with the default
// limits. And the writing alone: the real catalogue's events of 30 nights
// as CSV, rows per second on 1 and on 15 threads. The whole program is
// timed by measure.sh.
// Run: minima_bench [--benchmark_filter=...]
#include "files/stars.h"
#include "minima/search.h"
#include "minima/writers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

namespace {

files::SiteSpec siteA()
{
    files::SiteSpec site;
    files::builtinSite('A', site);
    return site;
}

struct LOAD {
    explicit LOAD(int nights)
        : sky((precise::leapSeconds(), siteA()), 2026, 12, 24, nights, minima::EpochScale::hjdUtc, gridPool()),
          conditions(sky, {})
    {
    }
    // The sky tables are made on every core, as minima makes them.
    static core::WorkerPool& gridPool()
    {
        static core::WorkerPool pool(15);
        return pool;
    }
    minima::SkyTable sky;
    minima::CONDITIONS conditions;
    std::vector<minima::TARGET> targets;
};

LOAD& realLoad()
{
    static LOAD load = [] {
        LOAD l(30);
        files::StarReader reader;
        const std::filesystem::path real = std::filesystem::path(SUITE_SHARED_DATA) / "catalogues" / "real-all.cat";
        reader.open(std::filesystem::exists(real) ? real : std::filesystem::path(SUITE_EXAMPLES) / "binaries.cat", {});
        files::StarRecord star;
        minima::TARGET target;
        while (reader.next(star) == files::StarReader::STAR)
            if (minima::makeTarget(star, 0, l.sky.site().latitude_deg, {}, target))
                l.targets.push_back(target);
        return l;
    }();
    return load;
}

LOAD& syntheticLoad()
{
    static LOAD load = [] {
        LOAD l(1);
        std::mt19937_64 random(20261224);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 200000; ++i) {
            files::StarRecord star;
            star.name.assign(1, 'S');  // a literal here trips a false -Wrestrict in GCC 12 with the sanitizers
            star.ra_hours = 24 * unit(random);
            star.dec_deg = std::asin(2 * unit(random) - 1) * 180 / std::numbers::pi;
            star.period_days = 0.2 * std::pow(100.0, unit(random));
            star.eclipse_days = star.period_days * (0.04 + 0.10 * unit(random));
            star.epoch_jd = 2455000 + star.period_days * unit(random);
            star.secondaryPhase = unit(random) < 0.5 ? 0.5 : 0;
            star.hasSecondary = star.secondaryPhase > 0;
            minima::TARGET target;
            if (minima::makeTarget(star, 0, l.sky.site().latitude_deg, {}, target))
                l.targets.push_back(target);
        }
        return l;
    }();
    return load;
}

void searchAll(benchmark::State& state, LOAD& load, long starsOffered, int nights)
{
    std::vector<minima::EVENT> events;
    for (auto _ : state) {
        events.clear();
        for (const minima::TARGET& t : load.targets)
            minima::searchStar(load.sky, t, load.conditions, events);
        benchmark::DoNotOptimize(events.data());
    }
    // Star-nights of the catalogue as offered, the dropped stars included.
    state.SetItemsProcessed(state.iterations() * starsOffered * nights);
    state.counters["events"] = static_cast<double>(events.size());
}

void BM_RealCatalogue30Nights(benchmark::State& state)
{
    searchAll(state, realLoad(), 6670, 30);
}

void BM_Synthetic200000Stars1Night(benchmark::State& state)
{
    searchAll(state, syntheticLoad(), 200000, 1);
}

// The real catalogue's events of 30 nights written as CSV on state.range(0)
// threads, the text handed to a sink that only counts it.
void BM_CsvRealCatalogue30Nights(benchmark::State& state)
{
    LOAD& load = realLoad();
    minima::STARPOOL stars;
    std::vector<minima::EVENT> found;
    std::uint64_t order = 0;
    for (minima::TARGET t : load.targets) {
        t.order = order++;  // a total order, as the run gives its stars
        const std::size_t before = found.size();
        minima::searchStar(load.sky, t, load.conditions, found);
        const minima::EVENTSTAR* star = stars.add(t.name, static_cast<float>(t.ra_rad * 180 / std::numbers::pi),
                                                  static_cast<float>(t.dec_rad * 180 / std::numbers::pi), 1);
        for (std::size_t i = before; i < found.size(); ++i)
            found[i].star = star;
    }
    std::sort(found.begin(), found.end(), minima::eventBefore);
    minima::EVENTS events;
    for (const minima::EVENT& e : found)
        events.push_back(e);
    minima::RUNINFO run;
    run.site = siteA();
    run.nights = load.sky.nightsWithDark(run.settings.sunLimit_deg);
    run.catalogues = {"real-all.cat"};
    core::WorkerPool pool(static_cast<unsigned>(state.range(0)));
    std::size_t bytes = 0;
    const minima::EMIT count = [&](std::string_view piece) {
        bytes += piece.size();
        return true;
    };
    for (auto _ : state)
        minima::writeOutput(minima::Format::csv, run, events, false, pool, count);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_CsvRealCatalogue30Nights)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RealCatalogue30Nights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Synthetic200000Stars1Night)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
