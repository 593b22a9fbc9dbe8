// Loading a level of animated sprites: decompressing and reading the level
// file, reading the animation set once and uploading its texture, and
// building every instance with its sprite, animation and render node, up to
// the end of the deferred calls. Reports the load's time per 1,000 instances
// (goal: under 10 ms) and the heap allocations per load. Destroying the level
// is not timed.
//
// Needs an X display for its OpenGL context.
#include "LevelBenchmark.h"

#include "engine/core/Application.h"
#include "game/runtime/LevelRuntime.h"

#include <SFML/Window/Context.hpp>

#include <chrono>

namespace {

using LevelBenchmark::BenchmarkFolder;
using LevelBenchmark::BenchmarkHost;

void LoadSpriteLevel(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    sf::Context context(sf::ContextSettings(24, 8, 0), 64, 64);
    BenchmarkFolder folder;
    const boost::filesystem::path path = LevelBenchmark::WriteSpriteLevel(folder, count);
    TorvEngine::Application application;
    application.Resize(LevelBenchmark::ScreenWidth, LevelBenchmark::ScreenHeight);
    BenchmarkHost host(&application);

    double loadSeconds = 0.0;
    const long before = LevelBenchmark::Allocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<App::LevelRuntime> level;
        {
            const auto reader = TorvUtil::OpenReader(path);
            level = std::make_unique<App::LevelRuntime>(&application, &host, *reader);
        }
        const auto loaded = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(level.get());
        const double seconds = std::chrono::duration<double>(loaded - start).count();
        state.SetIterationTime(seconds);
        loadSeconds += seconds;
        level.reset();
    }
    LevelBenchmark::ReportAllocations(state, before);
    state.counters["ms_per_1000"] =
        state.iterations() > 0 ? loadSeconds * 1000.0 / static_cast<double>(state.iterations()) * 1000.0 / count : 0.0;
}
BENCHMARK(LoadSpriteLevel)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
