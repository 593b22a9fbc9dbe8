// Atlas layout and glyph copies, without a font or an OpenGL context.
#include "engine/core/Exceptions.h"
#include "engine/renderer/FontAtlas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using TorvEngine::FontAtlas;
using TorvEngine::NextPowerOfTwo;

TEST(NextPowerOfTwo, RoundsUpToAPowerOfTwo)
{
    struct Case {
        int n;
        int expected;
    };
    // Exact powers map to themselves and other positive values go up, 33 to 64 for instance. Zero
    // stays 0 while a negative gives 1, and 1 << 30 is the largest power of two a 32-bit int
    // holds.
    const std::vector<Case> cases = {
        {-5, 1}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {33, 64}, {64, 64}, {65, 128}, {1 << 30, 1 << 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c.n), c.expected) << "n = " << c.n;
}

TEST(FontAtlasLayout, CellsFillRowsOfTheNarrowestPowerOfTwoWidth)
{
    struct Case {
        const char* name;
        int glyphs, pixelSize, maxTexture;
        int width, columns, rows, height, stride;
    };
    // The width is glyphs times pixel size, rounded up to a power of two and capped at the limit:
    // 92 * 9 = 828 gives 1024, which holds 1024 / 9 = 113 columns. At 40 px, 3680 would need 4096,
    // so the cap of 1024 leaves 25 columns and 4 rows; those take 4 * 41 = 164 texels, rounded up
    // to 256.
    const std::vector<Case> cases = {
        {"92 characters at 9 px fit one row", 92, 9, 16384, 1024, 113, 1, 16, 1024},
        {"at 40 px the width is capped", 92, 40, 1024, 1024, 25, 4, 256, 1024},
        {"at 1 px the cells are two rows tall", 92, 1, 16384, 128, 128, 1, 2, 128},
        {"one glyph nearly as wide as the texture", 1, 1000, 1024, 1024, 1, 1, 1024, 1024},
        {"two 1 px cells pad their rows to 4 bytes", 2, 1, 16384, 2, 2, 1, 2, 4},
        {"one 1 px cell", 1, 1, 16384, 1, 1, 1, 2, 4},
        {"a full last row", 50, 40, 1024, 1024, 25, 2, 128, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FontAtlas atlas(c.glyphs, c.pixelSize, c.maxTexture);
        EXPECT_EQ(atlas.GetWidth(), c.width);
        EXPECT_EQ(atlas.GetColumns(), c.columns);
        EXPECT_EQ(atlas.GetRows(), c.rows);
        EXPECT_EQ(atlas.GetHeight(), c.height);
        EXPECT_EQ(atlas.GetStride(), c.stride);
        EXPECT_EQ(atlas.GetPixels().size(), static_cast<size_t>(c.stride * c.height));
        // A new atlas must be all zero, because copies do not cover the gaps between glyphs.
        EXPECT_EQ(atlas.GetPixels(), std::vector<unsigned char>(atlas.GetPixels().size(), 0));
    }
}

TEST(FontAtlasLayout, CellsArePixelSizeWideAndOneTexelTaller)
{
    const FontAtlas atlas(92, 40, 1024);
    struct Case {
        int index, x, y;
    };
    // With 25 columns, cell 24 ends the first row and cell 25 starts the next at y = 41. Cell 91
    // sits in column 16 of row 3, so at (16 * 40, 3 * 41) = (640, 123).
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {1, 40, 0}, {24, 960, 0}, {25, 0, 41}, {26, 40, 41}, {91, 640, 123}}) {
        EXPECT_EQ(atlas.GetCellX(c.index), c.x) << "cell " << c.index;
        EXPECT_EQ(atlas.GetCellY(c.index), c.y) << "cell " << c.index;
    }
}

TEST(FontAtlasLayout, AtlasesThatNoTextureHoldsAreRefused)
{
    struct Case {
        const char* name;
        int glyphs, pixelSize, maxTexture;
    };
    // For 120 px, 1024 / 120 leaves 8 columns, so 92 glyphs need 12 rows of 121 texels: 1452,
    // which rounds up to 2048 and exceeds the limit. At 2000 px the division gives zero columns.
    const std::vector<Case> cases = {
        {"taller than the largest texture", 92, 120, 1024},
        {"a glyph wider than the largest texture leaves no column", 92, 2000, 1024},
        {"a pixel size whose products pass 32 bits", 256, INT_MAX, 16384},
        {"a driver that reports no texture size", 92, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            FontAtlas atlas(c.glyphs, c.pixelSize, c.maxTexture);
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::ArgumentException& e) {
            // Checking the text as well as the type tells this refusal from other argument errors.
            EXPECT_STREQ(e.what(), "Too many characters.");
        }
    }
}

// A 2 x 2 atlas (rows padded to 4 bytes) and bitmaps that reach past it.
TEST(FontAtlasBlit, CopiesAreClippedToTheAtlas)
{
    // Bitmap bytes are 1..9, row by row, three rows of three.
    const std::vector<unsigned char> bitmap = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        int x, y;
        std::vector<unsigned char> texels; // (0,0), (1,0), (0,1), (1,1)
    };
    // Placed at (1, 0), only the bitmap's first column fits, putting 1 and 4 in the right-hand
    // texels. Placed at (-1, -1), the bitmap's first row and column fall outside, so its middle
    // byte 5 lands on texel (0, 0).
    const std::vector<Case> cases = {
        {"at the origin: the top-left 2 x 2", 0, 0, {1, 2, 4, 5}},
        {"at the right edge: nothing wraps into the next row", 1, 0, {0, 1, 0, 4}},
        {"at the bottom row: nothing runs past the end", 0, 1, {0, 0, 1, 2}},
        {"beyond the atlas: nothing", 2, 2, {0, 0, 0, 0}},
        {"above and left of the atlas: the part inside", -1, -1, {5, 6, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontAtlas atlas(2, 1, 16384);
        atlas.Blit(c.x, c.y, bitmap.data(), 3, 3, 3);
        EXPECT_EQ(std::vector<unsigned char>({atlas.GetTexel(0, 0), atlas.GetTexel(1, 0), atlas.GetTexel(0, 1),
                                              atlas.GetTexel(1, 1)}),
                  c.texels);
        // The padding of each row stays clear.
        const std::vector<unsigned char>& pixels = atlas.GetPixels();
        // With a stride of 4, row 0 keeps its texels in bytes 0 and 1 and row 1 in bytes 4 and 5;
        // the rest is padding.
        EXPECT_EQ(std::vector<unsigned char>({pixels[2], pixels[3], pixels[6], pixels[7]}),
                  std::vector<unsigned char>(4, 0));
    }
}

TEST(FontAtlasBlit, RowsAreReadPitchBytesApartAndAnEmptyImageIsNothing)
{
    FontAtlas atlas(4, 2, 16384); // 8 x 4
    // Rows are two bytes wide but three apart, and 99 marks the filler. Stepping by the width
    // instead would put 99 at (2, 2), where 3 belongs.
    const std::vector<unsigned char> bitmap = {1, 2, 99, 3, 4, 99};
    atlas.Blit(2, 1, bitmap.data(), 2, 2, 3);
    EXPECT_EQ(atlas.GetTexel(2, 1), 1);
    EXPECT_EQ(atlas.GetTexel(3, 1), 2);
    EXPECT_EQ(atlas.GetTexel(4, 1), 0);
    EXPECT_EQ(atlas.GetTexel(2, 2), 3);
    EXPECT_EQ(atlas.GetTexel(3, 2), 4);

    // A null buffer is acceptable when the image has no rows or columns, since nothing is read
    // from it.
    atlas.Blit(0, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(atlas.GetTexel(0, 0), 0);
}

} // namespace
