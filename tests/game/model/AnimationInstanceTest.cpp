/*
 * Steps playback clocks over animations built in memory and checks the time, the frame shown and
 * the OpenGL state. Update adds a step to an instance's clock and reports whether it moved;
 * GetTexCoords and BindFrame then pick the frame for that time. Animations are shared and passed
 * in as raw pointers, so they are declared before the instances and outlive them. Only the binding
 * test needs an OpenGL context.
 */
#include "game/model/AnimationInstance.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "game/model/Animation.h"
#include "support/GlTestContext.h"
#include "support/HandBytes.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using App::Animation;
using App::AnimationInstance;

// Goes through the writer and back through the reader, so the animation is built the way stored
// data would be. The reader ends with this function, so the constructor has to take in all it
// needs.
std::unique_ptr<Animation> MakeAnimation(const DataWriter::AnimationRecord& record,
                                         const App::AnimationTextureList& textures = {})
{
    DataWriter::BinaryWriter writer;
    WriteAnimationRecord(writer, record);
    const auto reader = HandBytes::ReaderOver(writer.GetBytes());
    return std::make_unique<Animation>(textures, *reader);
}

// Frames of the given durations, each with its index as its first texture coordinate.
DataWriter::AnimationRecord Record(std::int32_t rate, const std::vector<std::uint32_t>& durations)
{
    DataWriter::AnimationRecord record;
    record.rate = rate;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        DataWriter::FrameRecord frame;
        frame.duration = durations[i];
        // Lets a test tell which frame shows by looking at GetTexCoords()[0].
        frame.texCoords[0] = static_cast<float>(i);
        record.frames.push_back(frame);
    }
    return record;
}

TorvUtil::TimeStep Step(float seconds)
{
    return TorvUtil::TimeStep(seconds, 1, seconds);
}

TEST(AnimationInstance, NeedsAnAnimation)
{
    EXPECT_THROW(AnimationInstance(nullptr), TorvUtil::ArgumentNullException);
}

// An animation of length 1 s (rate 10, durations 2 3 5) stepped repeatedly.
struct ClockCase {
    const char* name;
    float step;
    // The expected clock after each successive step, so the number of entries is also the number
    // of steps.
    std::vector<float> times;
};

TEST(AnimationInstance, TheClockLoopsBySubtractingTheLengthOnce)
{
    const auto animation = MakeAnimation(Record(10, {2, 3, 5}));
    // Steps of 0.4 reach 1.2 on the third, and taking off the length 1 leaves 0.2. Steps of 2.5
    // lose only 1 each time: 2.5 becomes 1.5, then 4.0 becomes 3.0, then 5.5 becomes 4.5.
    const std::vector<ClockCase> cases = {
        {"steps shorter than the animation wrap around", 0.4f, {0.4f, 0.8f, 0.2f, 0.6f, 0.0f}},
        {"a step longer than the animation stays beyond its end", 2.5f, {1.5f, 3.0f, 4.5f}},
        {"a step of exactly the length comes back to 0", 1.0f, {0.0f}},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationInstance instance(animation.get());
        EXPECT_EQ(instance.GetTime(), 0.0f);
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            instance.Update(Step(c.step));
            // 0.4 has no exact binary form, so the sums are compared with a tolerance.
            EXPECT_NEAR(instance.GetTime(), c.times[i], 1e-5f) << "after step " << i + 1;
        }
    }
}

TEST(AnimationInstance, BeyondTheEndTheLastFrameShows)
{
    // The last frame starts at 0.5 s, and the clock stands at 1.5 and then 3.0, both past the
    // length of 1 s.
    const auto animation = MakeAnimation(Record(10, {2, 3, 5}));
    AnimationInstance instance(animation.get());
    instance.Update(Step(2.5f));
    EXPECT_EQ(instance.GetTexCoords()[0], 2.0f);
    instance.Update(Step(2.5f));
    EXPECT_EQ(instance.GetTexCoords()[0], 2.0f);
}

TEST(AnimationInstance, FollowsTheFramesAsTimePasses)
{
    // Eighths of a second add up exactly: frames start at 0, 0.25 and 0.625.
    const auto animation = MakeAnimation(Record(8, {2, 3, 3}));
    AnimationInstance instance(animation.get());
    // Two eighths reach 0.25 and show frame 1, five reach 0.625 and show frame 2, and eight reach
    // the length of 1 s, which wraps to 0 and frame 0.
    const float expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 1};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Checked before the step, so that entry 0 covers an instance that was never updated.
        EXPECT_EQ(instance.GetTexCoords()[0], expected[i]) << "after " << i << " eighths";
        instance.Update(Step(0.125f));
    }
}

TEST(AnimationInstance, ReportsWhetherTheTimeChanged)
{
    const auto playing = MakeAnimation(Record(10, {2, 3, 5}));
    const auto still = MakeAnimation(Record(0, {2, 3}));
    const auto empty = MakeAnimation(Record(10, {}));
    // The durations add up to more than a signed 32-bit sum holds and wrap to -2147483647, which
    // at rate 1 is a negative length.
    const auto negative = MakeAnimation(Record(1, {0x7FFFFFFF, 2}));
    const struct {
        const char* name;
        const Animation* animation;
        // 1e-43f is a subnormal number 71 representable steps above 0, hence within the 100 that
        // count as no change.
        float step;
        bool changed;
        float time;
    } cases[] = {
        {"a playing animation moves on", playing.get(), 1.0f / 60.0f, true, 1.0f / 60.0f},
        {"a zero step changes nothing", playing.get(), 0.0f, false, 0.0f},
        {"a step within 100 ULPs of 0 changes nothing", playing.get(), 1e-43f, false, 0.0f},
        {"a still stays at 0", still.get(), 0.5f, false, 0.0f},
        {"an animation without frames stays at 0", empty.get(), 0.5f, false, 0.0f},
        {"a negative length stays at 0", negative.get(), 0.5f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table holds pointers to const while the constructor wants a mutable one. The
        // animations themselves were not created const, so the cast is well defined.
        AnimationInstance instance(const_cast<Animation*>(c.animation));
        EXPECT_EQ(instance.Update(Step(c.step)), c.changed);
        // Exact comparison works because a single step is added to 0.
        EXPECT_EQ(instance.GetTime(), c.time);
    }
}

TEST(AnimationInstance, InstancesKeepTheirOwnClocks)
{
    const auto animation = MakeAnimation(Record(10, {2, 3, 5}));
    AnimationInstance first(animation.get());
    AnimationInstance second(animation.get());
    // At rate 10 the second frame starts at 0.2 s, so 0.3 s moves this instance to frame 1 while
    // the other stays on frame 0.
    first.Update(Step(0.3f));
    EXPECT_NEAR(first.GetTime(), 0.3f, 1e-6f);
    EXPECT_EQ(second.GetTime(), 0.0f);
    EXPECT_EQ(first.GetTexCoords()[0], 1.0f);
    EXPECT_EQ(second.GetTexCoords()[0], 0.0f);
}

class AnimationInstanceGlTest : public ::testing::Test {
protected:
    // Creating a texture and asking for bindings both need a current context, so it is made active
    // before the first test of the suite.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }
};

TEST_F(AnimationInstanceGlTest, BindFrameSetsTheFramesCoordinatesAndTexture)
{
    DataWriter::BinaryWriter writer;
    WriteTexture(writer, DataWriter::MakeRawTexture(1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, {{7}}));
    const auto textureReader = HandBytes::ReaderOver(writer.GetBytes());
    const App::AnimationTextureList textures = {std::make_shared<TorvRenderer::OpenGLESTexture2D>(*textureReader)};

    DataWriter::AnimationRecord record = Record(10, {1, 1});
    // Index into `textures`. The second frame keeps the record's default, which selects no
    // texture.
    record.frames[0].texture = 0;
    const auto animation = MakeAnimation(record, textures);
    AnimationInstance instance(animation.get());

    // Starting from no binding ensures that the name found below was bound by BindFrame and not
    // left over from creating the texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    instance.BindFrame();
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[0]->GetName());
    void* pointer = nullptr;
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
    // Compares addresses, not values: OpenGL is given the frame's own array. The animation
    // therefore has to stay alive while anything is drawn from that pointer.
    EXPECT_EQ(pointer, animation->GetFrames()[0].texCoords);

    // The second frame has no texture: the binding is cleared.
    instance.Update(Step(0.1f));
    instance.BindFrame();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, animation->GetFrames()[1].texCoords);
}

}  // namespace
