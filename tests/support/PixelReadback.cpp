/*
 * Reads pixels back from the current OpenGL context and compares or prints their colours; the
 * context has to be current beforehand.
 */
#include "support/PixelReadback.h"

#include "support/GlTestContext.h"

#include <GL/gl.h>

#include <cstdlib>

namespace TestSupport {

Rgba ReadPixel(int x, int y)
{
    Rgba rgba{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rgba[3] = 255;
    return rgba;
}

std::vector<unsigned char> ReadFramebuffer()
{
    // 64 * 64 * 4 = 16384 bytes. Rows of four-byte pixels need no padding under OpenGL's default
    // pack alignment.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(GlTestContextSize * GlTestContextSize * 4));
    glReadPixels(0, 0, GlTestContextSize, GlTestContextSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool IsColour(const Rgba& pixel, const Rgba& colour, int tolerance)
{
    for (int i = 0; i < 3; ++i) {
        // The bytes are promoted to int before subtracting, so 10 - 250 is -240 and not a wrapped
        // value.
        if (std::abs(pixel[i] - colour[i]) > tolerance)
            return false;
    }
    return true;
}

std::string Describe(const Rgba& pixel)
{
    return std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " + std::to_string(pixel[2]);
}

}  // namespace TestSupport
