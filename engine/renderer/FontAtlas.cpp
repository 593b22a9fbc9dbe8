#include "engine/renderer/FontAtlas.h"

#include "engine/core/Exceptions.h"

#include <algorithm>
#include <cstddef>

namespace TorvEngine {

namespace {

// OpenGL reads each uploaded row from a 4-byte boundary unless told otherwise,
// and the program never tells it otherwise.
constexpr std::int64_t UnpackAlignment = 4;

// NextPowerOfTwo without the 32-bit limit: the atlas arithmetic multiplies a
// pixel size by a character count, which can pass 2^31.
std::int64_t NextPowerOfTwo64(std::int64_t n)
{
    if (n < 0)
        return 1;
    if (n == 0)
        return 0;
    std::uint64_t v = static_cast<std::uint64_t>(n) - 1;
    for (int shift = 1; shift < 64; shift *= 2)
        v |= v >> shift;
    return static_cast<std::int64_t>(v + 1);
}

[[noreturn]] void ThrowTooManyCharacters()
{
    throw TorvUtil::ArgumentException("Too many characters.");
}

} // namespace

int NextPowerOfTwo(const int& n)
{
    return static_cast<int>(NextPowerOfTwo64(n));
}

FontAtlas::FontAtlas(int glyphCount, int pixelSize, int maxTextureSize)
    : m_pixelSize(pixelSize)
{
    if (glyphCount < 1 || pixelSize < 1)
        throw TorvUtil::ArgumentException();
    const std::int64_t count = glyphCount;
    const std::int64_t size = pixelSize;
    const std::int64_t width = std::min<std::int64_t>(NextPowerOfTwo64(count * size), maxTextureSize);
    const std::int64_t columns = width / size;
    // A glyph wider than the widest texture leaves no column at all.
    if (columns < 1)
        ThrowTooManyCharacters();
    const std::int64_t rows = (count - 1) / columns + 1;
    const std::int64_t height = NextPowerOfTwo64((size + 1) * rows);
    if (height > maxTextureSize)
        ThrowTooManyCharacters();

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_columns = static_cast<int>(columns);
    m_rows = static_cast<int>(rows);
    m_stride = static_cast<int>((width + UnpackAlignment - 1) / UnpackAlignment * UnpackAlignment);
    m_pixels.assign(static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(m_height), 0);
}

int FontAtlas::GetCellX(int index) const
{
    return index % m_columns * m_pixelSize;
}

int FontAtlas::GetCellY(int index) const
{
    return index / m_columns * (m_pixelSize + 1);
}

void FontAtlas::Blit(int x, int y, const unsigned char* bitmap, int width, int rows, int pitch)
{
    if (bitmap == nullptr)
        return;
    // Clip in 64 bits so that no offset can wrap.
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    const std::int64_t endColumn = std::min<std::int64_t>(width, static_cast<std::int64_t>(m_width) - x);
    const std::int64_t firstRow = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    const std::int64_t endRow = std::min<std::int64_t>(rows, static_cast<std::int64_t>(m_height) - y);
    for (std::int64_t r = firstRow; r < endRow; ++r) {
        const unsigned char* source = bitmap + r * pitch;
        unsigned char* target = m_pixels.data() + (y + r) * m_stride + x;
        for (std::int64_t j = firstColumn; j < endColumn; ++j)
            target[j] = source[j];
    }
}

unsigned char FontAtlas::GetTexel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_stride) + static_cast<std::size_t>(x)];
}

} // namespace TorvEngine
