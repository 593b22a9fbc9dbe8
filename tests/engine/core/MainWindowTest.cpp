#include "engine/core/MainWindow.h"

#include "engine/core/WindowEvent.h"

#include <gtest/gtest.h>

#include <chrono>

#include <vector>

namespace {

using TorvEngine::WindowSettings;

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
        EXPECT_EQ(TorvEngine::WindowStyleFor(settings), c.style) << c.fullscreen << c.border;
    }
}

TEST(MainWindow, VideoModeFallsBackToTheDesktopWhenFullScreenIsNotOffered)
{
    const sf::VideoMode desktop(1280, 1024, 24);
    const std::vector<sf::VideoMode> offered = {{1920, 1080, 32}, {1280, 1024, 24}, {1024, 768, 32}};
    struct Case {
        const char* name;
        WindowSettings settings;
        std::vector<sf::VideoMode> offered;
        sf::VideoMode expected;
    };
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

} // namespace
