/*
 * Drives a task stack frame by frame and compares the exact order of the calls its tasks receive.
 * The tasks write into a shared log; Frame clears it, runs Update and then Render, and returns
 * what was written. Starts and stops do not happen inside AddTask and RemoveTask but at the
 * beginning of the next Update, before the tasks are updated. Updates run from the first task
 * added to the last, and drawing runs the other way.
 */
#include "engine/core/TaskManager.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using TorvEngine::Task;
using TorvEngine::TaskManager;
using Log = std::vector<std::string>;

// Writes every call it receives into a log shared by all tasks of a test.
class RecordingTask : public Task {
public:
    // The log is held by reference, so it must outlive the task.
    RecordingTask(std::string name, Log& log, bool opaque = false)
        : m_name(std::move(name)), m_log(log), m_opaque(opaque)
    {
    }

    bool IsOpaque() override { return m_opaque; }
    void OnStart() override { Record("start"); }
    void OnStop() override { Record("stop"); }
    void OnPause() override { Record("pause"); }
    void OnResume() override { Record("resume"); }
    bool Update(const TorvUtil::TimeStep&) override
    {
        // The paused state is read during the call, so the entry shows what the manager had set
        // before it called Update. A paused task is still updated, and this marker is how the
        // tests tell the two kinds of update apart.
        Record(IsPaused() ? "update(paused)" : "update");
        // The hook runs after the entry is written and while the manager is still in its own
        // Update. Tests use it to change the stack in the middle of a frame.
        if (onUpdate)
            onUpdate();
        return pausesBelow;
    }
    void Render(TorvRenderer::Renderer*) override { Record("render"); }

    // The result of Update: true asks the manager to pause the tasks below this one.
    bool pausesBelow = false;
    std::function<void()> onUpdate;

private:
    void Record(const std::string& what) { m_log.push_back(m_name + " " + what); }

    std::string m_name;
    Log& m_log;
    bool m_opaque;
};

class TaskManagerTest : public testing::Test {
protected:
    std::shared_ptr<RecordingTask> MakeTask(const std::string& name, bool opaque = false)
    {
        return std::make_shared<RecordingTask>(name, log, opaque);
    }

    // One frame as the application runs it; returns what the tasks heard.
    Log Frame()
    {
        // Cleared first, so the result covers this frame alone, including the starts and stops
        // that were pending when it began.
        log.clear();
        manager.Update(TorvUtil::TimeStep(1.0f / 60.0f, 1, 1.0f / 60.0f));
        manager.Render(nullptr);
        return log;
    }

    // Declared before the manager, so it is destroyed after it: tasks the manager still holds
    // refer to this log.
    Log log;
    TaskManager manager;
};

TEST_F(TaskManagerTest, UpdatesFromTheTopAndDrawsFromTheBottom)
{
    // The game's own stack: the fade over the level, which is opaque.
    auto fade = MakeTask("fade");
    auto level = MakeTask("level", true);
    // The first task added is the top of the stack, so fade is updated first and drawn last, over
    // the level.
    manager.AddTask(fade);
    manager.AddTask(level);
    // This frame takes up the two starts, so that the next log holds only updates and renders.
    Frame();

    EXPECT_EQ(Frame(), (Log{"fade update", "level update", "level render", "fade render"}));
}

TEST_F(TaskManagerTest, AnEmptyManagerDoesNothing)
{
    EXPECT_TRUE(Frame().empty());
}

// One row sets what the two upper tasks ask for; frame is the expected log without the starts. The
// bottom task has no flags, since nothing lies below it to be affected.
struct CarryCase {
    const char* name;
    bool topPauses;
    bool topOpaque;
    bool middlePauses;
    bool middleOpaque;
    Log frame;
};

TEST_F(TaskManagerTest, PauseAndHideAreCarriedDownToEveryTaskBelow)
{
    // In the row "middle pauses and is opaque", top runs normally, middle runs and then pauses
    // bottom, so bottom hears its pause just before its paused update. Drawing begins at middle,
    // the opaque one, and bottom gets no render. Pausing and hiding are independent: a paused task
    // is still drawn unless something opaque lies above it.
    const std::vector<CarryCase> cases = {
        {"nothing", false, false, false, false,
         {"top update", "middle update", "bottom update", "bottom render", "middle render", "top render"}},
        {"top pauses", true, false, false, false,
         {"top update", "middle pause", "middle update(paused)", "bottom pause", "bottom update(paused)",
          "bottom render", "middle render", "top render"}},
        {"top opaque", false, true, false, false,
         {"top update", "middle update", "bottom update", "top render"}},
        {"middle pauses and is opaque", false, false, true, true,
         {"top update", "middle update", "bottom pause", "bottom update(paused)", "middle render",
          "top render"}},
        {"top pauses, middle opaque", true, false, false, true,
         {"top update", "middle pause", "middle update(paused)", "bottom pause", "bottom update(paused)",
          "middle render", "top render"}},
    };

    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own manager and tasks, so no pause state or stack entry carries over.
        // The log is still the fixture's.
        TaskManager fresh;
        auto top = MakeTask("top", c.topOpaque);
        auto middle = MakeTask("middle", c.middleOpaque);
        auto bottom = MakeTask("bottom");
        top->pausesBelow = c.topPauses;
        middle->pausesBelow = c.middlePauses;
        fresh.AddTask(top);
        fresh.AddTask(middle);
        fresh.AddTask(bottom);

        // The first frame: its starts come first, in no defined order.
        log.clear();
        fresh.Update(TorvUtil::TimeStep(0.0f, 1, 1.0f / 60.0f));
        fresh.Render(nullptr);
        // The three tasks give three starts, which are skipped below. An assertion that ends the
        // test is needed here, because begin() + 3 would be invalid on a shorter log.
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(Log(log.begin() + 3, log.end()), c.frame);
    }
}

TEST_F(TaskManagerTest, APausedTaskResumesInTheFirstFrameNothingPausesIt)
{
    auto top = MakeTask("top");
    auto below = MakeTask("below");
    manager.AddTask(top);
    manager.AddTask(below);
    Frame();

    top->pausesBelow = true;
    EXPECT_EQ(Frame(), (Log{"top update", "below pause", "below update(paused)", "below render", "top render"}));
    // The pause is reported only on the change, so the second paused frame has no pause entry. The
    // resume likewise comes once, just before the first normal update.
    EXPECT_EQ(Frame(), (Log{"top update", "below update(paused)", "below render", "top render"}));
    top->pausesBelow = false;
    EXPECT_EQ(Frame(), (Log{"top update", "below resume", "below update", "below render", "top render"}));
}

TEST_F(TaskManagerTest, ATaskRemovedDuringAnUpdateRunsOutItsFrameAndStopsAtTheNext)
{
    auto top = MakeTask("top");
    auto below = MakeTask("below");
    manager.AddTask(top);
    manager.AddTask(below);
    Frame();

    // The removal happens after the frame's stops were handled and before below has had its turn.
    // It therefore still gets its update and render in this frame, and its stop opens the next
    // one.
    top->onUpdate = [&] {
        manager.RemoveTask(below);
        top->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"top update", "below update", "below render", "top render"}));
    EXPECT_EQ(Frame(), (Log{"below stop", "top update", "top render"}));

    // The manager let go of it once stopped.
    EXPECT_EQ(below.use_count(), 1);
}

TEST_F(TaskManagerTest, ATaskAddedDuringAnUpdateStartsAtTheNext)
{
    auto top = MakeTask("top");
    auto added = MakeTask("added");
    manager.AddTask(top);
    Frame();

    // The new task misses the whole current frame, render included. In the next frame its start
    // comes before the update of top, and it runs below top because it was added later.
    top->onUpdate = [&] {
        manager.AddTask(added);
        top->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Log{"top update", "top render"}));
    EXPECT_EQ(Frame(), (Log{"added start", "top update", "added update", "added render", "top render"}));
}

TEST_F(TaskManagerTest, AddingTwiceThrowsAndChangesNothing)
{
    auto task = MakeTask("task");
    manager.AddTask(task);
    // At this point the task is still waiting for its start; the second attempt, after a frame,
    // meets a running one. Both are refused, and the single start in the log shows that the
    // refused call queued nothing.
    EXPECT_THROW(manager.AddTask(task), TorvUtil::ArgumentException);

    EXPECT_EQ(Frame(), (Log{"task start", "task update", "task render"}));
    EXPECT_THROW(manager.AddTask(task), TorvUtil::ArgumentException);
    EXPECT_EQ(Frame(), (Log{"task update", "task render"}));
}

TEST_F(TaskManagerTest, RemovingATaskNotInTheStackThrowsAndChangesNothing)
{
    auto task = MakeTask("task");
    auto stranger = MakeTask("stranger");
    manager.AddTask(task);
    Frame();

    // Written out instead of using EXPECT_THROW so that the text of the exception can be checked
    // too. FAIL leaves the test if nothing was thrown.
    try {
        manager.RemoveTask(stranger);
        FAIL() << "no exception";
    } catch (const TorvUtil::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "ArgumentException");
    }
    EXPECT_EQ(Frame(), (Log{"task update", "task render"}));

    // Removed once, it is no longer in the stack: a second removal throws
    // and the task is still stopped only once.
    manager.RemoveTask(task);
    EXPECT_THROW(manager.RemoveTask(task), TorvUtil::ArgumentException);
    EXPECT_EQ(Frame(), (Log{"task stop"}));
}

TEST_F(TaskManagerTest, PendingStartsAndStopsSettleBeforeTheFrame)
{
    // Removed before it ever started: stopped without a start.
    auto never = MakeTask("never");
    manager.AddTask(never);
    manager.RemoveTask(never);
    EXPECT_EQ(Frame(), (Log{"never stop"}));

    // Removed and added again before the next update: started again, not stopped.
    auto again = MakeTask("again");
    manager.AddTask(again);
    Frame();
    manager.RemoveTask(again);
    manager.AddTask(again);
    EXPECT_EQ(Frame(), (Log{"again start", "again update", "again render"}));
}

TEST_F(TaskManagerTest, TasksAddedWhileStartingAreStartedInTheSameUpdate)
{
    auto second = MakeTask("second");
    // A task whose OnStart can call back into the manager, which is then in the middle of handling
    // its pending starts.
    struct StartingTask : RecordingTask {
        using RecordingTask::RecordingTask;
        void OnStart() override
        {
            RecordingTask::OnStart();
            if (starts)
                starts();
        }
        std::function<void()> starts;
    };
    auto starter = std::make_shared<StartingTask>("starter", log);
    // The manager has to pick up a start that is queued while it works through the others.
    // Otherwise second would miss this frame or be updated without having been started.
    starter->starts = [&] { manager.AddTask(second); };
    manager.AddTask(starter);

    EXPECT_EQ(Frame(), (Log{"starter start", "second start", "starter update", "second update",
                            "second render", "starter render"}));
}

TEST_F(TaskManagerTest, DestroyingTheManagerStopsNothing)
{
    Log ownLog;
    auto task = std::make_shared<RecordingTask>("task", ownLog);
    {
        TaskManager local;
        local.AddTask(task);
        // The update gives the task its start, so that a running task is in the stack when the
        // manager goes away. Clearing the log afterwards means that a stop from the destructor
        // would be the only entry.
        local.Update(TorvUtil::TimeStep(0.0f, 1, 1.0f / 60.0f));
        ownLog.clear();
    }
    EXPECT_TRUE(ownLog.empty());
    // The count of one shows that the manager released its reference even though it called no
    // OnStop.
    EXPECT_EQ(task.use_count(), 1);
}

} // namespace
