#pragma once

#include <string>

namespace App {

// The pixel size a text asks its font for, kept to what a font atlas can
// hold: below 1 no font can be built, and above the largest size whose atlas
// fits in a texture the font refuses to build ("Too many characters."), so a
// tiny window or a huge size would end the game.
class FontPixelSize {
public:
    // How many atlas cells a font of these characters takes: its printable
    // characters, with "?" (every font has it), each counted once.
    static int CountGlyphs(const std::string& characters);

    // Whether `glyphCount` cells of `pixelSize` fit an atlas no wider or taller
    // than `maxTextureSize` (the font atlas's layout: power-of-two sides, cells
    // pixelSize wide and pixelSize + 1 tall, filled row by row).
    static bool Fits(int glyphCount, int pixelSize, int maxTextureSize);

    // `size` truncated toward zero, at least 1, and otherwise the largest size
    // not above it whose atlas fits; 1 when none does (the font then reports
    // the failure) and for a size that is not a number.
    static int Clamp(float size, int glyphCount, int maxTextureSize);
};

}  // namespace App
