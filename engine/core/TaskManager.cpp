/*
 * Runs the tasks in list order and draws them in reverse. Adding and removing change m_tasks at
 * once but only queue the start or stop, which Update settles before it copies the list to
 * m_snapshot. Update and Render walk that copy, so handlers may change m_tasks meanwhile.
 */
#include "engine/core/TaskManager.h"

#include "engine/core/Exceptions.h"

#include <algorithm>

namespace TorvEngine {

bool TaskManager::Contains(const TaskPtr& task) const
{
    return std::find(m_tasks.begin(), m_tasks.end(), task) != m_tasks.end();
}

void TaskManager::AddTask(const TaskPtr& task)
{
    if (Contains(task))
        throw TorvUtil::ArgumentException();
    m_tasks.push_back(task);
    m_toStart.insert(task);
    // A task removed and added again before the next update is started anew without being stopped.
    m_toStop.erase(task);
}

void TaskManager::RemoveTask(const TaskPtr& task)
{
    if (!Contains(task))
        throw TorvUtil::ArgumentException();
    m_toStart.erase(task);
    m_toStop.insert(task);
    m_tasks.remove(task);
}

// Start and stop handlers may add or remove tasks; those are settled here too.
void TaskManager::SettlePendingChanges()
{
    while (!m_toStop.empty() || !m_toStart.empty()) {
        while (!m_toStop.empty()) {
            // Held here so that the task outlives its OnStop even when that
            // call changes the set.
            const TaskPtr task = *m_toStop.begin();
            m_toStop.erase(m_toStop.begin());
            task->Stop();
        }
        while (!m_toStart.empty()) {
            // The set is ordered by ownership, so tasks do not start in the order they were added.
            const TaskPtr task = *m_toStart.begin();
            m_toStart.erase(m_toStart.begin());
            task->Start();
        }
    }
}

void TaskManager::Update(const TorvUtil::TimeStep& ts)
{
    SettlePendingChanges();
    m_snapshot = m_tasks;

    bool pause = false;
    bool hide = false;
    for (const TaskPtr& task : m_snapshot) {
        // Set before the task's own results count, so it is affected only by those above: if the
        // second of three pauses, only the third is paused.
        task->SetPausePending(pause);
        task->SetHidden(hide);
        if (task->RunUpdate(ts))
            pause = true;
        if (task->IsOpaque())
            hide = true;
    }
}

void TaskManager::Render(TorvRenderer::Renderer* renderer)
{
    for (auto it = m_snapshot.rbegin(); it != m_snapshot.rend(); ++it) {
        if (!(*it)->IsHidden())
            (*it)->RunRender(renderer);
    }
}

} // namespace TorvEngine
