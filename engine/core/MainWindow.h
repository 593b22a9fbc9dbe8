#pragma once

#include "engine/core/IGameWindow.h"
#include "engine/core/WindowSettings.h"

#include <SFML/Window/Event.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/Window.hpp>

#include <vector>

namespace TorvUtil {
class PlatformSaveData;
}

namespace TorvEngine {

// The window's title, also the name of the user folder.
inline constexpr const char* WindowTitle = "Nestwarden";

// The window library's style for the settings: full screen, a titled window
// with a close box that cannot be resized, or no border at all.
sf::Uint32 WindowStyleFor(const WindowSettings& settings);

// The mode the window is opened with. A full-screen size that the display
// does not offer falls back to the desktop's own mode.
sf::VideoMode ChooseVideoMode(const WindowSettings& settings,
                              const std::vector<sf::VideoMode>& fullscreenModes,
                              const sf::VideoMode& desktopMode);

// The engine's form of a window-library event. Returns false for the
// events the game does not take (text, mouse, touch, sensors and the like).
bool TranslateEvent(const sf::Event& event, WindowEvent& out);

// The program's one window and the settings it is opened with.
class MainWindow : public IGameWindow {
public:
    // store may be null; otherwise it must outlive the window.
    MainWindow(const WindowSettings& settings, TorvUtil::PlatformSaveData* store);

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Events the game does not take are skipped.
    bool PollEvent(WindowEvent& event) override;
    bool WaitEvent(WindowEvent& event) override;

    WindowSettings& GetSettings() override { return m_settings; }
    // Opens the window at start-up and saves the settings; a failing save
    // throws (SQLite3Exception), as a settings file that cannot be used at
    // start-up ends the program.
    void Open();
    // Re-opens the window from the settings during play, closing the one
    // already open, and saves the settings, so that the next run opens it as
    // it is now. A failing save only prints a warning: the new window stays
    // and the game plays on.
    void Create() override;
    ScreenSize GetSize() const override;

    void Clear() override;
    void Display() override;

    void Close();

private:
    void OpenWindow();
    void SaveSettings();

    sf::Window m_window;
    WindowSettings m_settings;
    TorvUtil::PlatformSaveData* m_store;
};

} // namespace TorvEngine
