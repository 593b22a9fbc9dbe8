// The render scene's steady frame: culling a layer through the tree, sorting
// the visible nodes by depth and moving nodes that drift by less than the
// tree's margin. Each benchmark reports the heap allocations it made per
// iteration, which the scene keeps at zero for up to 1000 visible nodes.
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/RenderScene.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_collision.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float WorldSize = 8192.0f;
constexpr float NodeSize = 32.0f;

b2AABB Box(float x, float y)
{
    b2AABB box;
    box.lowerBound.Set(x, y);
    box.upperBound.Set(x + NodeSize, y + NodeSize);
    return box;
}

// A layer of `count` sprite-sized nodes spread evenly over the world.
struct Layer {
    explicit Layer(int count)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> position(0.0f, WorldSize - NodeSize);
        std::uniform_int_distribution<int> depth(0, 9);
        for (int i = 0; i < count; ++i)
            nodes.push_back(std::make_unique<TorvRenderer::RenderNode>(
                &scene, Box(position(random), position(random)), depth(random)));
    }

    TorvRenderer::RenderScene scene;
    std::vector<std::unique_ptr<TorvRenderer::RenderNode>> nodes;
};

// A view that holds about `visible` of the layer's nodes.
b2AABB ViewFor(int count, int visible)
{
    const float side = WorldSize * std::sqrt(static_cast<float>(visible) / static_cast<float>(count));
    b2AABB view;
    view.lowerBound.Set(0.0f, 0.0f);
    view.upperBound.Set(side, side);
    return view;
}

void AllocationsPerIteration(benchmark::State& state, long before)
{
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(AllocationCounter::Count() - before), benchmark::Counter::kAvgIterations);
}

void CullAndSort(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int visible = static_cast<int>(state.range(1));
    Layer layer(count);
    const b2AABB view = ViewFor(count, visible);
    layer.scene.Render(view, nullptr);

    const long before = AllocationCounter::Count();
    for (auto _ : state)
        layer.scene.Render(view, nullptr);
    AllocationsPerIteration(state, before);
}
BENCHMARK(CullAndSort)->Args({10000, 100})->Args({10000, 1000})->Args({100000, 1000});

// Every node drifts by one pixel a frame, back and forth: it stays inside
// its fattened box, so the tree is left alone.
void DriftWithinMargin(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Layer layer(count);
    float offset = 1.0f;

    const long before = AllocationCounter::Count();
    for (auto _ : state) {
        for (const auto& node : layer.nodes) {
            b2AABB box = node->GetBounds();
            box.lowerBound.x += offset;
            box.upperBound.x += offset;
            node->SetBounds(box);
        }
        offset = -offset;
    }
    AllocationsPerIteration(state, before);
}
BENCHMARK(DriftWithinMargin)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
