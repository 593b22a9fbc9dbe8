/*
 * Reads animation sets from bytes spelled out by hand and from the output of the data writer, and
 * checks that both agree. A set is a signature, a counted list of textures and a counted list of
 * animations that refer to the textures by index. Reading one uploads the textures and hands the
 * animations to a level runtime, so the fixture supplies an OpenGL context and a level. The
 * remaining tests cover odd counts, repeated and null ids, wrong signatures and data that ends
 * early, both plain and compressed.
 */
#include "game/model/AnimationSet.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "game/model/Animation.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/GlTestContext.h"
#include "support/HandBytes.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace HandBytes;
using App::Animation;
using App::AnimationSet;
using App::EntityId;

// The 16 bytes that open a set.
const std::string Signature = Hex("A8 60 D1 81 3F 0F 30 4C 88 A7 D7 6B 1A 5D 47 46");
// Placed after a record; reading it back shows that the constructor consumed exactly its own
// bytes, no more and no fewer.
const std::string Sentinel = Int32(31337);

// A raw 1 x 1 RGBA texture record with nearest filtering.
std::string TextureBytes(unsigned char red)
{
    // The pixel is built from a character list because it contains zero bytes, at which a C string
    // would end.
    return Hex("DA DA BB D9 7A ED F4 4B 9C 91 B4 4F FA 4B 84 D1") + Int32(0) + Int32(0) + Int32(1) + Int32(1) +
           Int32(1) + Int32(0x2600) + Int32(0x2600) + Int32(0x1908) + Int32(0x1401) + Int32(4) +
           std::string{static_cast<char>(red), 0, 0, static_cast<char>(0xff)};
}

// An animation record with one frame of `texture` and the given first coordinate.
std::string AnimationBytes(std::int64_t id, const std::string& name, std::int32_t texture, float u)
{
    // One parameter, then the name, the rate 10 and one frame of 3 ticks, which makes 0.3 s. The
    // eight floats are the corners (u, 0), (1, 0), (u, 1) and (1, 1).
    return Int64(id) + Int32(1) + String("speed") + Int32(0) + String("2") + String(name) + Int32(10) + Int32(1) +
           Int32(3) + Int32(texture) + Float(u) + Float(0) + Float(1) + Float(0) + Float(u) + Float(1) + Float(1) +
           Float(1);
}

// The same set as the hand-written bytes: two textures, "stand" (id 5, texture
// 1) and "walk" (id 9, texture 0).
DataWriter::AnimationSetFile WriterSet()
{
    // Has to be kept in step with HandSet: the byte comparison below fails if a value differs in
    // only one of them.
    DataWriter::AnimationSetFile set;
    for (const unsigned char red : {10, 20})
        set.textures.push_back(DataWriter::MakeRawTexture(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, {{red, 0, 0, 0xff}},
                                                          GL_NEAREST, GL_NEAREST));
    const struct {
        std::uint64_t id;
        const char* name;
        std::int32_t texture;
        float u;
    } animations[] = {{5, "stand", 1, 0.25f}, {9, "walk", 0, 0.5f}};
    for (const auto& a : animations) {
        DataWriter::AnimationRecord record;
        record.id = a.id;
        record.parameters = {{"speed", "2", 0}};
        record.name = a.name;
        record.rate = 10;
        DataWriter::FrameRecord frame;
        frame.duration = 3;
        frame.texture = a.texture;
        // Yields the same four corners that AnimationBytes writes out float by float.
        frame.texCoords = DataWriter::RectangleTexCoords(a.u, 0, 1, 1);
        record.frames.push_back(frame);
        set.animations.push_back(record);
    }
    return set;
}

std::string HandSet()
{
    // Each count comes directly before its items, and the textures precede the animations that
    // index them.
    return Signature + Int32(2) + TextureBytes(10) + TextureBytes(20) + Int32(2) +
           AnimationBytes(5, "stand", 1, 0.25f) + AnimationBytes(9, "walk", 0, 0.5f);
}

std::string WriterBytes(const DataWriter::AnimationSetFile& set)
{
    DataWriter::BinaryWriter writer;
    WriteAnimationSet(writer, set);
    return writer.GetBytes();
}

// A level without a file, as the owner of what the sets make.
class AnimationSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // The reader is gone once this returns, so the set cannot depend on it later. A constructor
    // exception passes through to the caller, which the failure tests use.
    std::unique_ptr<AnimationSet> Read(const std::string& bytes)
    {
        const auto reader = ReaderOver(bytes);
        return std::make_unique<AnimationSet>(&m_level, *reader);
    }

    // Declared before the level, which is given its address: members are destroyed in reverse
    // order, so the host outlives the level.
    TestSupport::FakeLevelHost m_host{nullptr};
    App::LevelRuntime m_level{nullptr, &m_host};
};

TEST_F(AnimationSetTest, ReadsTexturesThenAnimationsInFileOrder)
{
    const auto reader = ReaderOver(HandSet() + Sentinel);
    const AnimationSet set(&m_level, *reader);
    EXPECT_EQ(reader->ReadInt32(), 31337);

    ASSERT_EQ(set.GetTextures().size(), 2u);
    Animation* stand = set.FindAnimation(EntityId(5));
    Animation* walk = set.FindAnimation(EntityId(9));
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(stand->GetName(), "stand");
    EXPECT_EQ(walk->GetName(), "walk");
    // The parameter is stored as the text "2" and converted when asked for as a number.
    EXPECT_EQ(stand->GetParameters().GetInt("speed", 0), 2);
    EXPECT_FLOAT_EQ(stand->GetLength(), 0.3f);
    // The indices are crossed, with the first animation on the second texture, so that a reader
    // ignoring them or reversing the list would be noticed.
    EXPECT_EQ(stand->GetFrame(0).first, set.GetTextures()[1]->GetName());
    EXPECT_EQ(walk->GetFrame(0).first, set.GetTextures()[0]->GetName());
    EXPECT_EQ(stand->GetFrame(0).second[0], 0.25f);
    EXPECT_EQ(set.FindAnimation(EntityId(6)), nullptr);

    // The level runtime owns the animations and finds them by id.
    EXPECT_EQ(m_level.FindAnimation(EntityId(5)), stand);
    EXPECT_EQ(m_level.FindAnimation(EntityId(9)), walk);
}

TEST_F(AnimationSetTest, TheWriterWritesTheHandWrittenBytes)
{
    // Compared as hexadecimal text so that a failure prints legibly. Agreement here lets the tests
    // below use either source of bytes.
    EXPECT_EQ(ToHex(WriterBytes(WriterSet())), ToHex(HandSet()));
}

TEST_F(AnimationSetTest, TexturesShowTheirPixels)
{
    const auto set = Read(HandSet());
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, set->GetTextures()[i]->GetName());
        unsigned char rgba[4] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // The red values 10 and 20 tell the two textures apart and confirm that they keep their
        // order in the file.
        EXPECT_EQ(rgba[0], 10 * (i + 1));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(AnimationSetTest, CountsOfZeroOrLessMeanNone)
{
    // The same value serves as both counts. The sentinel must follow directly, which shows that a
    // negative count neither skips data nor stops the second count from being read.
    for (const std::int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        const auto reader = ReaderOver(Signature + Int32(count) + Int32(count) + Sentinel);
        const AnimationSet set(&m_level, *reader);
        EXPECT_TRUE(set.GetTextures().empty());
        EXPECT_EQ(set.FindAnimation(EntityId()), nullptr);
        EXPECT_EQ(reader->ReadInt32(), 31337);
    }
}

TEST_F(AnimationSetTest, ALaterAnimationWithTheSameIdWins)
{
    // Texture -1 lets the animations do without a texture list. The third one shows that reading
    // goes on normally after a repeated id.
    const auto set = Read(Signature + Int32(0) + Int32(3) + AnimationBytes(4, "first", -1, 0) +
                          AnimationBytes(4, "second", -1, 0) + AnimationBytes(8, "other", -1, 0));
    ASSERT_NE(set->FindAnimation(EntityId(4)), nullptr);
    EXPECT_EQ(set->FindAnimation(EntityId(4))->GetName(), "second");
    EXPECT_EQ(set->FindAnimation(EntityId(8))->GetName(), "other");
}

TEST_F(AnimationSetTest, AnAnimationWithTheNullIdIsFoundUnderIt)
{
    // The set keeps an entry for id 0, unlike an empty set, where the same lookup gives null.
    const auto set = Read(Signature + Int32(0) + Int32(1) + AnimationBytes(0, "anonymous", -1, 0));
    ASSERT_NE(set->FindAnimation(EntityId()), nullptr);
    EXPECT_EQ(set->FindAnimation(EntityId())->GetName(), "anonymous");
    // The runtime does not register it: a null id names nothing there.
    EXPECT_EQ(m_level.FindAnimation(EntityId()), nullptr);
}

TEST_F(AnimationSetTest, AWrongSignatureIsRefused)
{
    // Alters one bit in one byte at a time and leaves the rest of the set valid, so that a
    // comparison covering only part of the signature would let some round through.
    for (std::size_t i = 0; i < Signature.size(); ++i) {
        SCOPED_TRACE(i);
        std::string bytes = HandSet();
        bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
        try {
            Read(bytes);
            // Records the failure without leaving the loop, so the remaining positions are still
            // tried.
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::InvalidDataException& e) {
            EXPECT_STREQ(e.what(), "Supplied file is not an animation set for this platform.");
        }
    }
}

// Every way the data can end early is reported as the end of the file, and
// never as anything else.
TEST_F(AnimationSetTest, EveryTruncatedPrefixEndsTheFile)
{
    // Starts with no bytes at all and stops one short of the full set. Cuts inside the signature
    // are included: a partial signature counts as ended data, not as a wrong one.
    const std::string bytes = HandSet();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        try {
            Read(bytes.substr(0, length));
            ADD_FAILURE() << "a prefix of " << length << " bytes was read";
        } catch (const TorvUtil::UnexpectedEndOfFileException&) {
        } catch (const std::exception& e) {
            // Names the type that was thrown, since the loop has no trace of its own to tell what
            // went wrong.
            ADD_FAILURE() << "a prefix of " << length << " bytes threw " << typeid(e).name() << ": " << e.what();
        }
    }
}

TEST_F(AnimationSetTest, CountsBeyondTheDataEndTheFile)
{
    // One item follows a count of INT32_MAX. The expected exception is that of data running out,
    // so an attempt to reserve room for the whole count must not fail first.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"textures", Signature + Int32(INT32_MAX) + TextureBytes(1)},
        {"animations", Signature + Int32(0) + Int32(INT32_MAX) + AnimationBytes(1, "a", -1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Read(c.bytes), TorvUtil::UnexpectedEndOfFileException);
    }
}

TEST_F(AnimationSetTest, ReadsAWriterMadeFile)
{
    const boost::filesystem::path path = boost::filesystem::path(std::getenv("HOME")) / "Bird.panim";
    WriteAnimationSetFile(path, WriterSet());
    const auto reader = TorvUtil::OpenReader(path);
    const AnimationSet set(&m_level, *reader);
    EXPECT_EQ(set.GetTextures().size(), 2u);
    ASSERT_NE(set.FindAnimation(EntityId(9)), nullptr);
    EXPECT_EQ(set.FindAnimation(EntityId(9))->GetName(), "walk");
    // Nothing may be left over after the last animation.
    EXPECT_THROW(reader->ReadInt32(), TorvUtil::UnexpectedEndOfFileException);
    boost::filesystem::remove(path);
}

// Cut inside the compressed data: a file cut only inside the gzip trailer
// still yields all of its data.
TEST_F(AnimationSetTest, ATruncatedFileEndsTheFile)
{
    const std::string compressed = DataWriter::GzipCompress(WriterBytes(WriterSet()));
    const boost::filesystem::path path = boost::filesystem::path(std::getenv("HOME")) / "Short.panim";
    // A gzip file has a header of at least 10 bytes and a trailer of 8. The lengths thus give an
    // empty file, a bare header, a cut midway and, with 9 bytes missing, the loss of the last
    // compressed byte.
    for (const std::size_t length : {std::size_t{0}, std::size_t{10}, compressed.size() / 2,
                                      compressed.size() - 9}) {
        SCOPED_TRACE(length);
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the reader opens it. Truncating removes the previous round's content.
        std::ofstream(path.string(), std::ios::binary | std::ios::trunc) << compressed.substr(0, length);
        // Stands outside the expectation: opening has to succeed even for an empty file, and the
        // error comes only once the set is read.
        const auto reader = TorvUtil::OpenReader(path);
        EXPECT_THROW(AnimationSet(&m_level, *reader), TorvUtil::UnexpectedEndOfFileException);
    }
    boost::filesystem::remove(path);
}

}  // namespace
