/*
 * Checks two input helpers through what a caller can observe. Observers attach to a pointer simply
 * by being constructed with it, and the tests then update the pointer and read what each recorder
 * stored, including after one side of the pair has been destroyed. The averager is fed samples,
 * updated, and then read, in that order.
 */
#include "engine/core/TimeStep.h"
#include "engine/input/Pointer.h"
#include "engine/input/PointerObserver.h"
#include "engine/input/VectorAverager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TorvEngine::Pointer;
using TorvEngine::PointerObserver;
using TorvEngine::VectorAverager;

class RecordingPointerObserver : public PointerObserver {
public:
    explicit RecordingPointerObserver(Pointer* pointer)
        : PointerObserver(pointer)
    {
    }

    void Update(const TorvUtil::TimeStep& ts) override { updates.push_back(ts.GetSteps()); }
    void OnPointerEvent(int, int, const b2Vec2&, float) override { ++pointerEvents; }

    std::vector<int> updates;
    int pointerEvents = 0;
};

TEST(PointerTest, ForwardsUpdatesToItsObservers)
{
    Pointer pointer;
    EXPECT_EQ(pointer.GetMaxPointerCount(), 12);
    RecordingPointerObserver first(&pointer);
    RecordingPointerObserver second(&pointer);

    pointer.Update(TorvUtil::TimeStep(0.0f, 2, 1.0f / 60.0f));

    EXPECT_EQ(first.updates, std::vector<int>{2});
    EXPECT_EQ(second.updates, std::vector<int>{2});
    EXPECT_EQ(first.pointerEvents, 0);
}

TEST(PointerTest, ObserverLifetimeAgainstItsPointer)
{
    auto pointer = std::make_unique<Pointer>();
    RecordingPointerObserver staying(pointer.get());
    {
        // Destroyed before the update below, so the pointer must have let go of it by then, or
        // Update would call into a dead object.
        RecordingPointerObserver leaving(pointer.get());
    }
    pointer->Update(TorvUtil::TimeStep(0.0f, 1, 1.0f / 60.0f));
    EXPECT_EQ(staying.updates.size(), 1u);

    // Now the pointer dies first. The surviving observer must read back null, and its own
    // destructor runs later with no pointer left.
    pointer.reset();
    EXPECT_EQ(staying.GetPointer(), nullptr);
}

TEST(VectorAveragerTest, AveragesEverySampleSoFar)
{
    const TorvUtil::TimeStep ts(0.0f, 1, 1.0f / 60.0f);
    VectorAverager averager;
    // With no samples the mean must be zero, not the result of dividing by a zero count.
    averager.Update(ts);
    EXPECT_EQ(averager.GetAverage().x, 0.0f);
    EXPECT_EQ(averager.GetAverage().y, 0.0f);
    EXPECT_EQ(averager.GetAverage().z, 0.0f);

    averager.AddSample({1.0f, 2.0f, -3.0f});
    averager.AddSample({3.0f, 4.0f, 3.0f});
    averager.Update(ts);
    // A second update without new samples must leave the mean alone: x stays (1 + 3) / 2 = 2.
    averager.Update(ts);
    EXPECT_FLOAT_EQ(averager.GetAverage().x, 2.0f);
    EXPECT_FLOAT_EQ(averager.GetAverage().y, 3.0f);
    EXPECT_FLOAT_EQ(averager.GetAverage().z, 0.0f);

    // Earlier samples still count: x becomes (1 + 3 + 5) / 3 = 3 and y (2 + 4 + 0) / 3 = 2, where
    // the new sample alone would give 5 and 0.
    averager.AddSample({5.0f, 0.0f, 0.0f});
    averager.Update(ts);
    EXPECT_FLOAT_EQ(averager.GetAverage().x, 3.0f);
    EXPECT_FLOAT_EQ(averager.GetAverage().y, 2.0f);
}

} // namespace
