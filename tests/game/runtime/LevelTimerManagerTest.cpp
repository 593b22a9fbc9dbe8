/*
 * Checks the level clock and its queue of due calls against a real UpdateHandlerList. Constructing
 * a LevelTimerManager on the list is enough for updates.Run to advance its clock; some tests call
 * Update directly instead. Due calls run inside such an update, once the clock has reached their
 * time.
 */
#include "game/runtime/LevelTimerManager.h"

#include "engine/core/TimeStep.h"
#include "game/runtime/UpdateHandlerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using App::LevelTimerManager;
using App::UpdateHandlerList;

// A quarter second is exact in binary, so due times can be met exactly.
const TorvUtil::TimeStep kQuarter(0.25f, 1, 0.25f);

TEST(LevelTimerManagerTest, ClockTicksOnTheUpdateListBetweenComponentsAndPlayers)
{
    UpdateHandlerList updates;
    std::vector<float> seen;
    // The handlers capture this pointer by reference, so it may stay null until the manager
    // exists, but must be set before Run.
    LevelTimerManager* timers = nullptr;
    updates.Add([&](const TorvUtil::TimeStep&) { seen.push_back(timers->GetClock()); }, 0, false);
    updates.Add([&](const TorvUtil::TimeStep&) { seen.push_back(timers->GetClock()); }, -2000, false);
    LevelTimerManager manager(updates);
    timers = &manager;
    updates.Add([&](const TorvUtil::TimeStep&) { seen.push_back(timers->GetClock()); }, -1001, false);

    updates.Run(kQuarter);
    // -2000 before the tick; the -1001 added after the manager runs behind it.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.25f}));
}

TEST(LevelTimerManagerTest, SixtyFramesOfTheMainLoopMakeOneSecond)
{
    UpdateHandlerList updates;
    LevelTimerManager manager(updates);
    // The first argument differs from the third on purpose: 60 steps of 0.02 would give 1.2, not
    // 1.
    const TorvUtil::TimeStep frame(0.02f, 1, 1.0f / 60.0f);
    for (int i = 0; i < 60; ++i) {
        updates.Run(frame);
    }
    EXPECT_NEAR(manager.GetClock(), 1.0f, 1e-5f);

    // A step that stands for several fixed steps advances by all of them.
    manager.Update(TorvUtil::TimeStep(0.05f, 3, 0.25f));
    // 1 + 3 * 0.25 = 1.75; the 0.05 plays no part.
    EXPECT_NEAR(manager.GetClock(), 1.75f, 1e-5f);
}

TEST(LevelTimerManagerTest, DueCallsRunOnceWhenTheClockReachesThemInOrderOfDueTime)
{
    UpdateHandlerList updates;
    LevelTimerManager manager(updates);
    std::vector<std::string> log;
    manager.AddDueCall([&] { log.push_back("0.75"); }, 0.75f);
    manager.AddDueCall([&] { log.push_back("0.5 first"); }, 0.5f);
    // An empty call must neither break the update nor keep the next call with the same due time
    // from running.
    manager.AddDueCall(LevelTimerManager::Call(), 0.5f);
    manager.AddDueCall([&] { log.push_back("0.5 second"); }, 0.5f);
    manager.AddDueCall([&] { log.push_back("0.3"); }, 0.3f);

    // The clock reads 0.25, 0.5, 0.75 and 1.0 after these updates, so 0.3 waits for the second.
    const std::vector<std::vector<std::string>> expectedPerUpdate{
        {},
        {"0.3", "0.5 first", "0.5 second"},
        {"0.75"},
        {},
    };
    for (const auto& expected : expectedPerUpdate) {
        log.clear();
        updates.Run(kQuarter);
        EXPECT_EQ(log, expected) << "at clock " << manager.GetClock();
    }
}

TEST(LevelTimerManagerTest, DueCallQueuedByADueCallIsKept)
{
    UpdateHandlerList updates;
    LevelTimerManager manager(updates);
    int later = 0;
    // The inner call joins the queue while Update is working through it, and must wait for the
    // next update.
    manager.AddDueCall([&] { manager.AddDueCall([&] { ++later; }, 0.2f); }, 0.25f);

    manager.Update(kQuarter);
    EXPECT_EQ(later, 0);
    manager.Update(kQuarter);
    EXPECT_EQ(later, 1);
}

TEST(LevelTimerManagerTest, DestructionDropsDueCallsWithoutRunningThem)
{
    UpdateHandlerList updates;
    bool ran = false;
    auto manager = std::make_unique<LevelTimerManager>(updates);
    // Already due at clock 0, yet only an update may run it.
    manager->AddDueCall([&] { ran = true; }, 0.0f);
    manager.reset();
    EXPECT_FALSE(ran);
}

}  // namespace
