/*
 * Builds animations from hand-made records and checks the fields read, the timing derived from
 * them and the textures shown. Small helpers assemble a record from frames, and Read turns the
 * bytes into an Animation. Frame durations are ticks that, summed and divided by the rate, give
 * the start times by which GetFrameIndex and GetFrame choose. Most tests pass no texture list and
 * need no OpenGL; those in the fixture do.
 */
#include "game/model/Animation.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "support/GlTestContext.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace HandBytes;
using App::Animation;

// The coordinates rise by 1 from the first, so a swapped or skipped one shows. The cast keeps the
// bits of the duration: 0xFFFFFFFF is written as the four bytes of -1.
std::string FrameBytes(std::uint32_t duration, std::int32_t texture, float firstCoordinate = 0.0f)
{
    std::string bytes = Int32(static_cast<std::int32_t>(duration)) + Int32(texture);
    for (int i = 0; i < 8; ++i)
        bytes += Float(firstCoordinate + static_cast<float>(i));
    return bytes;
}

// An animation record without parameters; `frames` holds the count and frames.
std::string RecordBytes(std::int32_t rate, const std::string& frames)
{
    return Int64(77) + Int32(0) + String("walk") + Int32(rate) + frames;
}

// Texture -1 leaves the frames without a texture, so timing can be tested with an empty texture
// list.
std::string FramesOf(const std::vector<std::uint32_t>& durations)
{
    std::string bytes = Int32(static_cast<std::int32_t>(durations.size()));
    for (const std::uint32_t duration : durations)
        bytes += FrameBytes(duration, -1);
    return bytes;
}

// The reader lives only during construction, so the animation has to hold everything it needs
// afterwards.
std::unique_ptr<Animation> Read(const std::string& bytes, const App::AnimationTextureList& textures = {})
{
    const auto reader = ReaderOver(bytes);
    return std::make_unique<Animation>(textures, *reader);
}

const std::string Sentinel = Int32(31337);

TEST(Animation, ReadsEveryFieldInOrder)
{
    // The id has bits set in both halves, which would expose a read of only 32 bits. The second
    // frame takes extreme values for duration and texture.
    const std::string bytes = Int64(0x0000000200000005) + Int32(1) + String("loop") + Int32(0) + String("yes") +
                              String("bird_walk") + Int32(12) + Int32(2) + FrameBytes(3, 0, 0.5f) +
                              FrameBytes(0xFFFFFFFF, -7, 10.0f) + Sentinel;
    const auto reader = ReaderOver(bytes);
    const Animation animation({}, *reader);
    EXPECT_EQ(animation.GetId().GetValue(), 0x0000000200000005u);
    EXPECT_EQ(animation.GetParameters().GetString("loop", ""), "yes");
    EXPECT_EQ(animation.GetName(), "bird_walk");
    EXPECT_EQ(animation.GetRate(), 12);
    ASSERT_EQ(animation.GetFrames().size(), 2u);
    const App::AnimationFrame& first = animation.GetFrames()[0];
    EXPECT_EQ(first.duration, 3u);
    EXPECT_EQ(first.texture, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first.texCoords[i], 0.5f + static_cast<float>(i));
    EXPECT_EQ(animation.GetFrames()[1].duration, 0xFFFFFFFFu);
    // An index that matches no texture is kept as stored; reading does not reject or adjust it.
    EXPECT_EQ(animation.GetFrames()[1].texture, -7);
    EXPECT_EQ(animation.GetFrames()[1].texCoords[7], 17.0f);
    EXPECT_EQ(reader->ReadInt32(), 31337);
}

// Which frame shows at which time, and how long the animation lasts.
struct TimingCase {
    const char* name;
    std::int32_t rate;
    std::vector<std::uint32_t> durations;
    // The tick sum divided by the rate, or 0 when the rate is 0 or less or there are no frames.
    float length;
    // A time and the index of the frame expected at it.
    std::vector<std::pair<float, int>> frameAt;
};

TEST(Animation, FramesStartAtTheirTickSumOverTheRate)
{
    // At rate 10, durations 2 3 5 start at 0, 0.2 and 0.5 s, and the latest start not after the
    // time wins. With 2 0 3 the last two frames both start at 0.2, and the later one shows. In 0 4
    // frame 1 replaces frame 0 even for times before 0.
    const std::vector<TimingCase> cases = {
        {"rate 10, durations 2 3 5", 10, {2, 3, 5}, 1.0f,
         {{0.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.49f, 1}, {0.5f, 2}, {0.99f, 2}, {1.0f, 2}, {7.0f, 2}}},
        {"a time before every start shows the first frame", 10, {2, 3}, 0.5f, {{-0.01f, 0}, {-100.0f, 0}}},
        {"a frame after a zero-duration frame hides it", 10, {2, 0, 3}, 0.5f,
         {{0.0f, 0}, {0.1999f, 0}, {0.2f, 2}, {0.3f, 2}}},
        {"a zero-duration first frame is hidden too", 10, {0, 4}, 0.4f, {{0.0f, 1}, {-1.0f, 1}}},
        {"rate 0 is a still of frame 0", 0, {2, 3, 5}, 0.0f, {{0.0f, 0}, {0.6f, 0}, {5.0f, 0}}},
        {"a negative rate is a still of frame 0", -4, {2, 3}, 0.0f, {{0.0f, 0}, {3.0f, 0}}},
        {"no frames: one empty frame", 10, {}, 0.0f, {{0.0f, 0}, {1.0f, 0}}},
        {"rate 1, whole seconds", 1, {1, 1, 1}, 3.0f, {{0.999f, 0}, {1.0f, 1}, {2.5f, 2}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto animation = Read(RecordBytes(c.rate, FramesOf(c.durations)));
        EXPECT_FLOAT_EQ(animation->GetLength(), c.length);
        for (const auto& [time, frame] : c.frameAt) {
            SCOPED_TRACE(time);
            EXPECT_EQ(animation->GetFrameIndex(time), frame);
        }
    }
}

TEST(Animation, AnEmptyAnimationHasOneBlankFrame)
{
    const auto animation = Read(RecordBytes(10, Int32(0)));
    // A count of 0 still leaves one frame, so a lookup by time has something to return.
    ASSERT_EQ(animation->GetFrames().size(), 1u);
    const App::AnimationFrame& frame = animation->GetFrames()[0];
    EXPECT_EQ(frame.duration, 0u);
    EXPECT_EQ(frame.texture, -1);
    const Animation::FrameView view = animation->GetFrame(0.0f);
    // Texture name 0 is OpenGL's way of saying that none is bound.
    EXPECT_EQ(view.first, 0u);
    // The view points into the frame itself instead of holding a copy. The check is an ASSERT
    // because the loop below reads through the pointer.
    ASSERT_EQ(view.second, frame.texCoords);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(view.second[i], 0.0f);
}

TEST(Animation, TheTickSumWrapsAt32Bits)
{
    // 0x7FFFFFFF + 2 ticks wrap to -0x7FFFFFFF: the second frame starts at
    // 2147483647 s and the length comes out negative.
    const auto animation = Read(RecordBytes(1, FramesOf({0x7FFFFFFF, 2})));
    EXPECT_FLOAT_EQ(animation->GetLength(), -2147483647.0f);
    EXPECT_EQ(animation->GetFrameIndex(0.0f), 0);
    // 2147483647 has no exact float form and rounds to 2147483648, so this is the time at which
    // the second frame starts.
    EXPECT_EQ(animation->GetFrameIndex(2147483648.0f), 1);

    // Durations of 2^32 - 1 count as -1 tick each.
    const auto backwards = Read(RecordBytes(10, FramesOf({0xFFFFFFFF, 0xFFFFFFFF, 5})));
    EXPECT_FLOAT_EQ(backwards->GetLength(), 0.3f);
    EXPECT_EQ(backwards->GetFrameIndex(-0.2f), 2);
    EXPECT_EQ(backwards->GetFrameIndex(-0.1f), 1);
    EXPECT_EQ(backwards->GetFrameIndex(0.0f), 0);
}

TEST(Animation, FrameCountsBeyondTheDataAreRefused)
{
    struct Case {
        const char* name;
        std::string frames;
    };
    // These counts are refused before any frame is read. One frame follows in the data, so a
    // reader that accepted 1048577 would run out of bytes instead.
    const std::vector<Case> invalid = {
        {"above the largest count", Int32(1048577)},
        {"negative", Int32(-1)},
        {"the most negative", Int32(INT32_MIN)},
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.name);
        try {
            Read(RecordBytes(10, c.frames + FrameBytes(1, 0)));
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::UnexpectedEndOfFileException&) {
            // Caught ahead of InvalidDataException so that running out of data cannot pass for a
            // refusal of the count.
            ADD_FAILURE() << "the count was believed";
        } catch (const TorvUtil::InvalidDataException& e) {
            EXPECT_STREQ(e.what(), "InvalidDataException");
        }
    }
    // These counts are within the limit, 1048576 being the largest accepted, so the error comes
    // from the missing bytes. A frame takes 40 bytes: 4 each for duration and texture, and 32 for
    // the coordinates. Cutting at 20 ends it after the third coordinate.
    const std::vector<Case> short_ = {
        {"the largest count over one frame", Int32(1048576) + FrameBytes(1, 0)},
        {"two frames announced, one stored", Int32(2) + FrameBytes(1, 0)},
        {"half a frame", Int32(1) + FrameBytes(1, 0).substr(0, 20)},
        {"no count", ""},
    };
    for (const Case& c : short_) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Read(RecordBytes(10, c.frames)), TorvUtil::UnexpectedEndOfFileException);
    }
}

TEST(Animation, ReadsManyFramesAcrossPieces)
{
    // The durations repeat 1, 2, 3, so a frame lost or read twice shifts the pattern. The frames
    // take 40000 bytes in total.
    std::vector<std::uint32_t> durations(1000);
    for (std::size_t i = 0; i < durations.size(); ++i)
        durations[i] = static_cast<std::uint32_t>(i % 3 + 1);
    const auto reader = ReaderOver(RecordBytes(60, FramesOf(durations)) + Sentinel);
    const Animation animation({}, *reader);
    ASSERT_EQ(animation.GetFrames().size(), 1000u);
    // ASSERT stops at the first mismatch, as one shifted frame would make a great many of the
    // following ones fail too.
    for (std::size_t i = 0; i < durations.size(); ++i)
        ASSERT_EQ(animation.GetFrames()[i].duration, durations[i]) << i;
    EXPECT_EQ(reader->ReadInt32(), 31337);
}

class AnimationTextureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Every call creates a separate texture with a name of its own, which lets a test tell two of
    // them apart although their pixels are equal.
    static std::shared_ptr<TorvRenderer::OpenGLESTexture2D> MakeTexture()
    {
        DataWriter::BinaryWriter writer;
        WriteTexture(writer, DataWriter::MakeRawTexture(1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, {{200}}));
        const auto reader = ReaderOver(writer.GetBytes());
        return std::make_shared<TorvRenderer::OpenGLESTexture2D>(*reader);
    }
};

TEST_F(AnimationTextureTest, FramesShowTheirTextureOrNone)
{
    const App::AnimationTextureList textures = {MakeTexture(), MakeTexture()};
    // One frame per tenth of a second: textures 1, 0, none, one past the
    // end, far past the end.
    const std::string frames = Int32(5) + FrameBytes(1, 1, 10.0f) + FrameBytes(1, 0, 20.0f) +
                               FrameBytes(1, -1, 30.0f) + FrameBytes(1, 2, 40.0f) + FrameBytes(1, 99, 50.0f);
    const auto animation = Read(RecordBytes(10, frames), textures);
    // The times lie in the middle of the frames, away from the boundaries, where rounding could
    // pick the neighbour. With two textures, the indices -1, 2 and 99 give name 0, yet the
    // coordinates are still those of the frame.
    const struct {
        float time;
        GLuint name;
        float firstCoordinate;
    } expected[] = {
        {0.05f, textures[1]->GetName(), 10.0f}, {0.15f, textures[0]->GetName(), 20.0f}, {0.25f, 0u, 30.0f},
        {0.35f, 0u, 40.0f},                     {0.45f, 0u, 50.0f},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.time);
        const Animation::FrameView view = animation->GetFrame(e.time);
        EXPECT_EQ(view.first, e.name);
        EXPECT_EQ(view.second[0], e.firstCoordinate);
        EXPECT_EQ(view.second[7], e.firstCoordinate + 7.0f);
    }
}

TEST_F(AnimationTextureTest, AnAnimationKeepsItsTexturesAlive)
{
    App::AnimationTextureList textures = {MakeTexture()};
    // Observes the texture without keeping it alive.
    const std::weak_ptr<TorvRenderer::OpenGLESTexture2D> watched = textures[0];
    // Taken now because the list is emptied before the name is compared.
    const GLuint name = textures[0]->GetName();
    auto animation = Read(RecordBytes(10, Int32(1) + FrameBytes(1, 0)), textures);
    // Drops the test's own reference, so the texture survives only through the animation.
    textures.clear();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(animation->GetFrame(0.0f).first, name);
    animation.reset();
    // Once the animation is gone, no owner is left, so it shared the texture and did not leak a
    // reference.
    EXPECT_TRUE(watched.expired());
}

}  // namespace
