#pragma once

#include <cstdint>
#include <vector>

namespace TorvEngine {

// 1 for a negative n, 0 for 0, otherwise the smallest power of two not below n
// (n at most 2^30).
int NextPowerOfTwo(const int& n);

// The alpha image into which a font packs its printable characters: cells
// `pixelSize` texels wide and `pixelSize` + 1 tall, filled row by row from the
// top-left, in a power-of-two texture no larger than the driver allows.
class FontAtlas {
public:
    // Lays out `glyphCount` (at least 1) cells; the image starts transparent.
    // Throws ArgumentException("Too many characters.") when not even one cell
    // fits across the widest texture or the cells need a taller one.
    FontAtlas(int glyphCount, int pixelSize, int maxTextureSize);

    // Size of the texture in texels, both powers of two.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }

    // Bytes from one row of the image to the next: the width rounded up to
    // OpenGL's default unpack alignment, so an upload reads only these bytes.
    int GetStride() const { return m_stride; }

    // Top-left texel of cell `index` (0 is the first printable character).
    int GetCellX(int index) const;
    int GetCellY(int index) const;

    // Copies an 8-bit bitmap whose top row comes first, rows `pitch` bytes
    // apart, with its top-left texel at (x, y). Texels that fall outside the
    // atlas are dropped, never wrapped into the next row.
    void Blit(int x, int y, const unsigned char* bitmap, int width, int rows, int pitch);

    // Alpha of one texel (0 outside the atlas).
    unsigned char GetTexel(int x, int y) const;

    // The image, GetStride() bytes a row, row 0 first (texture coordinate v = 0).
    const std::vector<unsigned char>& GetPixels() const { return m_pixels; }

private:
    int m_pixelSize;
    int m_width;
    int m_height;
    int m_columns;
    int m_rows;
    int m_stride;
    std::vector<unsigned char> m_pixels;
};

} // namespace TorvEngine
