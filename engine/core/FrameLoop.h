#pragma once

#include "engine/core/FrameTimeHistory.h"

namespace TorvEngine {

class Application;
class IFrameClock;
class IGameWindow;
struct WindowEvent;

// The main loop: turns the window's events into calls on the application,
// then updates and draws one frame of one fixed 1/60 s step while the
// window has the focus.
class FrameLoop {
public:
    // The application is taken as active: it was activated just before.
    FrameLoop(IGameWindow& window, IFrameClock& clock, Application& application);

    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Starts the clock and runs until the window is closed; the pass that
    // sees the close still updates and draws.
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
    bool m_running = true;
    bool m_active = true;
    TorvUtil::FrameTimeHistory m_frameTimes;
};

} // namespace TorvEngine
