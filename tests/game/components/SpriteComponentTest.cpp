// The sprite: activation, snapping of its quad, its animation and its render
// node, then drawing through the level camera read back from a real context.
#include "game/components/SpriteComponent.h"

#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/RenderNode.h"
#include "game/components/CameraComponent.h"
#include "game/model/Animation.h"
#include "game/model/AnimationInstance.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/HandBytes.h"
#include "support/LevelCanvas.h"
#include "support/LevelRecords.h"
#include "support/MediaFolder.h"
#include "support/PixelReadback.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <boost/filesystem.hpp>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using App::InstanceEntity;
using App::SpriteComponent;
using TestSupport::Rgba;

// Every layer record here gets this id, or one just above it for a second layer. A sprite finds
// its layer by matching the id, so a value no layer record uses, such as 999, gives a sprite
// without a layer.
constexpr std::uint64_t LayerId = 500;
// A quarter turn in radians, rounded to float. Its cosine is not quite zero, so results that pass
// through it are compared within 1e-5 instead of exactly.
constexpr float HalfPi = 1.5707964f;

// Gives one update of the given length: a single Update(Step(0.25f)) moves a playing animation's
// clock by 0.25 s. Lengths such as 0.5, 0.25 and 0.125 are exact in binary, so their sums carry no
// rounding error.
TorvUtil::TimeStep Step(float seconds)
{
    return TorvUtil::TimeStep(seconds, 1, seconds);
}

// Turns centre and half size into the corner form the record stores: centre (10, 20) with half (4,
// 2) becomes (6, 18) to (14, 22). Component kind 1 is what makes the loaded instance carry a
// sprite.
DataWriter::InstanceRecord SpriteRecord(b2Vec2 centre, b2Vec2 half, std::uint64_t layer = LayerId)
{
    DataWriter::InstanceRecord record;
    record.object.componentKind = 1;
    record.object.rectangle = {centre - half, centre + half};
    record.layerId = layer;
    return record;
}

// A level built piece by piece: one layer, optionally a camera, and sprites
// read from writer-made instance records.
class SpriteComponentTest : public ::testing::Test {
protected:
    // The layer is read before any sprite record, so its id is known to the level when a sprite
    // names it. Loading is left unfinished on purpose: each test calls FinishLoading itself and
    // can look at a sprite before and after activation.
    SpriteComponentTest()
    {
        m_application.Resize(800.0f, 600.0f);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        m_layer = TestSupport::ReadLayer(m_level, layer);
    }

    // Sizes the window first, because the camera's scale comes from the window height. The heights
    // used in these tests fit whole multiples of 320, rounded down: 600 gives 1, 640 gives 2 and
    // 960 gives 3.
    void AddCamera(float windowHeight)
    {
        m_application.Resize(800.0f, windowHeight);
        m_level.CreateCameraComponent(m_level.CreateInstance());
    }

    // Returns the sprite as reading left it. Until FinishLoading runs it is inactive and has no
    // render node.
    SpriteComponent* AddSprite(b2Vec2 centre, b2Vec2 half = {0, 0}, std::uint64_t layer = LayerId)
    {
        return TestSupport::ReadInstance(m_level, SpriteRecord(centre, half, layer))->GetSpriteComponent();
    }

    // Sends the animation through the writer and the level's own reader, so the tests play what
    // loading would produce. A frame lasts its duration divided by the rate, in seconds: duration
    // 10 at rate 10 is 1 s, longer than any clock value checked here, so no expected time depends
    // on looping. The frames name texture -1, since these tests never draw.
    App::AnimationInstance* MakePlayback(std::int32_t rate, std::vector<std::uint32_t> durations)
    {
        DataWriter::AnimationRecord record;
        record.rate = rate;
        for (const std::uint32_t duration : durations)
            record.frames.push_back({duration, -1, {}});
        DataWriter::BinaryWriter writer;
        WriteAnimationRecord(writer, record);
        const auto reader = HandBytes::ReaderOver(writer.GetBytes());
        return m_level.CreateAnimationInstance(m_level.CreateAnimation({}, *reader));
    }

    // Declaration order matters: host and level are built with the address of the application, and
    // the level with that of the host. Destruction runs in reverse, so the level goes while both
    // still exist.
    TorvEngine::Application m_application;
    TestSupport::FakeLevelHost m_host{&m_application};
    App::LevelRuntime m_level{&m_application, &m_host};
    App::LevelLayerEntity* m_layer = nullptr;
};

// Checks the sprite on both sides of FinishLoading, because activation is the step that makes the
// node and puts it into the scene of the instance's layer.
TEST_F(SpriteComponentTest, ActivatesOnlyAfterLoadingWithANodeOnItsLayer)
{
    SpriteComponent* sprite = AddSprite({10, 20}, {4, 2});
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->IsActive());
    EXPECT_EQ(sprite->GetRenderNode(), nullptr);

    m_level.FinishLoading();
    ASSERT_TRUE(sprite->IsActive());
    const TorvRenderer::RenderNode* node = sprite->GetRenderNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetScene(), m_layer->GetRenderScene());
    // The node has the bounds of the instance as its reset left it.
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(6, 18));
    EXPECT_EQ(node->GetBounds().upperBound, b2Vec2(14, 22));
    // No default animation named: an untextured quad.
    EXPECT_EQ(sprite->GetAnimation(), nullptr);
}

// No layer record has id 999, so there is no scene to put a node into. The sprite still activates,
// and the setters called afterwards must cope with the absent node.
TEST_F(SpriteComponentTest, WithoutALayerThereIsNoNode)
{
    SpriteComponent* sprite = AddSprite({10, 20}, {4, 2}, 999);
    m_level.FinishLoading();
    EXPECT_TRUE(sprite->IsActive());
    EXPECT_EQ(sprite->GetRenderNode(), nullptr);
    // Changes of the instance then reach nothing.
    sprite->GetInstance()->SetPosition(1, 2);
    sprite->GetInstance()->SetDepth(4);
}

// Sets everything too early and then finishes loading, to show that nothing is kept for later. An
// early animation is dropped, not queued.
TEST_F(SpriteComponentTest, ChangesBeforeActivationDoNothing)
{
    SpriteComponent* sprite = AddSprite({10, 20}, {4, 2});
    InstanceEntity* instance = sprite->GetInstance();
    // Before its reset and the sprite's activation: nothing to move yet.
    instance->SetPosition(50, 60);
    instance->SetDepth(3);
    instance->SetScale(2, 2);
    sprite->SetAnimation(MakePlayback(10, {1}));
    EXPECT_EQ(sprite->GetAnimation(), nullptr);
    EXPECT_EQ(sprite->GetRenderNode(), nullptr);

    m_level.FinishLoading();
    EXPECT_EQ(sprite->GetAnimation(), nullptr);
    // The depth is the record's own 0 and not the 3 set above: the reset during loading puts the
    // instance back to its data.
    EXPECT_EQ(sprite->GetRenderNode()->GetDepth(), 0);
}

// The changes build on one another. Half size (4, 2) at (100, 200) starts at (96, 198). Scale (2,
// 1) doubles the half width to 8, so the left edge moves to 92. SetSize takes half sizes, so (1,
// 1) under that scale reaches (102, 201), and the quarter turn swaps the extents to 1 across and 2
// up.
TEST_F(SpriteComponentTest, TheNodeFollowsTheInstance)
{
    SpriteComponent* sprite = AddSprite({10, 20}, {4, 2});
    m_level.FinishLoading();
    InstanceEntity* instance = sprite->GetInstance();
    const TorvRenderer::RenderNode* node = sprite->GetRenderNode();

    instance->SetPosition(100, 200);
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(96, 198));
    instance->SetScale(2, 1);
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(92, 198));
    instance->SetSize(1, 1);
    EXPECT_EQ(node->GetBounds().upperBound, b2Vec2(102, 201));
    instance->SetPositionAndRotation(b2Vec2(100, 200), HalfPi);
    EXPECT_NEAR(node->GetBounds().upperBound.x, 101.0f, 1e-5f);
    EXPECT_NEAR(node->GetBounds().upperBound.y, 202.0f, 1e-5f);
    instance->SetDepth(-7);
    EXPECT_EQ(node->GetDepth(), -7);
}

// Where the centre of the quad lands on whole screen pixels.
TEST_F(SpriteComponentTest, TheCentreSnapsToWholeScreenPixels)
{
    // The position is multiplied by the scale, rounded to the nearest whole number with halves
    // away from zero, and divided back: 10.25 at zoom 2 is 20.5, then 21, then 10.5. Likewise 10.2
    // at zoom 3 is 30.6, then 31, then 31/3. A positive position whose fraction is exactly one
    // half is treated apart: 10.5 stays at scale 1 and becomes 11 at zoom 2.
    const struct {
        const char* name;
        float windowHeight; // 0: no camera
        float position;
        float snapped;
    } cases[] = {
        {"without camera a whole position stays", 0, 10.0f, 10.0f},
        {"without camera 10.4 gives 10", 0, 10.4f, 10.0f},
        {"without camera a half position stays", 0, 10.5f, 10.5f},
        {"without camera 10.6 gives 11", 0, 10.6f, 11.0f},
        {"a negative half is not a half: away from zero", 0, -2.5f, -3.0f},
        {"-2.4 gives -2", 0, -2.4f, -2.0f},
        {"at zoom 1 as without camera", 600, 10.4f, 10.0f},
        {"at zoom 2, 10.25 is screen pixel 21", 640, 10.25f, 10.5f},
        {"at zoom 2, a half position moves up by half a unit", 640, 10.5f, 11.0f},
        {"at zoom 2, 10.2 gives 10", 640, 10.2f, 10.0f},
        {"at zoom 2, -1.25 gives -1.5", 640, -1.25f, -1.5f},
        {"at zoom 3, 10.2 is screen pixel 31", 960, 10.2f, 31.0f / 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a level of its own, since a sprite reads the snap scale only once and
        // the cameraless cases must have no camera at all.
        TestSupport::FakeLevelHost host(&m_application);
        App::LevelRuntime level(&m_application, &host);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        TestSupport::ReadLayer(level, layer);
        if (c.windowHeight > 0) {
            m_application.Resize(800.0f, c.windowHeight);
            level.CreateCameraComponent(level.CreateInstance());
        }
        SpriteComponent* sprite =
            TestSupport::ReadInstance(level, SpriteRecord({0, 0}, {0, 0}))->GetSpriteComponent();
        level.FinishLoading();
        // Moved after loading, so the snapped value comes from the current position and not from
        // the one in the record.
        sprite->GetInstance()->SetPosition(c.position, c.position);
        const std::array<b2Vec2, 4> corners = sprite->ComputeCorners();
        // With a half size of zero all four corners fall together on the snapped centre, so the
        // first corner is enough to read it.
        EXPECT_FLOAT_EQ(corners[0].x, c.snapped);
        EXPECT_FLOAT_EQ(corners[0].y, c.snapped);
    }
}

// The camera follows the resize from 2 to 3 while the sprite keeps the 2 it read when it was
// activated. Code that relies on snapping after a resize must reckon with the older scale.
TEST_F(SpriteComponentTest, TheSnapScaleIsTakenOnceFromTheCamera)
{
    AddCamera(640.0f);
    SpriteComponent* sprite = AddSprite({0, 0});
    m_level.FinishLoading();
    EXPECT_EQ(sprite->GetSnapScale(), 2.0f);
    m_application.Resize(800.0f, 960.0f);
    EXPECT_EQ(m_level.GetCamera()->GetScale(), 3.0f);
    EXPECT_EQ(sprite->GetSnapScale(), 2.0f);
}

TEST_F(SpriteComponentTest, CornersFollowRotationHalfSizeAndScale)
{
    SpriteComponent* sprite = AddSprite({10, 20}, {4, 2});
    m_level.FinishLoading();
    InstanceEntity* instance = sprite->GetInstance();
    // Corners come in the order lower left, lower right, upper left, upper right of the unturned
    // quad, and keep that order when turned or mirrored. For the quarter turn the first offset
    // (-4, -2) becomes (2, -4), which puts that corner at (12, 16). A negative x scale exchanges
    // left and right, so the first corner is then at x = 14.
    const struct {
        const char* name;
        float angle;
        b2Vec2 scale;
        std::array<b2Vec2, 4> corners;
    } cases[] = {
        {"upright", 0.0f, {1, 1}, {{{6, 18}, {14, 18}, {6, 22}, {14, 22}}}},
        {"scaled", 0.0f, {0.5f, 3}, {{{8, 14}, {12, 14}, {8, 26}, {12, 26}}}},
        {"a quarter turn spans 2 across and 4 up", HalfPi, {1, 1}, {{{12, 16}, {12, 24}, {8, 16}, {8, 24}}}},
        {"mirrored by a negative scale", 0.0f, {-1, 1}, {{{14, 18}, {6, 18}, {14, 22}, {6, 22}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets angle and scale both, so nothing is carried over from the case before.
        instance->SetPositionAndRotation(b2Vec2(10, 20), c.angle);
        instance->SetScale(c.scale.x, c.scale.y);
        const std::array<b2Vec2, 4> corners = sprite->ComputeCorners();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners[i].x, c.corners[i].x, 1e-5f) << "corner " << i;
            EXPECT_NEAR(corners[i].y, c.corners[i].y, 1e-5f) << "corner " << i;
        }
    }
}

TEST_F(SpriteComponentTest, TheAnimationPlaysWhileTheInstanceIsEnabled)
{
    SpriteComponent* sprite = AddSprite({10, 20}, {4, 2});
    m_level.FinishLoading();
    App::AnimationInstance* playback = MakePlayback(10, {10});
    sprite->SetAnimation(playback);
    EXPECT_EQ(sprite->GetAnimation(), playback);

    m_level.Update(Step(0.25f));
    EXPECT_FLOAT_EQ(playback->GetTime(), 0.25f);

    // Disabling stops the clock without rewinding it: the step taken while disabled is lost, and
    // after enabling the time goes on from 0.25 to 0.5.
    sprite->GetInstance()->SetDisabled(true);
    m_level.Update(Step(0.25f));
    EXPECT_FLOAT_EQ(playback->GetTime(), 0.25f);

    sprite->GetInstance()->SetDisabled(false);
    m_level.Update(Step(0.25f));
    EXPECT_FLOAT_EQ(playback->GetTime(), 0.5f);

    // A disabled layer freezes its instances too.
    DataWriter::LayerRecord disabled;
    disabled.id = 501;
    disabled.disabled = 1;
    TestSupport::ReadLayer(m_level, disabled);
    SpriteComponent* frozen = AddSprite({0, 0}, {1, 1}, 501);
    App::AnimationInstance* frozenPlayback = MakePlayback(10, {10});
    frozen->SetAnimation(frozenPlayback);
    m_level.Update(Step(0.25f));
    EXPECT_EQ(frozenPlayback->GetTime(), 0.0f);
    // The first sprite's clock moves on to 0.75 in the same update, which shows that the level did
    // run it.
    EXPECT_FLOAT_EQ(playback->GetTime(), 0.75f);
}

// Time is held by the animation instance and not by the sprite, and SetAnimation does not rewind.
// The standing one gets 0.25 and, once set again, 0.125, which makes 0.375; the walking one gets
// only the 0.5 between.
TEST_F(SpriteComponentTest, SwitchingAnimationsKeepsEachOnesClock)
{
    SpriteComponent* sprite = AddSprite({10, 20}, {4, 2});
    m_level.FinishLoading();
    App::AnimationInstance* standing = MakePlayback(10, {10});
    App::AnimationInstance* walking = MakePlayback(10, {10});
    sprite->SetAnimation(standing);
    m_level.Update(Step(0.25f));
    sprite->SetAnimation(walking);
    m_level.Update(Step(0.5f));
    sprite->SetAnimation(standing);
    m_level.Update(Step(0.125f));
    EXPECT_FLOAT_EQ(standing->GetTime(), 0.375f);
    EXPECT_FLOAT_EQ(walking->GetTime(), 0.5f);
    sprite->SetAnimation(nullptr);
    EXPECT_EQ(sprite->GetAnimation(), nullptr);
    // An update with no animation set must pass without touching one.
    m_level.Update(Step(0.125f));
}

// Colours of the test textures.
constexpr Rgba Red{255, 0, 0, 255};
constexpr Rgba Green{0, 255, 0, 255};
constexpr Rgba Blue{0, 0, 255, 255};

// All four texels are alike and the filter is nearest, so every sample gives exactly this colour
// and the drawing tests can compare without tolerance.
DataWriter::TextureRecord Solid(const Rgba& colour)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 4; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST);
}

// Two texels wide, red then green, filtered linearly: a texel shows its pure
// colour only on a screen pixel whose centre lies on the texel's centre.
DataWriter::TextureRecord RedGreenLinear()
{
    // Both rows are equal, so vertical filtering cannot change the colour and a wrong shade points
    // to a horizontal offset.
    std::vector<unsigned char> pixels;
    for (int row = 0; row < 2; ++row) {
        pixels.insert(pixels.end(), Red.begin(), Red.end());
        pixels.insert(pixels.end(), Green.begin(), Green.end());
    }
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_LINEAR, GL_LINEAR);
}

// Two texels wide, both red: the left one fully transparent, the right one
// at alpha 128.
DataWriter::TextureRecord RedGlass()
{
    // The clear texel keeps full red in its colour channels. If its alpha were ignored, the pixel
    // would turn red instead of showing what lies behind.
    const Rgba clear{255, 0, 0, 0};
    const Rgba half{255, 0, 0, 128};
    std::vector<unsigned char> pixels;
    for (int row = 0; row < 2; ++row) {
        pixels.insert(pixels.end(), clear.begin(), clear.end());
        pixels.insert(pixels.end(), half.begin(), half.end());
    }
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST);
}

// Animation ids of the test set.
constexpr std::uint64_t RedThenGreen = 77;
// These ids reach the level as decimal text in the defaultAnimation parameter. AddSprite takes 0
// to mean no animation, so none of them may be 0.
constexpr std::uint64_t RedGreen = 78;
constexpr std::uint64_t BlueOnly = 79;
constexpr std::uint64_t Glass = 80;

DataWriter::AnimationSetFile TestSet()
{
    DataWriter::AnimationSetFile set;
    // The frames below name textures by their position in this list, so inserting or reordering an
    // entry changes what every later animation shows.
    set.textures = {Solid(Red), Solid(Green), RedGreenLinear(), Solid(Blue), RedGlass()};
    const std::array<float, 8> whole = DataWriter::RectangleTexCoords(0, 0, 1, 1);
    // At rate 2 a frame of duration 1 lasts 0.5 s, so a single step of 0.5 s takes the sprite from
    // red to green. The other animations have one frame and rate 0, which keeps their picture
    // fixed.
    set.animations.push_back({RedThenGreen, {}, "flash", 2, {{1, 0, whole}, {1, 1, whole}}});
    set.animations.push_back({RedGreen, {}, "stripes", 0, {{1, 2, whole}}});
    set.animations.push_back({BlueOnly, {}, "blue", 0, {{1, 3, whole}}});
    set.animations.push_back({Glass, {}, "glass", 0, {{1, 4, whole}}});
    return set;
}

// A 320 x 320 window, zoom 1, whose lower-left 64 x 64 pixels are the test
// context's framebuffer. The camera stands at (160, 160), so world points
// (0..64, 0..64) are the pixels read back.
class SpriteDrawTest : public ::testing::Test {
protected:
    // At 320 pixels the zoom is 1 and half the window is 160. With the camera at 160 the window's
    // lower-left corner is therefore world 0, and world units and framebuffer pixels have the same
    // numbers.
    static constexpr int Window = 320;
    static constexpr std::uint64_t CameraId = 900;
    static constexpr std::uint64_t FirstSpriteId = 1000;

    // Writes the animation set to disk and fills m_file with the level's size, its layers and the
    // camera. Nothing is loaded yet, so a test can still add or alter records before it calls
    // Load.
    SpriteDrawTest()
    {
        DataWriter::WriteAnimationSetFile(m_media.MakeMediaFolder("Anims") / "Test.panim", TestSet());

        m_application.Resize(Window, Window);
        m_file.level.width = 64;
        m_file.level.height = 64;
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        DataWriter::LayerRecord faint;
        faint.id = LayerId + 1;
        // A second layer at half alpha, listed after the opaque one, so that a test can see layer
        // alpha and the blend state the last layer drawn leaves behind.
        faint.alpha = 0.5f;
        m_file.layers = {layer, faint};
        DataWriter::InstanceRecord camera;
        camera.object.id = CameraId;
        camera.object.componentKind = 4;
        // The centre of this rectangle, (160, 160), is where the camera starts.
        camera.object.rectangle = {{150, 150}, {170, 170}};
        camera.layerId = LayerId;
        m_file.instances.push_back(camera);
    }

    // A sprite of the test set's animation (0: none), found again by Sprite(n)
    // for the n-th sprite added.
    void AddSprite(b2Vec2 centre, b2Vec2 half, std::uint64_t animation, std::int32_t depth = 0,
                   std::uint64_t layer = LayerId)
    {
        // Only adds a record to m_file, so it has an effect when called before Load. Ids count up
        // from FirstSpriteId in the order of the calls, which is what lets Sprite(n) find the
        // instance again.
        DataWriter::InstanceRecord record = SpriteRecord(centre, half, layer);
        record.object.id = FirstSpriteId + m_spriteCount++;
        record.object.animationSet = "Test.panim";
        record.object.depth = depth;
        if (animation != 0)
            record.object.parameters.push_back({"defaultAnimation", std::to_string(animation)});
        m_file.instances.push_back(record);
    }

    // Reads the level from its writer-made file.
    void Load()
    {
        const boost::filesystem::path path = m_media.GetPath() / "Test.plevel";
        DataWriter::WriteLevelFile(path, m_file);
        const auto reader = TorvUtil::OpenReader(path);
        // This constructor does the whole load from the reader: no drawing test calls
        // FinishLoading, and sprites are active when it returns.
        m_level = std::make_unique<App::LevelRuntime>(&m_application, &m_host, *reader);
        // A failed assertion leaves only Load and not the calling test. It also needs a function
        // returning void, so it could not stand in the fixture's constructor.
        ASSERT_NE(m_level->GetCamera(), nullptr);
    }

    // Counts from 0 in the order of AddSprite. The lookup result is used unchecked, so the sprite
    // must have been added before Load and Load must have run.
    SpriteComponent* Sprite(int index)
    {
        return m_level->FindInstance(App::EntityId(FirstSpriteId + index))->GetSpriteComponent();
    }

    // Gives the camera's instance and not its component: the tests move the view by moving the
    // instance.
    InstanceEntity* Camera() { return m_level->FindInstance(App::EntityId(CameraId)); }

    // Clears to black and lets the level draw.
    void Draw() { m_canvas.Draw(*m_level, Window); }

    TestSupport::MediaFolder m_media{"sprite-draw"};
    TorvEngine::Application m_application;
    TestSupport::FakeLevelHost m_host{&m_application};
    TestSupport::LevelCanvas m_canvas;
    DataWriter::LevelFile m_file;
    // Empty until Load. Declared after the folder, the application, the host and the canvas, it is
    // destroyed before any of them.
    std::unique_ptr<App::LevelRuntime> m_level;
    int m_spriteCount = 0;
};

constexpr Rgba Black{0, 0, 0, 255};
constexpr Rgba White{255, 255, 255, 255};

// Demands an exact match in every channel. It suits solid textures with nearest filtering; blended
// or linearly filtered pixels need EXPECT_PIXEL_NEAR with a tolerance.
#define EXPECT_PIXEL(x, y, colour) EXPECT_PIXEL_NEAR(x, y, colour, 0)

TEST_F(SpriteDrawTest, AnAnimatedSpriteShowsItsFramesThroughTheCamera)
{
    AddSprite({20, 20}, {4, 4}, RedThenGreen);
    Load();
    Draw();
    // The quad covers world (16..24) on both axes: pixels 16 to 23.
    EXPECT_PIXEL(16, 16, Red);
    EXPECT_PIXEL(23, 23, Red);
    EXPECT_PIXEL(15, 20, Black);
    EXPECT_PIXEL(24, 20, Black);
    EXPECT_PIXEL(20, 15, Black);
    EXPECT_PIXEL(20, 24, Black);

    // Half a second at rate 2 is one tick, the whole length of the red frame.
    m_level->Update(Step(0.5f));
    Draw();
    EXPECT_PIXEL(20, 20, Green);

    // The camera moving left shows the sprite further right.
    Camera()->SetPosition(150, 160);
    Draw();
    // The camera went 10 units left, so the columns 16 to 23 become 26 to 33. The pixels just
    // outside, 25 and 34, must be black.
    EXPECT_PIXEL(26, 20, Green);
    EXPECT_PIXEL(33, 20, Green);
    EXPECT_PIXEL(25, 20, Black);
    EXPECT_PIXEL(34, 20, Black);
}

// Linear filtering shows a texel's pure colour only where a pixel centre lies
// on the texel's centre, so these pixels show whether the quad and the view
// were both snapped to whole pixels.
TEST_F(SpriteDrawTest, QuadAndViewSnapToWholePixels)
{
    // Every case rounds to the same sprite centre (10, 30) and camera (160, 160), so one set of
    // expected pixels serves all. In the last case the two offsets point opposite ways, which
    // snapping only their difference would get wrong.
    const struct {
        const char* name;
        b2Vec2 sprite;
        b2Vec2 camera;
    } cases[] = {
        {"whole positions", {10, 30}, {160, 160}},
        {"the sprite between pixels", {10.4f, 30.3f}, {160, 160}},
        {"the sprite just below the next pixel", {9.6f, 29.7f}, {160, 160}},
        {"the camera between pixels", {10, 30}, {160.3f, 159.6f}},
        {"both between pixels", {10.3f, 29.8f}, {159.7f, 160.4f}},
    };
    // Half size 1 gives a quad of 2 by 2 pixels for a texture of 2 by 2 texels, one texel to a
    // pixel.
    AddSprite({10, 30}, {1, 1}, RedGreen);
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite(0)->GetInstance()->SetPosition(c.sprite);
        Camera()->SetPosition(c.camera);
        Draw();
        for (const int y : {29, 30}) {
            // The tolerance of 4 allows for filter rounding only. A quad left at 10.4 would start
            // at 9.4, and the centre of pixel 10 would lie 1.1 texels in, 0.4 short of green's
            // centre at 1.5. That mixes in about 0.4 of red, roughly 102.
            EXPECT_PIXEL_NEAR(9, y, Red, 4);
            EXPECT_PIXEL_NEAR(10, y, Green, 4);
        }
        EXPECT_PIXEL(8, 30, Black);
        EXPECT_PIXEL(11, 30, Black);
    }
}

TEST_F(SpriteDrawTest, WithoutAnimationAWhiteQuadAtTheLayersAlpha)
{
    AddSprite({10, 10}, {2, 2}, 0);
    AddSprite({30, 10}, {2, 2}, 0, 0, LayerId + 1);
    Load();
    Draw();
    EXPECT_PIXEL(10, 10, White);
    // White at alpha 0.5 over black is 127.5, which may be stored as 127 or 128.
    EXPECT_PIXEL_NEAR(30, 10, (Rgba{128, 128, 128, 255}), 2);
    // The opaque quad was drawn first, the faint one last: blending is left on.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Alone, the opaque one draws without blending.
    Sprite(1)->GetInstance()->SetVisible(false);
    Draw();
    // The earlier draw left blending on, so finding it off means that this draw switched it off.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_PIXEL(30, 10, Black);
}

// An animated sprite blends its frame over what lies behind it with source
// alpha over one minus source alpha, on an opaque layer too and whatever
// blend function an earlier draw left: a clear texel shows the blue sprite
// behind, a texel at alpha 128 mixes red and blue half and half.
TEST_F(SpriteDrawTest, AFramesTranslucentTexelsShowWhatLiesBehind)
{
    const struct {
        const char* name;
        GLenum source;
        GLenum destination;
    } cases[] = {
        {"after a draw that left additive blending", GL_ONE, GL_ONE},
        {"after a draw that left the source alone", GL_ONE, GL_ZERO},
        // Last, so that no other blend function outlives the test.
        {"after a draw that left the usual blend function", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    };
    AddSprite({20, 20}, {4, 4}, BlueOnly, 0);
    AddSprite({20, 20}, {4, 4}, Glass, 1);
    Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands in for the state an earlier draw left. If the sprite kept it, additive blending
        // would show (255, 0, 255) over the clear texel, and taking the source alone would show
        // plain red there.
        glBlendFunc(c.source, c.destination);
        Draw();
        // The left half (16..19) shows the clear texel, the right half the
        // translucent one: 255 x 128/255 red over 255 x 127/255 blue.
        EXPECT_PIXEL(17, 20, Blue);
        EXPECT_PIXEL_NEAR(21, 20, (Rgba{128, 0, 127, 255}), 2);
        EXPECT_PIXEL(15, 20, Black);
    }
}

TEST_F(SpriteDrawTest, ADisabledSpriteKeepsDrawingItsCurrentFrame)
{
    AddSprite({20, 20}, {4, 4}, RedThenGreen);
    Load();
    Sprite(0)->GetInstance()->SetDisabled(true);
    m_level->Update(Step(0.5f));
    Draw();
    EXPECT_PIXEL(20, 20, Red);
    Sprite(0)->GetInstance()->SetDisabled(false);
    // Only this step counts, which brings the clock to 0.5 s and the green frame. Had the first
    // step counted too, the clock would stand at 1 s, past the end of both frames.
    m_level->Update(Step(0.5f));
    Draw();
    EXPECT_PIXEL(20, 20, Green);
}

TEST_F(SpriteDrawTest, AnInvisibleSpriteDrawsNothingAndReappearsWhereItIsThen)
{
    AddSprite({20, 20}, {4, 4}, RedThenGreen);
    Load();
    InstanceEntity* instance = Sprite(0)->GetInstance();
    Draw();
    EXPECT_PIXEL(20, 20, Red);
    instance->SetVisible(false);
    Draw();
    EXPECT_PIXEL(20, 20, Black);
    // Moved while hidden: the node must take the new place although nothing is drawn, or the
    // sprite would reappear at (20, 20).
    instance->SetPosition(40, 44);
    Draw();
    EXPECT_PIXEL(40, 44, Black);
    instance->SetVisible(true);
    Draw();
    EXPECT_PIXEL(20, 20, Black);
    EXPECT_PIXEL(40, 44, Red);
}

TEST_F(SpriteDrawTest, SettingNoAnimationLeavesAnUntexturedQuad)
{
    AddSprite({20, 20}, {4, 4}, RedThenGreen);
    Load();
    // Makes sure the named animation was really loaded, so that the white below comes from taking
    // it away.
    ASSERT_NE(Sprite(0)->GetAnimation(), nullptr);
    Sprite(0)->SetAnimation(nullptr);
    Draw();
    EXPECT_PIXEL(20, 20, White);
}

TEST_F(SpriteDrawTest, AQuarterTurnSwapsTheExtents)
{
    AddSprite({40, 40}, {4, 2}, BlueOnly);
    // The record holds degrees, whereas SetPositionAndRotation takes radians. The half sizes (4,
    // 2) turn into 2 across and 4 up around (40, 40).
    m_file.instances.back().object.angleDegrees = 90.0f;
    Load();
    Draw();
    // 4 pixels wide (38..41) and 8 high (36..43).
    EXPECT_PIXEL(38, 36, Blue);
    EXPECT_PIXEL(41, 43, Blue);
    EXPECT_PIXEL(37, 40, Black);
    EXPECT_PIXEL(42, 40, Black);
    EXPECT_PIXEL(40, 35, Black);
    EXPECT_PIXEL(40, 44, Black);
}

TEST_F(SpriteDrawTest, AHigherDepthIsDrawnInFront)
{
    AddSprite({20, 20}, {4, 4}, RedThenGreen, 0);
    AddSprite({20, 20}, {4, 4}, BlueOnly, 1);
    Load();
    Draw();
    EXPECT_PIXEL(20, 20, Blue);
    // Both sprites cover the same pixels, so only depth decides which is seen. Raising the first
    // from 0 to 2 passes the other's 1 and must reorder nodes that were already drawn.
    Sprite(0)->GetInstance()->SetDepth(2);
    Draw();
    EXPECT_PIXEL(20, 20, Red);
}

TEST_F(SpriteDrawTest, AMovedSpriteIsDrawnWhereItIsNow)
{
    AddSprite({20, 20}, {4, 4}, RedThenGreen);
    Load();
    InstanceEntity* instance = Sprite(0)->GetInstance();
    // Each change on top of the ones before: a square of half size 4, then a
    // diamond once turned by 45 degrees.
    const struct {
        const char* name;
        void (*change)(InstanceEntity&);
        b2Vec2 inside;
        b2Vec2 outside;
    } cases[] = {
        {"moved", [](InstanceEntity& i) { i.SetPosition(40, 44); }, {43, 47}, {20, 20}},
        {"turned", [](InstanceEntity& i) { i.SetPositionAndRotation(b2Vec2(40, 44), 0.7853982f); }, {40, 48},
         {43, 47}},
        {"resized", [](InstanceEntity& i) { i.SetSize(8, 8); }, {48, 44}, {40, 56}},
        {"rescaled", [](InstanceEntity& i) { i.SetScale(0.25f, 0.25f); }, {40, 44}, {40, 48}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws once before the change too, so anything kept from an earlier draw has to be
        // brought up to date by the change.
        Draw();
        c.change(*instance);
        Draw();
        EXPECT_PIXEL(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y), Red);
        EXPECT_PIXEL(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y), Black);
    }
}

// The sprite starts near x = -200 while the view begins at 0, so a node whose bounds did not
// follow the move would stay out of sight.
TEST_F(SpriteDrawTest, ASpriteMovedIntoViewIsDrawnThere)
{
    // Far outside the view at first, so only a moved node can be found.
    AddSprite({-200, 20}, {4, 4}, RedThenGreen);
    Load();
    Draw();
    EXPECT_PIXEL(20, 20, Black);
    Sprite(0)->GetInstance()->SetPosition(20, 20);
    Draw();
    EXPECT_PIXEL(20, 20, Red);
}

}  // namespace
