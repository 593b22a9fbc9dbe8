#include "engine/core/FrameLoop.h"

#include "engine/core/Application.h"
#include "engine/core/IFrameClock.h"
#include "engine/core/IGameWindow.h"
#include "engine/core/ReturnKey.h"
#include "engine/core/StopSignals.h"
#include "engine/core/TimeStep.h"
#include "engine/core/WindowEvent.h"

namespace TorvEngine {

namespace {

constexpr unsigned FrameTimeHistorySize = 60;
constexpr float FixedStep = 1.0f / 60.0f;
constexpr int ReturnKeyCode = 'ret';

} // namespace

FrameLoop::FrameLoop(IGameWindow& window, IFrameClock& clock, Application& application,
                     const StopSignals* stopSignals)
    : m_window(window)
    , m_clock(clock)
    , m_application(application)
    , m_stopSignals(stopSignals)
    , m_frameTimes(FrameTimeHistorySize)
{
}

void FrameLoop::Run()
{
    m_clock.Start();
    while (m_running) {
        TakeEvents();
        if (m_stopSignals != nullptr && m_stopSignals->IsRaised())
            m_running = false;
        // A pass that saw the window close still draws its frame.
        if (m_active)
            UpdateAndDraw();
    }
}

void FrameLoop::TakeEvents()
{
    WindowEvent event;
    // Nothing runs while inactive, so wait for the next event rather than
    // spin.
    if (!m_active && m_window.WaitEvent(event))
        HandleEvent(event);
    while (m_window.PollEvent(event))
        HandleEvent(event);
}

void FrameLoop::HandleEvent(const WindowEvent& event)
{
    using Type = WindowEvent::Type;
    switch (event.type) {
    case Type::Closed:
        m_running = false;
        break;
    case Type::Resized:
        HandleResized();
        break;
    case Type::LostFocus:
        HandleLostFocus();
        break;
    case Type::GainedFocus:
        HandleGainedFocus();
        break;
    case Type::KeyPressed:
        HandleKey(event, true);
        break;
    case Type::KeyReleased:
        HandleKey(event, false);
        break;
    case Type::JoystickButtonPressed:
        m_application.JoystickButtonPressed(event.joystick, event.button, m_clock.GetEventTime());
        break;
    case Type::JoystickButtonReleased:
        m_application.JoystickButtonReleased(event.joystick, event.button, m_clock.GetEventTime());
        break;
    case Type::JoystickMoved:
        m_application.JoystickMoved(event.joystick, event.axis, event.position, m_clock.GetEventTime());
        break;
    }
}

// A release of Return after a toggle reaches the game as a release without
// a press, which the keyboard source drops.
void FrameLoop::HandleKey(const WindowEvent& event, bool pressed)
{
    if (event.key == ReturnKeyCode) {
        const ReturnKeyAction action =
            DecideReturnKeyAction(pressed, event.alt, event.control, m_window.GetSettings().fullscreen);
        if (ApplyReturnKeyAction(action, m_window.GetSettings())) {
            RecreateWindow();
            return;
        }
    }
    if (pressed)
        m_application.KeyPressed(event.key, m_clock.GetEventTime());
    else
        m_application.KeyReleased(event.key, m_clock.GetEventTime());
}

// A minimised window reports a size of zero, which the game must not see.
void FrameLoop::HandleResized()
{
    const ScreenSize size = m_window.GetSize();
    if (size.first > 0.0f && size.second > 0.0f)
        m_application.Resize(size.first, size.second);
}

// The window hears no release of what is let go while it has no focus, so
// the sources let go of everything now.
void FrameLoop::HandleLostFocus()
{
    m_application.ReleaseAllInputs(m_clock.GetEventTime());
    if (m_active) {
        m_application.Deactivate();
        m_active = false;
    }
}

void FrameLoop::HandleGainedFocus()
{
    if (!m_active) {
        m_application.Activate();
        m_active = true;
    }
}

void FrameLoop::RecreateWindow()
{
    m_window.Create();
    m_application.ResetGraphics();
    const ScreenSize size = m_window.GetSize();
    m_application.Resize(size.first, size.second);
}

// One fixed step per drawn frame, however long the frame took: a slow
// machine plays in slow motion, and no game time passes while inactive.
void FrameLoop::UpdateAndDraw()
{
    const float frameTime = m_clock.TakeFrameTime();
    m_frameTimes.Push(frameTime);
    m_application.Update(TorvUtil::TimeStep(frameTime, 1, FixedStep));
    m_window.Clear();
    m_application.Render();
    m_window.Display();
}

} // namespace TorvEngine
