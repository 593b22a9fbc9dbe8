/*
 * Keeps the pause and hide flags and calls the task's handlers when they change.
 */
#include "engine/core/Task.h"

namespace TorvEngine {

void Task::Start()
{
    m_hidden = false;
    m_paused = false;
    m_pausePending = false;
    OnStart();
}

void Task::Stop()
{
    OnStop();
}

bool Task::RunUpdate(const TorvUtil::TimeStep& ts)
{
    // Only a change calls a handler: a pause lasting three frames gives one OnPause.
    if (m_paused && !m_pausePending)
        OnResume();
    else if (!m_paused && m_pausePending)
        OnPause();
    m_paused = m_pausePending;
    return Update(ts);
}

void Task::RunRender(TorvRenderer::Renderer* renderer)
{
    if (!m_hidden)
        Render(renderer);
}

} // namespace TorvEngine
