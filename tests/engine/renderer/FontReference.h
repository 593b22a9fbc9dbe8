#pragma once

// FreeType called directly, apart from the font code under test, to say what
// a font built from VeraBd must hold.

#include <string>
#include <vector>

namespace FontReference {

// The default face, as the system installs it.
extern const std::string VeraBdPath;

// One character as FreeType renders it, rows top first, `width` bytes a row.
struct Rendered {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    float advance = 0;
    std::vector<unsigned char> pixels;

    unsigned char At(int column, int row) const { return pixels[static_cast<size_t>(row * width + column)]; }
};

struct LineMetrics {
    float ascender;
    float descender;
    float lineHeight;
};

Rendered Render(char c, int pixelSize);
float Kerning(char left, char right, int pixelSize);
LineMetrics Metrics(int pixelSize);

// The alpha texels of level 0 of an OpenGL texture, `width` bytes a row.
std::vector<unsigned char> ReadAlphaTexture(unsigned texture, int& width, int& height);

} // namespace FontReference
