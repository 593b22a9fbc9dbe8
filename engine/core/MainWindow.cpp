/*
 * Opens the SFML window from the settings, turns SFML events into WindowEvent values and shows
 * finished frames. Open and Create both go through OpenWindow and then save; they differ in what a
 * failed save does. Events pass from pollEvent through TranslateEvent to the caller, and WaitEvent
 * is a timed loop around the same polling. The frame loop reaches the settings through
 * GetSettings, and a change to them takes effect at the next Create.
 */
#include "engine/core/MainWindow.h"

#include "engine/core/InputCodes.h"
#include "engine/core/PlatformSaveData.h"
#include "engine/core/WindowEvent.h"
#include "engine/core/WindowIcon.h"
#include "engine/core/WindowPlacement.h"
#include "storage/SQLite3Exception.h"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/ContextSettings.hpp>

#include <GL/gl.h>

#include <algorithm>
#include <iostream>

namespace TorvEngine {

namespace {

constexpr unsigned BitsPerPixel = 32;
// About ten polls at most fit in one wait (100 ms / 10 ms).
const sf::Time WaitPollInterval = sf::milliseconds(10);
const sf::Time WaitLimit = sf::milliseconds(100);

// The key is converted here, so the frame loop compares it with 'ret' and not with an SFML value.
WindowEvent KeyEvent(WindowEvent::Type type, const sf::Event::KeyEvent& key)
{
    WindowEvent out;
    out.type = type;
    out.key = TorvUtil::ConvertKeyCode(key.code);
    out.alt = key.alt;
    out.control = key.control;
    return out;
}

WindowEvent ButtonEvent(WindowEvent::Type type, const sf::Event::JoystickButtonEvent& button)
{
    WindowEvent out;
    out.type = type;
    out.joystick = button.joystickId;
    out.button = button.button;
    return out;
}

WindowEvent MoveEvent(const sf::Event::JoystickMoveEvent& move)
{
    WindowEvent out;
    out.type = WindowEvent::Type::JoystickMoved;
    out.joystick = move.joystickId;
    out.axis = TorvUtil::ConvertJoystickAxis(move.axis);
    out.position = move.position;
    return out;
}

WindowEvent PlainEvent(WindowEvent::Type type)
{
    WindowEvent out;
    out.type = type;
    return out;
}

} // namespace

// sf::Event keeps its data in a union, so each case may read only the member that belongs to its
// type. out is written only when the result is true.
bool TranslateEvent(const sf::Event& event, WindowEvent& out)
{
    using Type = WindowEvent::Type;
    switch (event.type) {
    case sf::Event::Closed:
        out = PlainEvent(Type::Closed);
        return true;
    case sf::Event::Resized:
        out = PlainEvent(Type::Resized);
        return true;
    case sf::Event::LostFocus:
        out = PlainEvent(Type::LostFocus);
        return true;
    case sf::Event::GainedFocus:
        out = PlainEvent(Type::GainedFocus);
        return true;
    case sf::Event::KeyPressed:
        out = KeyEvent(Type::KeyPressed, event.key);
        return true;
    case sf::Event::KeyReleased:
        out = KeyEvent(Type::KeyReleased, event.key);
        return true;
    case sf::Event::JoystickButtonPressed:
        out = ButtonEvent(Type::JoystickButtonPressed, event.joystickButton);
        return true;
    case sf::Event::JoystickButtonReleased:
        out = ButtonEvent(Type::JoystickButtonReleased, event.joystickButton);
        return true;
    case sf::Event::JoystickMoved:
        out = MoveEvent(event.joystickMove);
        return true;
    default:
        return false;
    }
}

// Full screen wins over the border flag: with both set, the style is Fullscreen alone.
sf::Uint32 WindowStyleFor(const WindowSettings& settings)
{
    if (settings.fullscreen)
        return sf::Style::Fullscreen;
    if (settings.border)
        return sf::Style::Titlebar | sf::Style::Close;
    return sf::Style::None;
}

// Example for 1280x720 in full screen: a list that has this size only at 24 bits gives that 24-bit
// mode; a list without the size, or an empty one, gives desktopMode. Outside full screen the list
// is not consulted.
sf::VideoMode ChooseVideoMode(const WindowSettings& settings,
                              const std::vector<sf::VideoMode>& fullscreenModes,
                              const sf::VideoMode& desktopMode)
{
    const sf::VideoMode wanted(settings.width, settings.height, BitsPerPixel);
    if (!settings.fullscreen)
        return wanted;
    if (std::find(fullscreenModes.begin(), fullscreenModes.end(), wanted) != fullscreenModes.end())
        return wanted;
    // The same size at another depth is still the size the player chose.
    const auto sameSize = std::find_if(fullscreenModes.begin(), fullscreenModes.end(),
                                       [&](const sf::VideoMode& mode) {
                                           return mode.width == wanted.width && mode.height == wanted.height;
                                       });
    if (sameSize != fullscreenModes.end())
        return *sameSize;
    return desktopMode;
}

MainWindow::MainWindow(const WindowSettings& settings, TorvUtil::PlatformSaveData* store)
    : m_settings(settings), m_store(store)
{
}

void MainWindow::Open()
{
    OpenWindow();
    SaveSettings();
}

void MainWindow::Create()
{
    OpenWindow();
    try {
        SaveSettings();
    } catch (const SQLite3::SQLite3Exception& error) {
        std::cout << "Warning: " << error.what() << std::endl;
    }
}

void MainWindow::OpenWindow()
{
    const sf::VideoMode mode =
        ChooseVideoMode(m_settings, sf::VideoMode::getFullscreenModes(), sf::VideoMode::getDesktopMode());
    // A compatibility context: the renderer draws with fixed-function OpenGL.
    const sf::ContextSettings context(24, 8, 0);
    // create closes a window that is still open and brings a new OpenGL context; the frame loop
    // calls ResetGraphics after Create. The options below belong to the new window, so they are
    // set after every create.
    m_window.create(mode, WindowTitle, WindowStyleFor(m_settings), context);
    if (!m_settings.fullscreen) {
        const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
        m_window.setPosition(CentredWindowPosition({desktop.width, desktop.height}, m_window.getSize()));
    }
    m_window.setVerticalSyncEnabled(false);
    // The game advances 1/60 s per drawn frame, so this limit also sets its speed: at 30 it would
    // run at half speed.
    m_window.setFramerateLimit(60);
    m_window.setMouseCursorVisible(false);
    // The keyboard source drops repeats anyway; without them a held
    // Alt+Return would re-create the window over and over.
    m_window.setKeyRepeatEnabled(false);
    // A re-created window is a new system window, which has no icon yet.
    SetWindowIcon(m_window);
}

void MainWindow::SaveSettings()
{
    // The settings as asked for are stored, even when ChooseVideoMode fell back to the desktop
    // mode.
    if (m_store != nullptr)
        m_store->Save(m_settings.width, m_settings.height, m_settings.fullscreen, m_settings.border);
}

bool MainWindow::PollEvent(WindowEvent& event)
{
    sf::Event raw;
    // An unwanted event must not end the loop: the frame loop takes false to mean an empty queue,
    // and would leave whatever waits behind a mouse move for a later pass.
    while (m_window.pollEvent(raw)) {
        if (TranslateEvent(raw, event))
            return true;
    }
    return false;
}

// The window library's own wait does not return before an event comes, so
// the loop could not see a stop signal while the window has no focus.
bool MainWindow::WaitEvent(WindowEvent& event)
{
    const sf::Clock waited;
    // Polling comes before the first sleep, so an event already waiting is returned at once. One
    // that arrives during the last sleep is left for the polling that TakeEvents does next.
    do {
        if (PollEvent(event))
            return true;
        sf::sleep(WaitPollInterval);
    } while (m_window.isOpen() && waited.getElapsedTime() < WaitLimit);
    return false;
}

// Through OpenGL: an sf::Window has no clear of its own.
void MainWindow::Clear()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Only the colour buffer is cleared; depth and stencil keep their contents.
    glClear(GL_COLOR_BUFFER_BIT);
}

void MainWindow::Display()
{
    m_window.display();
}

void MainWindow::Close()
{
    m_window.close();
}

ScreenSize MainWindow::GetSize() const
{
    const sf::Vector2u size = m_window.getSize();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

} // namespace TorvEngine
