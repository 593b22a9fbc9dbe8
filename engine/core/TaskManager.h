#pragma once

#include "engine/core/Task.h"

#include <list>
#include <memory>
#include <set>

namespace TorvEngine {

// The stack of tasks of the frame. Updates run from the top-most task down,
// drawing from the bottom up. Added and removed tasks are started and stopped
// at the beginning of the next update.
class TaskManager {
public:
    using TaskPtr = std::shared_ptr<Task>;

    TaskManager() = default;
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // Puts the task below every other one. Throws ArgumentException when the
    // task is in the stack already.
    void AddTask(const TaskPtr& task);
    // Throws ArgumentException when the task is not in the stack.
    void RemoveTask(const TaskPtr& task);

    void Update(const TorvUtil::TimeStep& ts);
    // Draws the tasks of the last update, the top-most last.
    void Render(TorvRenderer::Renderer* renderer);

private:
    using TaskSet = std::set<TaskPtr, std::owner_less<TaskPtr>>;

    void SettlePendingChanges();
    bool Contains(const TaskPtr& task) const;

    // Front is the top-most task.
    std::list<TaskPtr> m_tasks;
    // The stack as it was when the last update began; a task removed during
    // that update stays here until the next one, so it is still drawn.
    std::list<TaskPtr> m_snapshot;
    TaskSet m_toStart;
    TaskSet m_toStop;
};

} // namespace TorvEngine
