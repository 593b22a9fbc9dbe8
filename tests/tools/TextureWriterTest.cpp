/*
 * Compares texture records, mipmap chains and DXT blocks with bytes worked out by hand. Expected
 * assembles the stored form of a record, and Written produces the real one through WriteTexture.
 * Greys, Repeat and WhiteWithAlpha build small RGBA images whose encoded blocks can be followed on
 * paper. The cases move from raw records and refused input to averaging, single blocks and the
 * full compressed chain.
 */
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/DxtEncoder.h"
#include "tools/datawriter/TextureWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

using namespace DataWriter;

namespace {

using Bytes = std::vector<unsigned char>;

// Hand-written stored bytes: 32-bit words little-endian, then plain bytes.
struct Expected {
    Bytes bytes;

    // Splits each word by shifts, so the expected bytes do not depend on the host's byte order:
    // 0x2600 becomes 00 26 00 00. It returns the object itself so that calls can be chained in the
    // order of the record.
    Expected& Words(std::initializer_list<uint32_t> words)
    {
        for (const uint32_t word : words) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<unsigned char>(word >> (8 * i)));
        }
        return *this;
    }

    Expected& Raw(std::initializer_list<unsigned char> raw)
    {
        bytes.insert(bytes.end(), raw);
        return *this;
    }

    // Each record begins with these 16 bytes, including one without any levels.
    Expected& Signature()
    {
        return Raw({ 0xDA, 0xDA, 0xBB, 0xD9, 0x7A, 0xED, 0xF4, 0x4B, 0x9C, 0x91, 0xB4, 0x4F, 0xFA, 0x4B, 0x84, 0xD1 });
    }
};

// Copies the writer's characters into unsigned bytes, so values above 127 compare equal to the
// hand-written ones even where char is signed.
Bytes Written(const TextureRecord& texture)
{
    BinaryWriter writer;
    WriteTexture(writer, texture);
    const std::string& bytes = writer.GetBytes();
    return Bytes(bytes.begin(), bytes.end());
}

// An RGBA image of one colour for every pixel, from a grey (or alpha) value per pixel.
Bytes Greys(std::initializer_list<int> values, int alpha = 255)
{
    Bytes rgba;
    for (const int value : values)
        rgba.insert(rgba.end(), { static_cast<unsigned char>(value), static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value), static_cast<unsigned char>(alpha) });
    return rgba;
}

// Appends the pixel's bytes as they are, count times; a pixel of four bytes gives an RGBA image of
// one colour.
Bytes Repeat(const Bytes& pixel, int count)
{
    Bytes rgba;
    for (int i = 0; i < count; ++i)
        rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    return rgba;
}

// Colour stays white throughout, so just the alpha half of a DXT5 block changes from case to case.
Bytes WhiteWithAlpha(std::initializer_list<int> alphas)
{
    Bytes rgba;
    for (const int alpha : alphas)
        rgba.insert(rgba.end(), { 255, 255, 255, static_cast<unsigned char>(alpha) });
    return rgba;
}

} // namespace

// A row of two RGB pixels has 6 bytes and is padded to 8, so the first level takes 16 bytes. The 1
// x 1 level has 3 bytes and is padded to 4. The size word before each level counts the padding.
TEST(TextureWriter, RawRecordPadsEveryRowToFourBytes)
{
    TextureRecord texture = MakeRawTexture(2, 2, GL_RGB, GL_UNSIGNED_BYTE,
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, { 13, 14, 15 } }, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST);
    texture.word1 = 7;
    // After the signature come nine words. The second is word1, then follow the number of levels,
    // width, height, the two filters in argument order, the format 0x1907 (GL_RGB) and the type
    // 0x1401 (GL_UNSIGNED_BYTE).
    const Bytes expected = Expected()
                               .Signature()
                               .Words({ 0, 7, 2, 2, 2, 0x2600, 0x2700, 0x1907, 0x1401 })
                               .Words({ 16 })
                               .Raw({ 1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0 })
                               .Words({ 4 })
                               .Raw({ 13, 14, 15, 0 })
                               .bytes;
    EXPECT_EQ(Written(texture), expected);
}

// Also fixes the defaults of a new record: both filters GL_LINEAR (0x2601), format GL_RGBA
// (0x1908) and type GL_UNSIGNED_BYTE (0x1401). With a level count of zero no size word follows.
TEST(TextureWriter, RecordWithoutLevelsIsHeaderOnly)
{
    TextureRecord texture;
    texture.width = 8;
    texture.height = 4;
    EXPECT_EQ(Written(texture), Expected().Signature().Words({ 0, 0, 0, 8, 4, 0x2601, 0x2601, 0x1908, 0x1401 }).bytes);
}

TEST(TextureWriter, RawLayoutsAndLevelSizesAreChecked)
{
    // Packed 16-bit types take two bytes a pixel however many channels they hold, while byte types
    // take one byte a channel.
    EXPECT_EQ(RawBytesPerPixel(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE), 2);
    EXPECT_EQ(RawBytesPerPixel(GL_RGB, GL_UNSIGNED_SHORT_5_6_5), 2);
    EXPECT_EQ(RawBytesPerPixel(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4), 2);
    // Each entry breaks one rule: a type that does not fit the format, an unsupported type, a
    // level or image of the wrong size, or an uncompressed format for DXT. In the fourth, the 1 x
    // 1 second level needs 4 bytes and gets 8.
    const std::vector<std::function<void()>> refused = {
        [] { RawBytesPerPixel(GL_RGB, GL_UNSIGNED_SHORT_4_4_4_4); },
        [] { RawBytesPerPixel(GL_RGBA, GL_FLOAT); },
        [] { MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, { Bytes(15) }); },
        [] { MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, { Bytes(16), Bytes(8) }); },
        [] { MakeMipmapChain(2, 2, 1, Bytes(3)); },
        [] { EncodeDxt1(4, 4, Bytes(63)); },
        [] { MakeDxtTexture(4, 4, GL_RGBA, Bytes(64)); },
    };
    // The calls are wrapped in functions so that each throws inside its own expectation, and the
    // index tells which one did not.
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_THROW(refused[i](), std::invalid_argument) << "case " << i;
}

TEST(TextureWriter, MipmapChainAveragesDownToOneTexel)
{
    // Each texel is the mean of a 2 x 2 group: (10 + 20 + 50 + 60) / 4 is 35, and (30 + 40 + 70 +
    // 81) / 4 is 55.25, stored as 55. The next level averages these two to 45.
    EXPECT_EQ(MakeMipmapChain(4, 2, 1, { 10, 20, 30, 40, 50, 60, 70, 81 }),
        (std::vector<Bytes> { { 10, 20, 30, 40, 50, 60, 70, 81 }, { 35, 55 }, { 45 } }));
    // A side already at 1 stays there, so texels are averaged in pairs along the other side.
    // Halves round up: (200 + 255) / 2 is 227.5 and becomes 228.
    EXPECT_EQ(MakeMipmapChain(1, 4, 1, { 0, 100, 200, 255 }), (std::vector<Bytes> { { 0, 100, 200, 255 }, { 50, 228 }, { 139 } }));
    // With two channels a texel, each channel is averaged on its own: 0 and 9 give 5, 255 and 0
    // give 128.
    EXPECT_EQ(MakeMipmapChain(2, 1, 2, { 0, 255, 9, 0 }), (std::vector<Bytes> { { 0, 255, 9, 0 }, { 5, 128 } }));
}

// A block is two 5-6-5 colours, low byte first, then one byte a row with two bits a pixel, the
// leftmost pixel lowest. With white first and black second, white is code 0, black 1, light grey 2
// and dark grey 3. The row 0, 85, 170, 255 therefore has codes 1, 3, 2, 0, which is 1 + 12 + 32 =
// 0x2D.
TEST(TextureWriter, Dxt1BlocksOfHandWrittenImages)
{
    struct Case {
        const char* name;
        int width, height;
        Bytes rgba;
        Bytes expected;
    };
    const int k = 255;
    const std::vector<Case> cases = {
        { "left black, right white", 4, 4, Greys({ 0, 0, k, k, 0, 0, k, k, 0, 0, k, k, 0, 0, k, k }),
            { 0xFF, 0xFF, 0x00, 0x00, 0x05, 0x05, 0x05, 0x05 } },
        { "thirds pick the interpolated colours", 4, 4,
            Greys({ 0, 85, 170, k, 0, 85, 170, k, 0, 85, 170, k, 0, 85, 170, k }),
            { 0xFF, 0xFF, 0x00, 0x00, 0x2D, 0x2D, 0x2D, 0x2D } },
        { "one colour", 4, 4, Repeat({ 255, 0, 0, 255 }, 16), { 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0 } },
        { "smaller than a block repeats its edge", 2, 2, Greys({ 0, k, 0, k }),
            { 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01 } },
        { "blocks left to right", 8, 4,
            Greys({ 0, 0, 0, 0, k, k, k, k, 0, 0, 0, 0, k, k, k, k, 0, 0, 0, 0, k, k, k, k, 0, 0, 0, 0, k, k, k, k }),
            { 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeDxt1(c.width, c.height, c.rgba), c.expected) << c.name;
}

// The alpha half is two end values and 3-bit codes, lowest bits first, with the colour block
// behind it. For 255, 219, 36, 0 the codes are 0, 2, 7, 1, so a row is 16 + 448 + 512 = 0x3D0, and
// two rows packed together give D0 03 3D. A single alpha of 128 fills both ends and leaves every
// code zero.
TEST(TextureWriter, Dxt5BlocksCarryEightLevelAlpha)
{
    EXPECT_EQ(EncodeDxt5(4, 4, WhiteWithAlpha({ 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0 })),
        (Bytes { 0xFF, 0x00, 0x40, 0x02, 0x24, 0x40, 0x02, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 }));
    EXPECT_EQ(EncodeDxt5(4, 4, WhiteWithAlpha({ 255, 219, 36, 0, 255, 219, 36, 0, 255, 219, 36, 0, 255, 219, 36, 0 })),
        (Bytes { 0xFF, 0x00, 0xD0, 0x03, 0x3D, 0xD0, 0x03, 0x3D, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 }));
    EXPECT_EQ(EncodeDxt5(1, 1, WhiteWithAlpha({ 128 })),
        (Bytes { 128, 128, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 }));
}

// Sizes count whole 4 x 4 blocks, 16 bytes each for DXT5 and 8 for DXT1, so levels smaller than a
// block still take a full one. A 16 x 4 DXT1 image goes through 4, 2, 1, 1 and 1 blocks: 32, 16,
// 8, 8 and 8 bytes.
TEST(TextureWriter, DxtRecordHoldsTheFullChain)
{
    struct Case {
        int width, height, format;
        std::vector<size_t> levelSizes;
    };
    const std::vector<Case> cases = {
        { 8, 8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, { 64, 16, 16, 16 } },
        { 16, 4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, { 32, 16, 8, 8, 8 } },
        { 1, 1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, { 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The pixel values do not matter here, as just the header fields and level sizes are
        // compared.
        const TextureRecord texture = MakeDxtTexture(c.width, c.height, c.format, Bytes(c.width * c.height * 4, 200));
        EXPECT_EQ(texture.compressed, 1);
        EXPECT_EQ(texture.format, c.format);
        // A compressed record keeps its type at 0, since the format alone describes the stored
        // blocks.
        EXPECT_EQ(texture.type, 0);
        EXPECT_EQ(texture.minFilter, GL_LINEAR_MIPMAP_LINEAR);
        std::vector<size_t> sizes;
        for (const Bytes& level : texture.levels)
            sizes.push_back(level.size());
        EXPECT_EQ(sizes, c.levelSizes);
    }
}
