/*
 * Checks the order in which App::UpdateHandlerList calls its handlers and what happens when the
 * list changes or a handler throws during a run. Entries are sorted by priority, lowest first, and
 * each is either permanent or called once and dropped. Most tests add handlers that write their
 * names to a log, run the list and compare the log with the expected order.
 */
#include "game/runtime/UpdateHandlerList.h"

#include "engine/core/TimeStep.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using App::UpdateHandlerList;

const TorvUtil::TimeStep kStep(1.0f / 60.0f, 1, 1.0f / 60.0f);

class UpdateHandlerListTest : public ::testing::Test {
protected:
    // A handler that writes its name to the log.
    UpdateHandlerList::Handler Logger(const std::string& name)
    {
        // `name` is captured by value, since the handler is called long after the argument is
        // gone.
        return [this, name](const TorvUtil::TimeStep&) { log.push_back(name); };
    }

    // Runs the list once and returns what it logged.
    std::vector<std::string> RunOnce()
    {
        // Clearing first makes each result that of a single pass.
        log.clear();
        list.Run(kStep);
        return log;
    }

    UpdateHandlerList list;
    std::vector<std::string> log;
};

TEST_F(UpdateHandlerListTest, RunsInAscendingPriorityAndEqualPrioritiesInOrderOfAddition)
{
    list.Add(Logger("physics"), 1000, false);
    list.Add(Logger("transform"), 0, false);
    list.Add(Logger("sprite"), -2000, false);
    // An empty handler is accepted and skipped; the entry added after it at the same priority
    // still runs.
    list.Add(UpdateHandlerList::Handler(), 0, false);
    list.Add(Logger("second at 0"), 0, false);
    list.Add(Logger("timers"), -1001, false);
    list.Add(Logger("background"), -2000, false);

    const std::vector<std::string> expected{"sprite", "background", "timers", "transform", "second at 0", "physics"};
    EXPECT_EQ(RunOnce(), expected);
    // A second pass gives the same order, so permanent entries stay in place.
    EXPECT_EQ(RunOnce(), expected);
}

TEST_F(UpdateHandlerListTest, OneShotEntriesAreCalledOnceAndThenDropped)
{
    list.Add(Logger("once a"), 0, true);
    // An empty one-shot entry between two real ones must not keep the second from being called.
    list.Add(UpdateHandlerList::Handler(), 0, true);
    list.Add(Logger("once b"), 0, true);
    list.Add(Logger("always"), 0, false);

    EXPECT_EQ(RunOnce(), (std::vector<std::string>{"once a", "once b", "always"}));
    EXPECT_EQ(RunOnce(), (std::vector<std::string>{"always"}));
}

// The walk fixes the entry it visits next before each call, so only what a
// handler adds after that entry joins the running pass.
TEST_F(UpdateHandlerListTest, EntryAddedDuringARunJoinsItOnlyWhenItSortsAfterTheNextEntry)
{
    struct Case {
        const char* what;
        std::optional<int> nextPriority;  // the entry behind the adding one
        int addedPriority;
        bool adderIsOneShot;
        std::vector<std::string> firstPass;
        std::vector<std::string> secondPass;
    };
    // The adder has priority 0. With the next entry at 1000, one added at 500 lands before the
    // entry already chosen and waits for the second pass. One added at 1000 sorts behind its
    // equal, so the walk still reaches it. Without a next entry the walk has already settled on
    // the end, and nothing added can join.
    const std::vector<Case> cases{
        {"between the adder and the next entry", 1000, 500, false,
         {"adder", "next"}, {"adder", "added", "next"}},
        {"equal to the adder", 1000, 0, false,
         {"adder", "next"}, {"adder", "added", "next"}},
        {"before the adder", 1000, -5, false,
         {"adder", "next"}, {"added", "adder", "next"}},
        {"equal to the next entry", 1000, 1000, false,
         {"adder", "next", "added"}, {"adder", "next", "added"}},
        {"after the next entry", 1000, 2000, false,
         {"adder", "next", "added"}, {"adder", "next", "added"}},
        {"behind the last entry", std::nullopt, 500, false,
         {"adder"}, {"adder", "added"}},
        {"a one-shot entry queueing one at its own priority", std::nullopt, 0, true,
         {"adder"}, {"added"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateHandlerList cut;
        std::vector<std::string> calls;
        // Limits the adder to one addition, so that the second pass shows the settled list.
        bool added = false;
        cut.Add([&](const TorvUtil::TimeStep&) {
            calls.push_back("adder");
            if (!added) {
                added = true;
                // The new entry is one-shot exactly when the adder is. In the last case the adder
                // is dropped after the first pass, and the second calls only "added".
                cut.Add([&](const TorvUtil::TimeStep&) { calls.push_back("added"); }, c.addedPriority, c.adderIsOneShot);
            }
        }, 0, c.adderIsOneShot);
        if (c.nextPriority) {
            cut.Add([&](const TorvUtil::TimeStep&) { calls.push_back("next"); }, *c.nextPriority, false);
        }

        cut.Run(kStep);
        EXPECT_EQ(calls, c.firstPass);
        calls.clear();
        cut.Run(kStep);
        EXPECT_EQ(calls, c.secondPass);
    }
}

TEST_F(UpdateHandlerListTest, HandlersReceiveTheStep)
{
    float delta = 0.0f;
    list.Add([&](const TorvUtil::TimeStep& step) { delta = step.GetDelta(); }, 0, false);
    // The delta is the second argument times the third, 3 * 0.25 = 0.75; the first, 0.1, plays no
    // part in it.
    list.Run(TorvUtil::TimeStep(0.1f, 3, 0.25f));
    EXPECT_FLOAT_EQ(delta, 0.75f);
}

// The exception reaches the caller of Run, and entries behind the throwing one are not called in
// that pass.
TEST_F(UpdateHandlerListTest, ExceptionOfAHandlerEndsTheRun)
{
    list.Add(Logger("before"), -1, false);
    list.Add([](const TorvUtil::TimeStep&) { throw std::runtime_error("handler failed"); }, 0, false);
    list.Add(Logger("after"), 1, false);

    log.clear();
    EXPECT_THROW(list.Run(kStep), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
}

}  // namespace
