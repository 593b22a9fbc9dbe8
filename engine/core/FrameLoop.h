#pragma once

#include "engine/core/FrameTimeHistory.h"

#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

namespace TorvEngine {

class Application;
class MainWindow;

// The main loop: turns the window's events into calls on the application,
// then updates and draws one frame of one fixed 1/60 s step while the
// window has the focus.
class FrameLoop {
public:
    // The application is taken as active: it was activated just before.
    FrameLoop(MainWindow& window, Application& application);

    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Runs until the window is closed.
    void Run();

    bool IsActive() const { return m_active; }

private:
    void HandleEvent(const sf::Event& event);
    void HandleKey(const sf::Event::KeyEvent& key, bool pressed);
    void HandleResized();
    void HandleLostFocus();
    void HandleGainedFocus();
    void RecreateWindow();
    void UpdateAndDraw();
    // Seconds of the event clock: the time stamp of every input event.
    float EventTime() const;

    MainWindow& m_window;
    Application& m_application;
    bool m_running = true;
    bool m_active = true;
    TorvUtil::FrameTimeHistory m_frameTimes;
    sf::Clock m_frameClock;
    sf::Clock m_eventClock;
};

} // namespace TorvEngine
