// Speed of the per-instant context and of one star's place in it:
// build/bin/precise_bench
#include "precise/precise.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>

namespace {

const precise::Site SITE{49.9107, 14.7836, 528.0};
const precise::JulianDate NIGHT = precise::utcFromCalendar(2026, 12, 24, 22, 0, 0.0);

void skyAtConstruction(benchmark::State& state)
{
    precise::leapSeconds();
    double minute = 0;
    for (auto _ : state) {
        precise::SkyAt sky(SITE, {NIGHT.jd1, NIGHT.jd2 + minute});
        benchmark::DoNotOptimize(sky.sunAltitude_deg());
        minute += 1.0 / 1440.0;
    }
}
BENCHMARK(skyAtConstruction);

void starPlace(benchmark::State& state)
{
    const precise::SkyAt sky(SITE, NIGHT);
    const auto refraction = static_cast<precise::Refraction>(state.range(0));
    double ra = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sky.star(ra, 0.7, refraction));
        ra += 0.001;
    }
}
BENCHMARK(starPlace)->Arg(static_cast<int>(precise::Refraction::none))->Arg(static_cast<int>(precise::Refraction::bennett));

void starAltitudeFromVector(benchmark::State& state)
{
    const precise::SkyAt sky(SITE, NIGHT);
    double icrs[3] = {0.6, 0.0, 0.8};
    for (auto _ : state) {
        benchmark::DoNotOptimize(sky.starAltitude_deg(icrs, precise::Refraction::none));
        icrs[1] += 1e-9;
    }
}
BENCHMARK(starAltitudeFromVector);

void lightTimeFromScratch(benchmark::State& state)
{
    double ra = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(precise::lightTimeBary_s(SITE, ra, 0.7, NIGHT));
        ra += 0.001;
    }
}
BENCHMARK(lightTimeFromScratch);

void lightTimeAtOneInstant(benchmark::State& state)
{
    const precise::ObserverPosition observer = precise::observerPosition(SITE, NIGHT);
    double ra = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(precise::lightTime_s(observer.barycentric_au, ra, 0.7));
        ra += 0.001;
    }
}
BENCHMARK(lightTimeAtOneInstant);

}  // namespace

int main(int argc, char** argv)
{
    // --help goes to the library, which lists its flags on stdout.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--version") {
            std::printf("precise_bench %s\n", PRECISE_VERSION);
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
