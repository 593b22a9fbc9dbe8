/*
 * Finds a whole pixel size at which a text's glyphs fit one texture, without building the atlas.
 * Clamp steps down from the requested size until Fits accepts the layout. Fits calculates in 64
 * bits, so large glyph counts and sizes do not overflow.
 */
#include "game/components/FontPixelSize.h"

#include "engine/renderer/FontCharacters.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace App {

namespace {

std::int64_t NextPowerOfTwo(std::int64_t n)
{
    std::int64_t power = 1;
    while (power < n) {
        power *= 2;
    }
    return power;
}

}  // namespace

int FontPixelSize::CountGlyphs(const std::string& characters)
{
    std::set<char> set(characters.begin(), characters.end());
    set.insert('?');
    int count = 0;
    for (const char c : set) {
        if (TorvEngine::IsPrintableCharacter(c)) {
            ++count;
        }
    }
    return count;
}

bool FontPixelSize::Fits(int glyphCount, int pixelSize, int maxTextureSize)
{
    if (glyphCount < 1 || pixelSize < 1) {
        return false;
    }
    const std::int64_t size = pixelSize;
    const std::int64_t width = std::min<std::int64_t>(NextPowerOfTwo(glyphCount * size), maxTextureSize);
    const std::int64_t columns = width / size;
    if (columns < 1) {
        return false;
    }
    // For 95 glyphs of 16 pixels and a limit of 256, the width is 256, giving 16 columns and 6
    // rows; 6 x 17 = 102 rounds up to 128, which fits.
    const std::int64_t rows = (glyphCount - 1) / columns + 1;
    return NextPowerOfTwo((size + 1) * rows) <= maxTextureSize;
}

int FontPixelSize::Clamp(float size, int glyphCount, int maxTextureSize)
{
    if (!(size >= 2.0f)) {
        return 1;
    }
    // A cell wider than the widest texture never fits, which also keeps the
    // conversion below within an int.
    int pixelSize = size < static_cast<float>(maxTextureSize) ? static_cast<int>(size) : maxTextureSize;
    pixelSize = std::max(pixelSize, 1);
    // Stops at 1 without testing whether that size fits.
    while (pixelSize > 1 && !Fits(glyphCount, pixelSize, maxTextureSize)) {
        --pixelSize;
    }
    return pixelSize;
}

}  // namespace App
