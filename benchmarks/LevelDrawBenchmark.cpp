// Drawing a level of 1,000 animated sprites, all in the camera's view, in the
// game's default window: culling and depth-sorting the layer, rebuilding no
// quad (nothing moves) and drawing each sprite through the renderer, with
// the GL work finished so that the time is the whole draw. The level is not
// updated. Reports the heap allocations per frame, which a steady frame
// keeps at zero.
//
// Needs an X display for its OpenGL context.
#include "LevelBenchmark.h"

#include "engine/core/Application.h"
#include "engine/renderer/Renderer.h"
#include "game/runtime/LevelRuntime.h"

#include <SFML/Window/Context.hpp>

namespace {

using LevelBenchmark::BenchmarkFolder;
using LevelBenchmark::BenchmarkHost;
using LevelBenchmark::ScreenHeight;
using LevelBenchmark::ScreenWidth;

constexpr int SpriteCount = 1000;
// The first frames build the quads, grow the renderer's tables and let the
// GL driver compile its code for the draw's state: not the steady frame.
constexpr int WarmUpFrames = 30;

void DrawSpriteLevel(benchmark::State& state)
{
    sf::Context context(sf::ContextSettings(24, 8, 0), ScreenWidth, ScreenHeight);
    BenchmarkFolder folder;
    const boost::filesystem::path path = LevelBenchmark::WriteSpriteLevel(folder, SpriteCount);
    TorvEngine::Application application;
    application.Resize(ScreenWidth, ScreenHeight);
    BenchmarkHost host(&application);
    TorvRenderer::Renderer renderer;
    std::unique_ptr<App::LevelRuntime> level;
    {
        const auto reader = TorvUtil::OpenReader(path);
        level = std::make_unique<App::LevelRuntime>(&application, &host, *reader);
    }
    const auto draw = [&] {
        glViewport(0, 0, ScreenWidth, ScreenHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        level->Render(&renderer);
        glFinish();
    };
    for (int frame = 0; frame < WarmUpFrames; ++frame)
        draw();

    const long before = LevelBenchmark::Allocations();
    for (auto _ : state)
        draw();
    LevelBenchmark::ReportAllocations(state, before);
}
BENCHMARK(DrawSpriteLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
