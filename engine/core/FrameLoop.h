#pragma once

#include "engine/core/FrameTimeHistory.h"

namespace TorvEngine {

class Application;
class IFrameClock;
class IGameWindow;
class StopSignals;
struct WindowEvent;

// The main loop: turns the window's events into calls on the application,
// then updates and draws one frame of one fixed 1/60 s step while the
// window has the focus.
class FrameLoop {
public:
    // The application is taken as active: it was activated just before.
    // stopSignals may be null; otherwise it must outlive the loop, and a
    // signal it reports is taken as a close of the window.
    FrameLoop(IGameWindow& window, IFrameClock& clock, Application& application,
              const StopSignals* stopSignals = nullptr);

    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Starts the clock and runs until the window is closed or a stop signal
    // comes; the pass that sees either still updates and draws (while active).
    void Run();

    bool IsActive() const { return m_active; }

private:
    void TakeEvents();
    void HandleEvent(const WindowEvent& event);
    void HandleKey(const WindowEvent& event, bool pressed);
    void HandleResized();
    void HandleLostFocus();
    void HandleGainedFocus();
    void RecreateWindow();
    void UpdateAndDraw();

    IGameWindow& m_window;
    IFrameClock& m_clock;
    Application& m_application;
    const StopSignals* m_stopSignals;
    bool m_running = true;
    bool m_active = true;
    TorvUtil::FrameTimeHistory m_frameTimes;
};

} // namespace TorvEngine
