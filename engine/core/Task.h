#pragma once

namespace TorvUtil {
class TimeStep;
}
namespace TorvRenderer {
class Renderer;
}

namespace TorvEngine {

// A piece of the frame that the task manager updates and draws. The manager
// sets the pause and hide flags from the tasks above this one.
class Task {
public:
    Task() = default;
    virtual ~Task() = default;

    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // True hides every task below this one.
    virtual bool IsOpaque() = 0;
    virtual void OnStart() = 0;
    // Called for a removed task; a task still in the manager when it is
    // destroyed is never stopped.
    virtual void OnStop() = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    // Runs every frame, paused or not; true pauses every task below this one.
    virtual bool Update(const TorvUtil::TimeStep& ts) = 0;
    virtual void Render(TorvRenderer::Renderer* renderer) = 0;

    // Clears the flags, then OnStart.
    void Start();
    void Stop();
    // Turns a change of the pending pause into OnPause or OnResume, then Update.
    bool RunUpdate(const TorvUtil::TimeStep& ts);
    // Render unless hidden.
    void RunRender(TorvRenderer::Renderer* renderer);

    bool IsPaused() const { return m_paused; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    void SetPausePending(bool pausePending) { m_pausePending = pausePending; }

private:
    bool m_paused = false;
    bool m_pausePending = false;
    bool m_hidden = false;
};

} // namespace TorvEngine
