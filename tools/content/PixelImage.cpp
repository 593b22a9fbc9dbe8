/*
 * Stores an image as one flat byte array and reads, writes, searches and mixes its pixels.
 */
#include "tools/content/PixelImage.h"

#include <cmath>
#include <cstddef>

namespace Content {

PixelImage::PixelImage(int w, int h, const Rgba& fill) : width(w), height(h)
{
    rgba.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), fill.begin(), fill.end());
    }
}

Rgba PixelImage::Get(int x, int y) const
{
    // With a width of 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Callers must keep x and
    // y inside the image, as an x equal to the width would land in the next row.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void PixelImage::Set(int x, int y, const Rgba& colour)
{
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    for (std::size_t c = 0; c < 4; ++c) {
        rgba[at + c] = colour[c];
    }
}

bool PixelImage::Contains(const Rgba& colour) const
{
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        if (rgba[at] == colour[0] && rgba[at + 1] == colour[1] && rgba[at + 2] == colour[2] &&
            rgba[at + 3] == colour[3]) {
            return true;
        }
    }
    return false;
}

Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    Rgba mixed{};
    for (std::size_t c = 0; c < 4; ++c) {
        // The difference is an int and may be negative: 200 mixed with 100 at 0.25 gives 175.
        mixed[c] = static_cast<unsigned char>(std::lround(a[c] + (b[c] - a[c]) * t));
    }
    return mixed;
}

} // namespace Content
