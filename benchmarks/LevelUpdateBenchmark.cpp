// One level update with 500 awake dynamic boxes standing side by side on a
// floor: the level's update list, the physics world's sub-step with its pre-
// and post-step lists, the contact events dispatched to the static
// geometry's handlers and the physics components copying every pose back to
// its instance; nothing is drawn. Beside it, in the same iterations, a bare
// Box2D world of copies of the same bodies and fixtures steps alone. Reports
// both times, their ratio (goal: at most 1.15), the heap allocations per
// level update, how many bodies stayed awake and the contacts of both worlds.
#include "BareWorld.h"
#include "LevelBenchmark.h"

#include "engine/core/Application.h"
#include "engine/core/TimeStep.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/LevelRuntime.h"

#include <box2d/box2d.h>

#include <chrono>

namespace {

using LevelBenchmark::BenchmarkHost;

constexpr int BoxCount = 500;
constexpr float BoxHalfSize = 8.0f;
constexpr float BoxSpacing = 20.0f;
constexpr int VelocityIterations = 10;
constexpr int PositionIterations = 10;
// Long enough for the boxes to land and settle from where they are placed.
constexpr int SettlingFrames = 120;

DataWriter::LevelFile BoxesOnAFloor()
{
    const float width = BoxSpacing * static_cast<float>(BoxCount + 1);
    DataWriter::LevelFile file = LevelBenchmark::EmptyLevel(width, 400);
    DataWriter::StaticPhysicsChain floor;
    floor.vertices = {{0, 0}, {static_cast<std::int32_t>(width), 0}};
    file.staticPhysics.chains.push_back(floor);
    for (int i = 0; i < BoxCount; ++i) {
        DataWriter::InstanceRecord box = LevelBenchmark::Placed(100 + static_cast<std::uint64_t>(i),
                                                                BoxSpacing * static_cast<float>(i + 1),
                                                                BoxHalfSize + 1.5f, BoxHalfSize, BoxHalfSize);
        box.object.parameters = {{"physics", "Box"}, {"physicsType", "Dynamic"}, {"physicsAllowSleep", "0"}};
        file.instances.push_back(box);
    }
    return file;
}

int AwakeDynamicBodies(const b2World& world)
{
    int awake = 0;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        awake += body->GetType() == b2_dynamicBody && body->IsAwake() ? 1 : 0;
    return awake;
}

double SecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void LevelUpdateBesideBareStep(benchmark::State& state)
{
    LevelBenchmark::BenchmarkFolder folder;
    const boost::filesystem::path path = folder.GetPath() / "Boxes.plevel";
    DataWriter::WriteLevelFile(path, BoxesOnAFloor());
    TorvEngine::Application application;
    BenchmarkHost host(&application);
    std::unique_ptr<App::LevelRuntime> level;
    {
        const auto reader = TorvUtil::OpenReader(path);
        level = std::make_unique<App::LevelRuntime>(&application, &host, *reader);
    }
    const TorvUtil::TimeStep frame(LevelBenchmark::FrameStep, 1, LevelBenchmark::FrameStep);
    for (int i = 0; i < SettlingFrames; ++i)
        level->Update(frame);

    const b2World& levelWorld = *level->GetPhysicsWorld()->GetWorld();
    b2World bare(levelWorld.GetGravity());
    for (const b2Body* body = levelWorld.GetBodyList(); body != nullptr; body = body->GetNext())
        CopyBody(*body, bare);
    for (int i = 0; i < SettlingFrames; ++i) {
        bare.Step(LevelBenchmark::FrameStep, VelocityIterations, PositionIterations);
        bare.ClearForces();
    }

    double levelSeconds = 0.0;
    double bareSeconds = 0.0;
    long levelAllocations = 0;
    for (auto _ : state) {
        const long before = LevelBenchmark::Allocations();
        const auto start = std::chrono::steady_clock::now();
        level->Update(frame);
        const auto updated = std::chrono::steady_clock::now();
        levelAllocations += LevelBenchmark::Allocations() - before;
        // As the level's world steps every sub-step.
        bare.Step(LevelBenchmark::FrameStep, VelocityIterations, PositionIterations);
        bare.ClearForces();
        const auto stepped = std::chrono::steady_clock::now();
        state.SetIterationTime(SecondsBetween(start, updated));
        levelSeconds += SecondsBetween(start, updated);
        bareSeconds += SecondsBetween(updated, stepped);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = iterations > 0 ? bareSeconds * 1000.0 / iterations : 0.0;
    state.counters["ratio"] = bareSeconds > 0 ? levelSeconds / bareSeconds : 0.0;
    state.counters["allocations"] = iterations > 0 ? static_cast<double>(levelAllocations) / iterations : 0.0;
    state.counters["awake"] = AwakeDynamicBodies(levelWorld);
    state.counters["bare_awake"] = AwakeDynamicBodies(bare);
    // Touching or not, as the broad phase found them: each box on the floor has its own.
    state.counters["contacts"] = levelWorld.GetContactCount();
    state.counters["bare_contacts"] = bare.GetContactCount();
}
BENCHMARK(LevelUpdateBesideBareStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
