/*
 * Checks the order in which a DeferredCallList runs the calls queued on it. Until FinishLoading a
 * Run does nothing; FinishLoading then drains what has gathered, and from then on Run does the
 * draining. Lower priorities go first and equal ones keep the order in which they were added. A
 * Run made inside a running call takes just the calls that sort before that one. The fixture's
 * calls append names to one shared log, so comparing the log with a list checks both what ran and
 * in which order.
 */
#include "game/runtime/DeferredCallList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using App::DeferredCallList;

class DeferredCallListTest : public ::testing::Test {
protected:
    DeferredCallList::Call Logger(const std::string& name)
    {
        // The call holds its own copy of the name but reaches the log through the fixture, so it
        // may run only while the fixture is alive.
        return [this, name] { log.push_back(name); };
    }

    DeferredCallList calls;
    std::vector<std::string> log;
};

TEST_F(DeferredCallListTest, CallsQueuedWhileLoadingWaitForFinishLoadingAndRunByPriority)
{
    calls.Add(Logger("activate behaviour"), 0);
    calls.Add(Logger("first component"), -2000);
    calls.Add(Logger("reset"), -3000);
    calls.Add(Logger("second component"), -2000);
    // An empty call sorted between real ones, after -3000 and before -2000: the run has to step
    // over it, since invoking an empty std::function throws.
    calls.Add(DeferredCallList::Call(), -2500);

    calls.Run();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(calls.IsLoaded());
    EXPECT_FALSE(calls.IsEmpty());

    calls.FinishLoading();
    EXPECT_EQ(log, (std::vector<std::string>{"reset", "first component", "second component", "activate behaviour"}));
    EXPECT_TRUE(calls.IsLoaded());
    EXPECT_TRUE(calls.IsEmpty());
}

TEST_F(DeferredCallListTest, AfterLoadingARunDrainsTheQueueIncludingWhatTheCallsQueue)
{
    calls.FinishLoading();
    calls.Add([this] {
        log.push_back("0");
        calls.Add(Logger("queued by 0 at -10"), -10);
        calls.Add(Logger("queued by 0 at 10"), 10);
    }, 0);
    calls.Add(Logger("5"), 5);

    // After 0 has run the queue holds -10, 5 and 10, so the call at -10 still runs, ahead of 5,
    // although its priority lies below one already passed.
    calls.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"0", "queued by 0 at -10", "5", "queued by 0 at 10"}));
    EXPECT_TRUE(calls.IsEmpty());
}

// A call that creates objects runs the queue again from inside itself: only
// what sorts before the running call runs there, the rest after it returns.
TEST_F(DeferredCallListTest, NestedRunExecutesOnlyTheCallsThatSortBeforeTheRunningOne)
{
    struct Case {
        int queuedPriority;
        std::vector<std::string> expected;
    };
    // The third case is the boundary: an equal priority was added later, so it sorts after the
    // running call and has to wait.
    const std::vector<Case> cases{
        {-5, {"0 begins", "queued", "0 ends"}},
        {-3000, {"0 begins", "queued", "0 ends"}},
        {0, {"0 begins", "0 ends", "queued"}},
        {7, {"0 begins", "0 ends", "queued"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queuedPriority);
        DeferredCallList cut;
        std::vector<std::string> order;
        cut.Add([&] {
            order.push_back("0 begins");
            cut.Add([&] { order.push_back("queued"); }, c.queuedPriority);
            cut.Run();
            order.push_back("0 ends");
        }, 0);
        cut.FinishLoading();
        EXPECT_EQ(order, c.expected);
        EXPECT_TRUE(cut.IsEmpty());
    }
}

TEST_F(DeferredCallListTest, NestedRunsStackAndLeaveLaterCallsToTheOuterRun)
{
    // An instance spawned from a behaviour's activation: its component
    // activation (-2000) and reset (-3000) run inside, its behaviour (0) after.
    calls.Add(Logger("earlier behaviour at 0"), 0);
    calls.Add([this] {
        log.push_back("spawner begins");
        calls.Add([this] {
            log.push_back("component begins");
            calls.Add(Logger("animation at -2500"), -2500);
            calls.Run();
            log.push_back("component ends");
        }, -2000);
        calls.Add(Logger("spawned behaviour at 0"), 0);
        calls.Add(Logger("reset"), -3000);
        calls.Run();
        log.push_back("spawner ends");
    }, 0);
    calls.Add(Logger("later behaviour at 0"), 0);

    // The innermost run takes -2500 but not the 0s, because it is bounded by the component at
    // -2000. The spawner's run stops before both remaining 0s, and the outer run takes them in the
    // order they were added.
    calls.FinishLoading();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "earlier behaviour at 0", "spawner begins", "reset", "component begins",
                       "animation at -2500", "component ends", "spawner ends", "later behaviour at 0",
                       "spawned behaviour at 0"}));
    EXPECT_TRUE(calls.IsEmpty());
}

TEST_F(DeferredCallListTest, CallQueuedAfterLoadingRunsAtTheNextRun)
{
    calls.FinishLoading();
    calls.Add(Logger("activate"), -2000);
    EXPECT_TRUE(log.empty());
    calls.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"activate"}));
}

TEST_F(DeferredCallListTest, ExceptionOfACallEndsTheRun)
{
    calls.Add([] { throw std::runtime_error("activation failed"); }, 0);
    calls.Add(Logger("after"), 5);
    EXPECT_THROW(calls.FinishLoading(), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

}  // namespace
