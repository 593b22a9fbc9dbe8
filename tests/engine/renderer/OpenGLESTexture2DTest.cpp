/*
 * Loads textures from serialized records into a live OpenGL context and reads the result back to
 * compare sizes, filters, texels and compressed blocks with what was written. The DataWriter
 * helpers build a record, RecordBytes turns it into a byte string, and a reader over that string
 * feeds the OpenGLESTexture2D constructor. Accepted records go through the fixture's Load, which
 * also checks where the reader stopped and that no texture stays bound. Refused records are
 * constructed directly, and the lists of generated and deleted names in TextureGLCalls show
 * whether a name was made and released again. The suite setup activates the context before a test
 * makes its first OpenGL call.
 */
#include "TextureGLCalls.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "tools/datawriter/BinaryWriter.h"
#include "support/GlTestContext.h"
#include "support/HandBytes.h"
#include "tools/datawriter/TextureWriter.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

using DataWriter::TextureRecord;
using TorvRenderer::OpenGLESTexture2D;

namespace {

using Bytes = std::vector<unsigned char>;
using Size = std::pair<int, int>;

// Written directly behind a record. If the constructor read a byte too few or too many, the next
// four bytes would no longer give this value.
constexpr int Sentinel = 0x5EED;

std::string RecordBytes(const TextureRecord& texture)
{
    DataWriter::BinaryWriter writer;
    WriteTexture(writer, texture);
    return writer.GetBytes();
}

using HandBytes::ReaderOver;

// Every texel of an RGBA image different, so a misplaced byte shows.
Bytes Pattern(int width, int height, int components)
{
    // The cast comes first so that the product is computed in size_t and not in int.
    Bytes pixels(static_cast<size_t>(width) * height * components);
    // The bytes run 3, 10, 17 and so on, wrapping at 256. As 7 and 256 share no factor, a value
    // comes back only after 256 bytes.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + 3);
    return pixels;
}

// Each 4 x 4 block of an 8 x 4 image: black on the left, white on the right.
Bytes BlackThenWhite()
{
    Bytes rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const unsigned char value = x < 4 ? 0 : 255;
            // Alpha runs against the colour: black texels get 255 and white ones 0. A format that
            // drops alpha can so be told from one that keeps it.
            rgba.insert(rgba.end(), { value, value, value, static_cast<unsigned char>(x < 4 ? 255 : 0) });
        }
    }
    return rgba;
}

GLint BoundTexture()
{
    // Starts at -1 so that a query which writes nothing cannot pass for 0, the answer when no
    // texture is bound.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

class OpenGLESTexture2DTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Reads the record, then checks that the reader stopped right after it.
    std::unique_ptr<OpenGLESTexture2D> Load(const TextureRecord& texture)
    {
        DataWriter::BinaryWriter trailer;
        trailer.WriteInt32(Sentinel);
        const auto reader = ReaderOver(RecordBytes(texture) + trailer.GetBytes());
        auto result = std::make_unique<OpenGLESTexture2D>(*reader);
        EXPECT_EQ(reader->ReadInt32(), Sentinel);
        // The constructor has to unbind its texture after the upload, or later calls on
        // GL_TEXTURE_2D would change it unnoticed.
        EXPECT_EQ(BoundTexture(), 0);
        return result;
    }

    // Asks about whatever texture is bound to GL_TEXTURE_2D, so the caller has to bind the right
    // one first.
    static GLint LevelParameter(int level, GLenum parameter)
    {
        GLint value = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
        return value;
    }

    // Reads the sizes of levels 0 to levels - 1 and leaves the binding at 0 again. A level that
    // was never uploaded reports 0 x 0, which the tests use to find the end of a chain.
    static std::vector<Size> LevelSizes(const OpenGLESTexture2D& texture, int levels)
    {
        glBindTexture(GL_TEXTURE_2D, texture.GetName());
        std::vector<Size> sizes;
        for (int level = 0; level < levels; ++level)
            sizes.emplace_back(LevelParameter(level, GL_TEXTURE_WIDTH), LevelParameter(level, GL_TEXTURE_HEIGHT));
        glBindTexture(GL_TEXTURE_2D, 0);
        return sizes;
    }

    // The caller supplies the size in bytes, and it must include row padding: glGetTexImage pads
    // rows to the default pack alignment of 4 and does not know how long the buffer is.
    static Bytes ReadPixels(const OpenGLESTexture2D& texture, int level, GLenum format, size_t size)
    {
        Bytes pixels(size);
        glBindTexture(GL_TEXTURE_2D, texture.GetName());
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }
};

} // namespace

TEST_F(OpenGLESTexture2DTest, EveryLevelIsUploadedWithItsSize)
{
    struct Case {
        const char* name;
        TextureRecord texture;
        std::vector<Size> sizes;
    };
    // With the width taken as one texel, luminance levels of 1 x 4, 1 x 2 and 1 x 1 hold 4, 2 and
    // 1 bytes, which are the sizes given here.
    TextureRecord zeroWide = DataWriter::MakeRawTexture(0, 4, GL_LUMINANCE, GL_UNSIGNED_BYTE, { Bytes(4), Bytes(2), Bytes(1) });
    zeroWide.word1 = -1;
    const std::vector<Case> cases = {
        { "256 x 64 raw chain",
            DataWriter::MakeRawTexture(256, 64, GL_RGBA, GL_UNSIGNED_BYTE,
                DataWriter::MakeMipmapChain(256, 64, 4, Pattern(256, 64, 4)), GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST),
            { { 256, 64 }, { 128, 32 }, { 64, 16 }, { 32, 8 }, { 16, 4 }, { 8, 2 }, { 4, 1 }, { 2, 1 }, { 1, 1 } } },
        { "zero width is one texel wide", zeroWide, { { 1, 4 }, { 1, 2 }, { 1, 1 } } },
        { "DXT5 chain",
            DataWriter::MakeDxtTexture(8, 8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, Pattern(8, 8, 4), GL_NEAREST,
                GL_NEAREST_MIPMAP_NEAREST),
            { { 8, 8 }, { 4, 4 }, { 2, 2 }, { 1, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texture = Load(c.texture);
        // Name 0 is OpenGL's default texture, so the checks that follow would look at the wrong
        // object.
        ASSERT_NE(texture->GetName(), 0u);
        // Asks for one level more than expected and wants it to be 0 x 0, so an extra upload fails
        // too. For the 8 x 8 chain of four levels this is level 4.
        EXPECT_EQ(LevelSizes(*texture, static_cast<int>(c.sizes.size()) + 1).back(), Size(0, 0));
        auto sizes = LevelSizes(*texture, static_cast<int>(c.sizes.size()));
        EXPECT_EQ(sizes, c.sizes);

        glBindTexture(GL_TEXTURE_2D, texture->GetName());
        GLint mag = 0;
        GLint min = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(mag, c.texture.magFilter);
        EXPECT_EQ(min, c.texture.minFilter);
    }
}

TEST_F(OpenGLESTexture2DTest, RecordWithoutLevelsMakesAnEmptyTextureWithFilters)
{
    TextureRecord empty;
    empty.width = 16;
    empty.height = 16;
    empty.magFilter = GL_NEAREST;
    const auto texture = Load(empty);
    ASSERT_NE(texture->GetName(), 0u);
    // The record says 16 x 16 but carries no level, so nothing is uploaded and level 0 still
    // reports OpenGL's initial size of 0 x 0.
    EXPECT_EQ(LevelSizes(*texture, 1), (std::vector<Size> { { 0, 0 } }));
    glBindTexture(GL_TEXTURE_2D, texture->GetName());
    GLint mag = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(mag, GL_NEAREST);
}

// OpenGL reads rows at its default alignment of 4, so every RGB row of a
// 2-texel-wide level carries 2 bytes of padding.
TEST_F(OpenGLESTexture2DTest, RgbRowsAreReadPastTheirPadding)
{
    const Bytes level0 = Pattern(2, 4, 3);
    const Bytes level1 = Pattern(1, 2, 3);
    const auto texture = Load(DataWriter::MakeRawTexture(2, 4, GL_RGB, GL_UNSIGNED_BYTE, { level0, level1 }, GL_NEAREST,
        GL_NEAREST_MIPMAP_NEAREST));

    struct Level {
        int level, width, height;
        // Refers to level0 or level1 above, which outlive the loop.
        const Bytes& tight;
    };
    for (const Level& l : { Level { 0, 2, 4, level0 }, Level { 1, 1, 2, level1 } }) {
        SCOPED_TRACE(l.level);
        const size_t rowBytes = static_cast<size_t>(l.width) * 3;
        // Rounds the row up to a multiple of 4: two texels take 6 bytes and a stride of 8, one
        // texel takes 3 bytes and a stride of 4.
        const size_t stride = (rowBytes + 3) / 4 * 4;
        const Bytes read = ReadPixels(*texture, l.level, GL_RGB, stride * l.height);
        for (int y = 0; y < l.height; ++y) {
            // Compares the texels of a row and leaves its padding out. For row 1 of level 0, bytes
            // 8 to 13 of the read image are held against bytes 6 to 11 of the tight one.
            EXPECT_EQ(Bytes(read.begin() + y * stride, read.begin() + y * stride + rowBytes),
                Bytes(l.tight.begin() + y * rowBytes, l.tight.begin() + (y + 1) * rowBytes))
                << "row " << y;
        }
    }
}

TEST_F(OpenGLESTexture2DTest, CompressedLevelsKeepTheirBlocks)
{
    struct Case {
        GLenum format;
        size_t blockBytes;
        bool alphaKept;
    };
    for (const Case& c : { Case { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8, false },
             Case { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16, true } }) {
        SCOPED_TRACE(c.format);
        const Bytes rgba = BlackThenWhite();
        const TextureRecord record = DataWriter::MakeDxtTexture(8, 4, c.format, rgba, GL_NEAREST, GL_NEAREST);
        const auto texture = Load(record);

        glBindTexture(GL_TEXTURE_2D, texture->GetName());
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_COMPRESSED), GL_TRUE);
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), static_cast<GLint>(c.format));
        // An 8 x 4 image is two blocks of 4 x 4 texels, so DXT1 stores 16 bytes and DXT5 stores
        // 32.
        EXPECT_EQ(LevelParameter(0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), static_cast<GLint>(2 * c.blockBytes));
        Bytes stored(record.levels[0].size());
        glGetCompressedTexImage(GL_TEXTURE_2D, 0, stored.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Equal bytes show that the blocks were handed over as they are and not decoded and
        // compressed again.
        EXPECT_EQ(stored, record.levels[0]);

        Bytes expected = rgba;
        // The RGB variant of DXT1 has no alpha, and OpenGL returns 1.0 for it, which is 255 in a
        // byte. Alpha sits at offsets 3, 7, 11 and so on.
        if (!c.alphaKept) {
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255;
        }
        // An exact match is possible although the format is lossy: each block has a single colour,
        // and black, white and the alpha values 0 and 255 can all be stored without rounding.
        EXPECT_EQ(ReadPixels(*texture, 0, GL_RGBA, rgba.size()), expected);
        EXPECT_EQ(LevelSizes(*texture, 4), (std::vector<Size> { { 8, 4 }, { 4, 2 }, { 2, 1 }, { 1, 1 } }));
    }
}

// An error some earlier call left behind is not taken for an upload failure.
TEST_F(OpenGLESTexture2DTest, EarlierGLErrorIsNotBlamedOnTheUpload)
{
    // An unknown capability raises an OpenGL error that stays pending until glGetError fetches it.
    // The constructor has to clear it before it checks its own upload.
    glEnable(0xFFFF);
    EXPECT_NO_THROW(Load(DataWriter::MakeRawTexture(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, { Bytes(4, 1) })));
}

TEST_F(OpenGLESTexture2DTest, DestructionDeletesTheName)
{
    auto texture = Load(DataWriter::MakeRawTexture(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, { Bytes(4, 1) }));
    // Copied out first, because the texture object is gone after the reset.
    const GLuint name = texture->GetName();
    texture.reset();
    EXPECT_EQ(TextureGLCalls::Deleted().back(), name);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

TEST_F(OpenGLESTexture2DTest, BadRecordsAreRefusedAndLeaveNoTextureBehind)
{
    struct Case {
        const char* name;
        std::string bytes;
        // The exact dynamic type is compared, so a class derived from the expected exception does
        // not match.
        std::type_index exception;
        std::string message;
        // Whether the refusal comes after a texture name was generated. If so, that name must have
        // been deleted by the time the exception arrives.
        bool nameMade;
    };
    // Fills the fields directly, so the levels may disagree with the stated size, format and type.
    const auto raw = [](int width, int height, GLenum format, GLenum type, std::vector<Bytes> levels) {
        TextureRecord texture;
        texture.width = width;
        texture.height = height;
        texture.format = static_cast<int>(format);
        texture.type = static_cast<int>(type);
        texture.levels = std::move(levels);
        return RecordBytes(texture);
    };
    const auto compressed = [](int width, int height, GLenum format, std::vector<Bytes> levels) {
        TextureRecord texture;
        texture.compressed = 1;
        texture.width = width;
        texture.height = height;
        texture.format = static_cast<int>(format);
        texture.type = 0;
        texture.levels = std::move(levels);
        return RecordBytes(texture);
    };
    const std::string good = raw(2, 2, GL_RGB, GL_UNSIGNED_BYTE, { Bytes(16) });
    std::string badSignature = good;
    // A single flipped bit is enough for the record to be refused by its signature.
    badSignature[15] ^= 1;
    std::string oneLevelShort = raw(2, 2, GL_RGB, GL_UNSIGNED_BYTE, { Bytes(16), Bytes(4) });
    // Cuts the end off, so the reader runs out before the record is complete, when a name has
    // already been made.
    oneLevelShort.resize(oneLevelShort.size() - 8);
    // Levels 0 to 19 would call for a maximum texture size of at least 2^19 texels, more than this
    // context is expected to offer.
    std::string tooManyLevels = raw(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, std::vector<Bytes>(20, Bytes(4)));

    // The last raw row needs no padding: 2 x 2 RGB takes 8 + 6 = 14 bytes, so 13 are refused while
    // 16 would pass. Level 1 of the 4 x 4 case has two rows of two 4-byte texels, 16 bytes in all.
    // Compressed levels must match exactly, so 33 bytes are refused where two DXT5 blocks take 32.
    // The level of width 100 has the right 1600 bytes, which leaves the width as the only reason
    // to refuse it.
    const std::vector<Case> cases = {
        { "signature", badSignature, typeid(TorvUtil::InvalidDataException),
            "Supplied file is not a texture for this platform.", false },
        { "header cut short", good.substr(0, 40), typeid(TorvUtil::UnexpectedEndOfFileException),
            "UnexpectedEndOfFileException", false },
        { "width 100", raw(100, 4, GL_RGBA, GL_UNSIGNED_BYTE, { Bytes(1600) }), typeid(TorvUtil::NotSupportedException),
            "NotSupportedException", false },
        { "height -4", raw(4, -4, GL_RGBA, GL_UNSIGNED_BYTE, {}), typeid(TorvUtil::NotSupportedException),
            "NotSupportedException", false },
        { "raw level one byte short", raw(2, 2, GL_RGB, GL_UNSIGNED_BYTE, { Bytes(13) }),
            typeid(TorvUtil::InvalidDataException), "Texture level 0 (2 x 2) holds 13 bytes; its rows need 14.", true },
        { "short second level", raw(4, 4, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT, { Bytes(64), Bytes(15) }),
            typeid(TorvUtil::InvalidDataException), "Texture level 1 (2 x 2) holds 15 bytes; its rows need 16.", true },
        { "level far larger than any byte count", raw(1 << 30, 1 << 30, GL_RGBA, GL_FLOAT, { Bytes(16) }),
            typeid(TorvUtil::InvalidDataException),
            "Texture level 0 (1073741824 x 1073741824) holds 16 bytes; its rows need more than any level can hold.",
            true },
        { "empty level", raw(2, 2, GL_RGB, GL_UNSIGNED_BYTE, { Bytes() }), typeid(TorvUtil::ArgumentException),
            "ArgumentException", true },
        { "level missing", oneLevelShort, typeid(TorvUtil::UnexpectedEndOfFileException),
            "UnexpectedEndOfFileException", true },
        { "DXT1 block short", compressed(4, 4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, { Bytes(7) }),
            typeid(TorvUtil::InvalidDataException),
            "Texture level 0 (4 x 4) holds 7 bytes; its compressed format 0x83f0 needs 8.", true },
        { "DXT5 level too long", compressed(8, 4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, { Bytes(33) }),
            typeid(TorvUtil::InvalidDataException),
            "Texture level 0 (8 x 4) holds 33 bytes; its compressed format 0x83f3 needs 32.", true },
        { "unknown raw layout", raw(2, 2, static_cast<GLenum>(0x1234), GL_UNSIGNED_BYTE, { Bytes(16) }),
            typeid(TorvUtil::NotSupportedException), "Unsupported texture pixel format 0x1234 with type 0x1401.", true },
        { "format and type that do not go together", raw(2, 2, GL_RGBA, GL_UNSIGNED_SHORT_5_6_5, { Bytes(8) }),
            typeid(TorvUtil::OpenGLESException), "OpenGLESException", true },
        { "compressed format this OpenGL lacks", compressed(8, 8, 0x8C00, { Bytes(32) }),
            typeid(TorvUtil::OpenGLESException), "OpenGLESException", true },
        { "more levels than OpenGL takes", tooManyLevels, typeid(TorvUtil::OpenGLESException), "OpenGLESException",
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t generatedBefore = TextureGLCalls::Generated().size();
        const auto reader = ReaderOver(c.bytes);
        try {
            OpenGLESTexture2D texture(*reader);
            ADD_FAILURE() << "the record was accepted";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::type_index(typeid(error)), c.exception) << typeid(error).name();
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_EQ(BoundTexture(), 0);
        // An assertion, because the block below calls back() on the list. With nameMade false, the
        // count must not change at all.
        ASSERT_EQ(TextureGLCalls::Generated().size(), generatedBefore + (c.nameMade ? 1 : 0));
        if (c.nameMade) {
            const GLuint name = TextureGLCalls::Generated().back();
            EXPECT_EQ(TextureGLCalls::Deleted().back(), name);
            EXPECT_EQ(glIsTexture(name), GL_FALSE);
        }
        // The constructor must also have fetched the error its upload raised, or it would be left
        // over for the next case.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(TexturePowerOfTwo, ZeroCountsAndNegativesDoNot)
{
    // Zero counts, in line with the record of width 0 that loads above. 1 << 30 is the largest
    // power of two an int can hold.
    for (const int value : { 0, 1, 2, 64, 1 << 30 })
        EXPECT_TRUE(TorvRenderer::IsPowerOfTwo(value)) << value;
    for (const int value : { -1, -2, -(1 << 30), 3, 100, 0x7FFFFFFF })
        EXPECT_FALSE(TorvRenderer::IsPowerOfTwo(value)) << value;
}
