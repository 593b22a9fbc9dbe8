#include "engine/core/MainWindow.h"

#include "engine/core/PlatformSaveData.h"
#include "engine/core/WindowEvent.h"
#include "storage/SQLite3Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TorvEngine::WindowSettings;

// Covers the four combinations: the border matters while windowed and is ignored in full screen.
TEST(MainWindow, StyleFollowsFullScreenThenBorder)
{
    struct Case {
        bool fullscreen;
        bool border;
        sf::Uint32 style;
    };
    const std::vector<Case> cases = {
        {true, true, sf::Style::Fullscreen},
        {true, false, sf::Style::Fullscreen},
        // Close alone gives no title bar on X11.
        {false, true, sf::Style::Titlebar | sf::Style::Close},
        {false, false, sf::Style::None},
    };
    for (const Case& c : cases) {
        const WindowSettings settings{800, 600, c.fullscreen, c.border};
        // On failure the two flags are printed side by side, so 10 means full screen without
        // border.
        EXPECT_EQ(TorvEngine::WindowStyleFor(settings), c.style) << c.fullscreen << c.border;
    }
}

TEST(MainWindow, VideoModeFallsBackToTheDesktopWhenFullScreenIsNotOffered)
{
    // The depth of 24 sets the desktop apart from the 32 bits expected of windowed modes.
    const sf::VideoMode desktop(1280, 1024, 24);
    const std::vector<sf::VideoMode> offered = {{1920, 1080, 32}, {1280, 1024, 24}, {1024, 768, 32}};
    struct Case {
        const char* name;
        WindowSettings settings;
        std::vector<sf::VideoMode> offered;
        sf::VideoMode expected;
    };
    // The same 1000x700 is tried both ways: full screen falls back to 1280x1024 at 24 bits because
    // it is not offered, while windowed keeps it at 32 bits. An empty list also leads to the
    // desktop.
    const std::vector<Case> cases = {
        {"offered", {1024, 768, true, true}, offered, {1024, 768, 32}},
        {"offered at another depth", {1280, 1024, true, true}, offered, {1280, 1024, 24}},
        {"not offered", {1000, 700, true, true}, offered, desktop},
        {"no modes at all", {1024, 768, true, true}, {}, desktop},
        {"windowed at any size", {1000, 700, false, true}, offered, {1000, 700, 32}},
        {"windowed without border", {320, 240, false, false}, {}, {320, 240, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sf::VideoMode mode = TorvEngine::ChooseVideoMode(c.settings, c.offered, desktop);
        EXPECT_EQ(mode.width, c.expected.width);
        EXPECT_EQ(mode.height, c.expected.height);
        EXPECT_EQ(mode.bitsPerPixel, c.expected.bitsPerPixel);
    }
}

// While the window has no focus the frame loop waits for events; the wait
// must end by itself now and then, or a stop signal would go unseen.
TEST(MainWindow, TheWaitForAnEventEndsWithoutOne)
{
    TorvEngine::MainWindow window({320, 240, false, false}, nullptr);
    window.Open();
    TorvEngine::WindowEvent event;
    const auto start = std::chrono::steady_clock::now();
    bool ended = false;
    // A new window may still report an event or two of its own.
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        ended = !window.WaitEvent(event);
    EXPECT_TRUE(ended);
    window.Close();
}

// A settings file that cannot be written at start-up ends the program; the
// same failure during play (a toggle re-creates the window) is a warning,
// and the new window stays.
TEST(MainWindow, AFailedSaveEndsTheStartButOnlyWarnsDuringPlay)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "window-failed-save";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "platform-data.db").string();
    {
        TorvUtil::PlatformSaveData store(folder.string());
        // Every save now fails at once.
        std::filesystem::rename(file, file + ".away");
        TorvEngine::MainWindow window({320, 240, false, false}, &store);
        EXPECT_THROW(window.Open(), SQLite3::SQLite3Exception);

        window.GetSettings().width = 400;
        ::testing::internal::CaptureStdout();
        EXPECT_NO_THROW(window.Create());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Warning: Cannot save the window settings '" + file
                      + "': the file was removed or moved while the game ran\n");
        EXPECT_EQ(window.GetSize(), TorvEngine::ScreenSize(400.0f, 240.0f));
        window.Close();
    }
    std::filesystem::remove_all(folder);
}

} // namespace
