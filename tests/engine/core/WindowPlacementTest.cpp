#include "engine/core/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowPlacement, AWindowIsCentredAndKeptAtTheTopLeftWhenLarger)
{
    struct Case {
        const char* name;
        sf::Vector2u screen;
        sf::Vector2u window;
        sf::Vector2i position;
    };
    const std::vector<Case> cases = {
        // The window library puts this one at (128, 256), its bottom off the screen.
        {"wider screen than tall", {1280, 800}, {1024, 768}, {128, 16}},
        {"taller screen than wide", {800, 1280}, {640, 480}, {80, 400}},
        {"an odd difference rounds down", {1280, 1024}, {1023, 767}, {128, 128}},
        {"exactly the screen's size", {1280, 1024}, {1280, 1024}, {0, 0}},
        {"wider than the screen", {1280, 1024}, {1600, 600}, {0, 212}},
        {"taller than the screen", {1280, 1024}, {640, 1200}, {320, 0}},
        {"larger both ways", {1280, 1024}, {16384, 16384}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sf::Vector2i position = TorvEngine::CentredWindowPosition(c.screen, c.window);
        EXPECT_EQ(position.x, c.position.x);
        EXPECT_EQ(position.y, c.position.y);
    }
}

} // namespace
