#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Content {

using Rgba = std::array<unsigned char, 4>;

// Tightly packed 8-bit RGBA pixels, the bottom row first, as a texture is
// uploaded: texture coordinate v = 0 is the image's bottom edge.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    PixelImage() = default;
    PixelImage(int w, int h, const Rgba& fill = {0, 0, 0, 0});

    // (x, y) counted from the bottom-left pixel.
    Rgba Get(int x, int y) const;
    void Set(int x, int y, const Rgba& colour);
    // Whether some pixel has exactly this colour (alpha included).
    bool Contains(const Rgba& colour) const;
};

// The channels of a and b mixed at t (0 gives a, 1 gives b), rounded.
Rgba Mix(const Rgba& a, const Rgba& b, float t);

} // namespace Content
