/*
 * Checks App::StateMachine through a machine of three states whose callbacks write to a log, so
 * that each test can compare the exact order of calls. A requested state is only a target until
 * Update runs; Update then exits the old state, enters the new one, repeats this while an enter
 * callback asks for yet another, and finally updates the state it ended in. Index -1 means no
 * state, both as a target and as the current state.
 */
#include "game/runtime/StateMachine.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using App::StateCallbacks;
using Log = std::vector<std::string>;

const TorvUtil::TimeStep kStep(1.0f / 60.0f, 1, 1.0f / 60.0f);

// A machine of three states whose callbacks write to a log; an enter callback
// can be told to pass on to another state at once.
class LoggingMachine : public App::StateMachine<LoggingMachine, 3> {
public:
    // The base takes the target before any state is defined. That is enough, because nothing is
    // entered until the first Update.
    explicit LoggingMachine(int initialTarget = -1)
        : StateMachine(initialTarget)
    {
        for (int i = 0; i < 3; ++i) {
            Define(i);
        }
    }

    void Define(int i)
    {
        const std::string name = std::to_string(i);
        // The callbacks are given in the order enter, update, render, exit. They capture `this`,
        // so a copied machine would still write to the original's log.
        SetState(
            i,
            [this, i, name] {
                log.push_back("enter " + name);
                if (passOn[i] != -2) {
                    // Runs inside Update, which notices the new target before it calls any update
                    // callback.
                    SetTargetState(passOn[i]);
                }
            },
            [this, i, name](const TorvUtil::TimeStep&) {
                log.push_back("update " + name);
                return updateResult[i];
            },
            [this, name](TorvRenderer::Renderer*) { log.push_back("render " + name); },
            [this, name] { log.push_back("exit " + name); });
    }

    using StateMachine::SetTargetState;

    Log log;
    // The state an enter callback passes on to; -2 stays.
    int passOn[3] = {-2, -2, -2};
    // What each state's update callback returns, and so what Update returns while that state is
    // current.
    bool updateResult[3] = {false, false, false};
};

TEST(StateMachineTest, WithoutAStateNothingRuns)
{
    LoggingMachine machine;
    EXPECT_FALSE(machine.Update(kStep));
    machine.Render(nullptr);
    EXPECT_TRUE(machine.log.empty());
    EXPECT_EQ(machine.GetCurrentState(), -1);
}

TEST(StateMachineTest, ChangesHappenAtTheNextUpdateThroughExitThenEnter)
{
    LoggingMachine machine(0);
    EXPECT_EQ(machine.GetCurrentState(), -1);
    machine.Update(kStep);
    EXPECT_EQ(machine.log, (Log{"enter 0", "update 0"}));

    machine.log.clear();
    // Only the target changes here: state 0 stays current and is still rendered until the next
    // Update.
    machine.SetTargetState(2);
    EXPECT_EQ(machine.GetCurrentState(), 0);
    machine.Render(nullptr);
    machine.Update(kStep);
    machine.Render(nullptr);
    EXPECT_EQ(machine.log, (Log{"render 0", "exit 0", "enter 2", "update 2", "render 2"}));

    machine.log.clear();
    // Leaving for no state still runs the exit callback; after that there is nothing to update or
    // render, and Update gives false.
    machine.SetTargetState(-1);
    EXPECT_FALSE(machine.Update(kStep));
    machine.Render(nullptr);
    EXPECT_EQ(machine.log, (Log{"exit 2"}));
}

// Entering 0 asks for 1, and entering 1 asks for 2. Both are entered and exited within this call,
// and only state 2 is updated.
TEST(StateMachineTest, OneUpdatePassesThroughEveryStateThatEnterPassesOn)
{
    LoggingMachine machine(0);
    machine.passOn[0] = 1;
    machine.passOn[1] = 2;
    machine.Update(kStep);
    EXPECT_EQ(machine.log, (Log{"enter 0", "exit 0", "enter 1", "exit 1", "enter 2", "update 2"}));
    EXPECT_EQ(machine.GetCurrentState(), 2);
}

TEST(StateMachineTest, UpdateReturnsTheCurrentStatesResult)
{
    LoggingMachine machine(1);
    machine.updateResult[1] = true;
    EXPECT_TRUE(machine.Update(kStep));
    machine.SetTargetState(0);
    EXPECT_FALSE(machine.Update(kStep));
}

TEST(StateMachineTest, EmptyCallbacksAreSkipped)
{
    LoggingMachine machine(0);
    machine.SetState(1, {}, {}, {}, {});
    // State 0 returns true, so the false expected below can only come from state 1, which has no
    // update callback.
    machine.updateResult[0] = true;
    machine.Update(kStep);
    machine.log.clear();
    machine.SetTargetState(1);
    EXPECT_FALSE(machine.Update(kStep));
    machine.Render(nullptr);
    EXPECT_EQ(machine.log, (Log{"exit 0"}));
    EXPECT_EQ(machine.GetCurrentState(), 1);
}

TEST(StateMachineTest, IndexesOutsideTheStatesThrowAndChangeNothing)
{
    LoggingMachine machine(1);
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(machine.SetState(index, {}, {}, {}, {}), TorvUtil::ArgumentException);
    }
    // Starts at -2, because -1 is a valid target although SetState refuses it as an index.
    for (int index : {-2, 3}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(machine.SetTargetState(index), TorvUtil::ArgumentException);
    }
    // The same range check applies to the constructor's initial target.
    EXPECT_THROW(LoggingMachine(3), TorvUtil::ArgumentException);
    EXPECT_EQ(machine.GetTargetState(), 1);
    machine.Update(kStep);
    EXPECT_EQ(machine.log, (Log{"enter 1", "update 1"}));
}

TEST(StateMachineTest, RedefiningAStateChangesNeitherTheCurrentStateNorTheTarget)
{
    LoggingMachine machine(0);
    machine.Update(kStep);
    machine.SetTargetState(1);
    machine.SetState(0, {}, {}, {}, {});
    EXPECT_EQ(machine.GetCurrentState(), 0);
    EXPECT_EQ(machine.GetTargetState(), 1);
    machine.log.clear();
    machine.Update(kStep);
    // No "exit 0" appears: the exit callback in force is the empty one set after state 0 was
    // entered.
    EXPECT_EQ(machine.log, (Log{"enter 1", "update 1"}));
}

}  // namespace
