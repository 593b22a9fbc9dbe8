#pragma once

#include <cstdint>
#include <vector>

namespace sf {
class Window;
}

namespace TorvEngine {

// One square image of the window icon: RGBA pixels, rows from the top.
struct IconImage {
    unsigned size;
    std::vector<std::uint8_t> pixels;
};

// The window icon (a small bird) at 256, 128, 64, 32 and 16 pixels.
std::vector<IconImage> MakeWindowIcons();

// Gives the window the largest icon image; the desktop scales it down.
void SetWindowIcon(sf::Window& window);

} // namespace TorvEngine
