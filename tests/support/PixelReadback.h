#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace TestSupport {

// Red, green, blue and alpha bytes: the layout of raw texture texels and of
// the pixels read back from the test context.
using Rgba = std::array<unsigned char, 4>;

// The pixel at (x, y) of the current framebuffer. Alpha reads as 255: what
// the framebuffer holds there is not what a screen would show.
Rgba ReadPixel(int x, int y);

// The whole framebuffer of the test context, GlTestContextSize pixels square,
// bottom row first, four bytes a pixel (RGBA).
std::vector<unsigned char> ReadFramebuffer();

// Whether red, green and blue each lie within `tolerance` of `colour`'s.
bool IsColour(const Rgba& pixel, const Rgba& colour, int tolerance);

// "red, green, blue" as decimal numbers, for failure messages.
std::string Describe(const Rgba& pixel);

}  // namespace TestSupport

// Expects the pixel at (x, y) to show `colour` within `tolerance` in each of
// red, green and blue, naming the pixel and what it shows when it does not.
#define EXPECT_PIXEL_NEAR(x, y, colour, tolerance)                                             \
    EXPECT_TRUE(TestSupport::IsColour(TestSupport::ReadPixel(x, y), colour, tolerance))         \
        << "pixel (" << (x) << ", " << (y) << ") is " << TestSupport::Describe(TestSupport::ReadPixel(x, y))
