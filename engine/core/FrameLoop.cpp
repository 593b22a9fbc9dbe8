#include "engine/core/FrameLoop.h"

#include "engine/core/Application.h"
#include "engine/core/InputCodes.h"
#include "engine/core/MainWindow.h"
#include "engine/core/ReturnKey.h"
#include "engine/core/TimeStep.h"

#include <GL/gl.h>

namespace TorvEngine {

namespace {

constexpr unsigned FrameTimeHistorySize = 60;
constexpr float FixedStep = 1.0f / 60.0f;

} // namespace

FrameLoop::FrameLoop(MainWindow& window, Application& application)
    : m_window(window), m_application(application), m_frameTimes(FrameTimeHistorySize)
{
}

void FrameLoop::Run()
{
    m_frameClock.restart();
    m_eventClock.restart();
    while (m_running) {
        sf::Event event;
        // Nothing runs while inactive, so wait for the next event rather
        // than spin.
        if (!m_active && m_window.GetWindow().waitEvent(event))
            HandleEvent(event);
        while (m_window.GetWindow().pollEvent(event))
            HandleEvent(event);
        // A pass that saw the window close still draws its frame.
        if (m_active)
            UpdateAndDraw();
    }
}

float FrameLoop::EventTime() const
{
    return m_eventClock.getElapsedTime().asSeconds();
}

void FrameLoop::HandleEvent(const sf::Event& event)
{
    switch (event.type) {
    case sf::Event::Closed:
        m_running = false;
        break;
    case sf::Event::Resized:
        HandleResized();
        break;
    case sf::Event::LostFocus:
        HandleLostFocus();
        break;
    case sf::Event::GainedFocus:
        HandleGainedFocus();
        break;
    case sf::Event::KeyPressed:
        HandleKey(event.key, true);
        break;
    case sf::Event::KeyReleased:
        HandleKey(event.key, false);
        break;
    case sf::Event::JoystickButtonPressed:
        m_application.JoystickButtonPressed(event.joystickButton.joystickId, event.joystickButton.button,
                                            EventTime());
        break;
    case sf::Event::JoystickButtonReleased:
        m_application.JoystickButtonReleased(event.joystickButton.joystickId, event.joystickButton.button,
                                             EventTime());
        break;
    case sf::Event::JoystickMoved:
        m_application.JoystickMoved(event.joystickMove.joystickId,
                                    TorvUtil::ConvertJoystickAxis(event.joystickMove.axis),
                                    event.joystickMove.position, EventTime());
        break;
    default:
        break;
    }
}

// A release of Return after a toggle reaches the game as a release without
// a press, which the keyboard source drops.
void FrameLoop::HandleKey(const sf::Event::KeyEvent& key, bool pressed)
{
    if (key.code == sf::Keyboard::Enter) {
        const ReturnKeyAction action =
            DecideReturnKeyAction(pressed, key.alt, key.control, m_window.GetSettings().fullscreen);
        if (ApplyReturnKeyAction(action, m_window.GetSettings())) {
            RecreateWindow();
            return;
        }
    }
    const int code = TorvUtil::ConvertKeyCode(key.code);
    if (pressed)
        m_application.KeyPressed(code, EventTime());
    else
        m_application.KeyReleased(code, EventTime());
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
    m_application.ReleaseAllInputs(EventTime());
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
    const float frameTime = m_frameClock.restart().asSeconds();
    m_frameTimes.Push(frameTime);
    m_application.Update(TorvUtil::TimeStep(frameTime, 1, FixedStep));

    sf::Window& window = m_window.GetWindow();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_application.Render();
    window.display();
}

} // namespace TorvEngine
