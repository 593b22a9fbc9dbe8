// The camera's zoom, its view of each layer, its mapping onto the window and
// the matrices it sets while a layer is drawn.
#include "game/components/CameraComponent.h"

#include "engine/core/Application.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/GlTestContext.h"
#include "support/LevelRecords.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using App::CameraComponent;

// The application, host and level are chained by pointers, so their declaration order is also the
// order they need. Every test starts from the 800 x 600 window set in the constructor and makes
// its own camera when it is ready, often after another resize.
class CameraComponentTest : public ::testing::Test {
protected:
    CameraComponentTest() { m_application.Resize(800.0f, 600.0f); }

    // The camera is attached to m_instance, so tests move the view by moving that instance.
    CameraComponent* MakeCamera()
    {
        return m_level.CreateCameraComponent(m_instance);
    }

    // Reads a level record into the runtime. It may be called again within a test to replace the
    // size, which the test of levels without size relies on.
    void SetLevelSize(float width, float height)
    {
        DataWriter::LevelRecord record;
        record.width = width;
        record.height = height;
        TestSupport::ReadLevelEntity(m_level, record);
    }

    // Makes a new layer in the level on each call. A size of 0 on an axis leaves that axis to the
    // parallax, and viewSize counts only when usesViewSize is set.
    App::LevelLayerEntity* MakeLayer(b2Vec2 parallax, b2Vec2 size, b2Vec2 viewSize, bool usesViewSize)
    {
        DataWriter::LayerRecord record;
        record.parallax = parallax;
        record.size = size;
        record.viewSize = viewSize;
        record.usesViewSize = usesViewSize ? 1 : 0;
        return TestSupport::ReadLayer(m_level, record);
    }

    TorvEngine::Application m_application;
    TestSupport::FakeLevelHost m_host{&m_application};
    App::LevelRuntime m_level{&m_application, &m_host};
    App::InstanceEntity* m_instance = m_level.CreateInstance();
};

// From 320 pixels up the scale is the height divided by 320, rounded down: 1080 / 320 is 3.375, so
// the scale is 3 and 1080 / 3 = 360 units are visible. Below 320 it is the plain quotient, 240 /
// 320 = 0.75, which keeps 320 units visible.
TEST_F(CameraComponentTest, ZoomsByWholeNumbersFrom320PixelsUp)
{
    CameraComponent* camera = MakeCamera();
    // The pairs 319 and 320, and 639 and 640, sit on either side of a step, where a wrong rounding
    // would show first.
    const struct {
        float height;
        float scale;
        float visibleHeight;
    } cases[] = {
        {240, 0.75f, 320},  {319, 0.996875f, 320}, {320, 1, 320},  {600, 1, 600},  {639, 1, 639},
        {640, 2, 320},      {768, 2, 384},         {1024, 3, 341.33334f}, {1080, 3, 360}, {1440, 4, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // The width stays at 1000 in every row, so the scale is seen to come from the height
        // alone. The half view is then 500 divided by that scale.
        camera->OnResized({1000.0f, c.height});
        EXPECT_FLOAT_EQ(camera->GetScale(), c.scale);
        EXPECT_FLOAT_EQ(camera->GetInverseScale(), 1.0f / c.scale);
        EXPECT_FLOAT_EQ(2.0f * camera->GetViewHalfSize().y, c.visibleHeight);
        EXPECT_FLOAT_EQ(camera->GetViewHalfSize().x, 500.0f / c.scale);
    }
}

TEST_F(CameraComponentTest, TakesTheWindowSizeAndFollowsItsResizes)
{
    m_application.Resize(1024.0f, 640.0f);
    // Created after the resize, so the camera has to ask the application for the current size: 640
    // / 320 gives 2, and half of 1024 x 640 at that scale is 256 x 160.
    CameraComponent* camera = MakeCamera();
    EXPECT_EQ(camera->GetScale(), 2.0f);
    EXPECT_EQ(camera->GetViewHalfSize(), b2Vec2(256.0f, 160.0f));

    // OnResized is not called by the test here, so the new size can only arrive through the
    // application. 480 / 320 is 1.5, rounded down to 1.
    m_application.Resize(640.0f, 480.0f);
    EXPECT_EQ(camera->GetScale(), 1.0f);
    EXPECT_EQ(camera->GetViewHalfSize(), b2Vec2(320.0f, 240.0f));
    EXPECT_EQ(camera->GetScreenSize(), TorvEngine::ScreenSize(640.0f, 480.0f));
}

TEST_F(CameraComponentTest, AWindowWithoutAreaLeavesTheMappingAsItWas)
{
    CameraComponent* camera = MakeCamera();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad axis is enough to refuse a size, so zero, negative and NaN values are each paired
    // with a good one. NaN needs care because every ordered comparison with it is false, so a test
    // for "not above zero" differs from one for "zero or less".
    for (const TorvEngine::ScreenSize& size :
         {TorvEngine::ScreenSize{0, 0}, {800, 0}, {0, 600}, {-800, 600}, {800, -1}, {nan, 600}, {800, nan}}) {
        SCOPED_TRACE(testing::Message() << size.first << " x " << size.second);
        camera->OnResized(size);
        // The expected values are those of the fixture's 800 x 600 window, and since the camera is
        // reused, no earlier bad size may leave a trace either.
        EXPECT_EQ(camera->GetScale(), 1.0f);
        EXPECT_EQ(camera->GetViewHalfSize(), b2Vec2(400.0f, 300.0f));
        EXPECT_EQ(camera->GetScreenSize(), TorvEngine::ScreenSize(800.0f, 600.0f));
    }
}

// The world point in the middle of a 640 x 640 window (zoom 2: the camera
// shows 320 x 320 world units, half view 160 x 160) for a layer, in a level
// of 2000 x 1000.
TEST_F(CameraComponentTest, EachLayerIsCentredByItsParallaxOrItsOwnSize)
{
    m_application.Resize(640.0f, 640.0f);
    SetLevelSize(2000.0f, 1000.0f);
    CameraComponent* camera = MakeCamera();
    // On an axis without size the centre is pin + parallax * (camera - pin), where the pin is the
    // half view or half the layer's own view size: 160 + 0.5 * (100 - 160) = 130. On a sized axis
    // the camera's place in the level, held to 0..1, picks a place in the layer: 500 / 2000 = 0.25
    // gives 160 + 0.25 * (1000 - 320) = 330. Each axis chooses its rule separately, so the rows
    // with size {1000, 0} still follow the camera in y.
    const struct {
        const char* name;
        b2Vec2 camera;
        b2Vec2 parallax, size, viewSize;
        bool usesViewSize;
        b2Vec2 centre;
    } cases[] = {
        {"parallax 1 follows the camera", {100, 50}, {1, 1}, {0, 0}, {0, 0}, false, {100, 50}},
        {"parallax 0 is pinned at the half view", {100, 50}, {0, 0}, {0, 0}, {0, 0}, false, {160, 160}},
        {"parallax 0 is pinned wherever the camera is", {-700, 3000}, {0, 0}, {0, 0}, {0, 0}, false, {160, 160}},
        {"parallax blends per axis", {100, 50}, {0.5f, 0.25f}, {0, 0}, {0, 0}, false, {130, 132.5f}},
        {"a layer's own view size pins it at its half", {100, 50}, {0, 0}, {0, 0}, {400, 200}, true, {200, 100}},
        {"an unused view size changes nothing", {100, 50}, {0, 0}, {0, 0}, {400, 200}, false, {160, 160}},
        {"a view size blends with the camera", {100, 50}, {0.5f, 0.5f}, {0, 0}, {400, 200}, true, {150, 75}},
        {"a sized layer at the level's middle", {1000, 50}, {0, 1}, {1000, 0}, {0, 0}, false, {500, 50}},
        {"a sized layer at the level's left end", {0, 50}, {0, 1}, {1000, 0}, {0, 0}, false, {160, 50}},
        {"a sized layer at the level's right end", {2000, 50}, {0, 1}, {1000, 0}, {0, 0}, false, {840, 50}},
        {"a sized layer beyond the right end", {2600, 50}, {0, 1}, {1000, 0}, {0, 0}, false, {840, 50}},
        {"a sized layer beyond the left end", {-50, 50}, {0, 1}, {1000, 0}, {0, 0}, false, {160, 50}},
        {"a sized layer ignores its own view size", {500, 250}, {0, 0}, {1000, 600}, {100, 100}, true, {330, 230}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_instance->SetPosition(c.camera);
        const App::LevelLayerEntity* layer = MakeLayer(c.parallax, c.size, c.viewSize, c.usesViewSize);
        const b2Vec2 centre = camera->GetViewCentre(layer);
        EXPECT_FLOAT_EQ(centre.x, c.centre.x);
        EXPECT_FLOAT_EQ(centre.y, c.centre.y);
        const b2AABB rect = camera->GetViewRect(layer);
        // The rectangle is the centre plus and minus the half view of 160, whatever the layer's
        // size or parallax.
        EXPECT_EQ(rect.lowerBound, c.centre - b2Vec2(160, 160));
        EXPECT_EQ(rect.upperBound, c.centre + b2Vec2(160, 160));
        // Without a layer the camera's own position is in the middle.
        EXPECT_EQ(camera->GetViewCentre(nullptr), c.camera);
    }
}

// A sized layer is placed by camera position over level size, which has no meaning for a size of 0
// and turns round for a negative one. The centre is then the half view, 160, for every camera
// position.
TEST_F(CameraComponentTest, ALevelWithoutSizeLeavesASizedLayerAtItsLowEdge)
{
    m_application.Resize(640.0f, 640.0f);
    CameraComponent* camera = MakeCamera();
    for (const b2Vec2 levelSize : {b2Vec2(0, 0), b2Vec2(-10, -10)}) {
        SetLevelSize(levelSize.x, levelSize.y);
        for (const float position : {-100.0f, 0.0f, 500.0f}) {
            SCOPED_TRACE(testing::Message() << levelSize.x << " at " << position);
            m_instance->SetPosition(position, position);
            const App::LevelLayerEntity* layer = MakeLayer({0, 0}, {1000, 800}, {0, 0}, false);
            EXPECT_EQ(camera->GetViewCentre(layer), b2Vec2(160, 160));
        }
    }
}

// An 800 x 640 window (zoom 2, half view 200 x 160) with the camera at (100, 50).
TEST_F(CameraComponentTest, MapsWorldPointsOntoWindowPixels)
{
    m_application.Resize(800.0f, 640.0f);
    CameraComponent* camera = MakeCamera();
    m_instance->SetPosition(100.0f, 50.0f);
    // With parallax 0 and no size, this layer's centre stays at the half view, (200, 160),
    // wherever the camera goes.
    const App::LevelLayerEntity* pinned = MakeLayer({0, 0}, {0, 0}, {0, 0}, false);
    // A point maps to (world - view centre) * zoom + half the window. For {150, 40} that is (150 -
    // 100) * 2 + 400 = 500 and (40 - 50) * 2 + 320 = 300. Nothing is clamped, so points outside
    // the view give negative or oversized pixels.
    const struct {
        const char* name;
        b2Vec2 world;
        const App::LevelLayerEntity* layer;
        b2Vec2 screen;
    } cases[] = {
        {"the view centre is the window's middle", {100, 50}, nullptr, {400, 320}},
        {"the view's lower corner is the window's origin", {-100, -110}, nullptr, {0, 0}},
        {"the view's upper corner is the window's far corner", {300, 210}, nullptr, {800, 640}},
        {"a world unit is two pixels", {150, 40}, nullptr, {500, 300}},
        {"points outside the view map outside the window", {400, -200}, nullptr, {1000, -180}},
        {"a pinned layer's centre is the window's middle", {200, 160}, pinned, {400, 320}},
        {"a pinned layer ignores the camera", {0, 0}, pinned, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const b2Vec2 screen = camera->WorldToScreen(c.world, c.layer);
        EXPECT_FLOAT_EQ(screen.x, c.screen.x);
        EXPECT_FLOAT_EQ(screen.y, c.screen.y);
    }
}

class CameraComponentGlTest : public CameraComponentTest {
protected:
    // GoogleTest runs this once before the first test of the suite, so a context is current before
    // any GL call is made.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // OpenGL returns matrices column by column, so entries 0, 5 and 10 are the scales and 12 and
    // 13 the x and y translation.
    static std::array<float, 16> Matrix(GLenum which)
    {
        std::array<float, 16> m{};
        glGetFloatv(which, m.data());
        return m;
    }

    static int Depth(GLenum which)
    {
        GLint depth = 0;
        glGetIntegerv(which, &depth);
        return depth;
    }
};

TEST_F(CameraComponentGlTest, BeginRenderSetsUpTheLayerAndEndRenderRestoresBothStacks)
{
    m_application.Resize(800.0f, 640.0f);
    CameraComponent* camera = MakeCamera();
    // The centre snaps to whole pixels: 100.3 is 200.6 pixels, snapped to 201; 50.2 to 100.
    m_instance->SetPosition(100.3f, 50.2f);
    // Parallax 1 makes the view centre equal the camera's position, so only the snapping can move
    // it.
    const App::LevelLayerEntity* follows = MakeLayer({1, 1}, {0, 0}, {0, 0}, false);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Leaves a recognisable matrix on the stack. If EndRender merely loaded an identity, the
    // comparison with modelViewBefore would fail.
    glTranslatef(3.0f, 4.0f, 0.0f);
    const int projectionDepth = Depth(GL_PROJECTION_STACK_DEPTH);
    const int modelViewDepth = Depth(GL_MODELVIEW_STACK_DEPTH);
    const std::array<float, 16> modelViewBefore = Matrix(GL_MODELVIEW_MATRIX);

    camera->BeginRender(nullptr, follows);
    const std::array<float, 16> projection = Matrix(GL_PROJECTION_MATRIX);
    // glOrtho(-200, 200, -160, 160, -100, 100).
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 400.0f);
    // The projection spans the visible world units, 640 / 2 = 320 high, so the zoom is part of
    // this matrix and not of the model view.
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 320.0f);
    EXPECT_FLOAT_EQ(projection[10], -2.0f / 200.0f);
    EXPECT_FLOAT_EQ(projection[12], 0.0f);
    EXPECT_FLOAT_EQ(projection[13], 0.0f);
    const std::array<float, 16> modelView = Matrix(GL_MODELVIEW_MATRIX);
    EXPECT_FLOAT_EQ(modelView[0], 1.0f);
    // 201 pixels at zoom 2 are 100.5 units, negated because the world moves against the camera.
    // The translation of 3 set before must not add in, so BeginRender has to start from a fresh
    // matrix.
    EXPECT_FLOAT_EQ(modelView[12], -100.5f);
    EXPECT_FLOAT_EQ(modelView[13], -50.0f);
    // Exactly one push on each stack. EndRender pops the same number, or the stacks would drift
    // with every layer drawn.
    EXPECT_EQ(Depth(GL_PROJECTION_STACK_DEPTH), projectionDepth + 1);
    EXPECT_EQ(Depth(GL_MODELVIEW_STACK_DEPTH), modelViewDepth + 1);
    camera->EndRender(nullptr);

    EXPECT_EQ(Depth(GL_PROJECTION_STACK_DEPTH), projectionDepth);
    EXPECT_EQ(Depth(GL_MODELVIEW_STACK_DEPTH), modelViewDepth);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelViewBefore);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // The matrix mode is global GL state. EndRender has to leave it on the model view, or later
    // matrix calls would change the projection.
    EXPECT_EQ(mode, GL_MODELVIEW);

    // Halves round away from zero: -7.25 is -14.5 pixels, snapped to -15.
    m_instance->SetPosition(-7.25f, 0.0f);
    camera->BeginRender(nullptr, follows);
    // 15 pixels at zoom 2 are 7.5 units. Rounding the half upwards instead would give -14 pixels
    // and a translation of 7.
    EXPECT_FLOAT_EQ(Matrix(GL_MODELVIEW_MATRIX)[12], 7.5f);
    camera->EndRender(nullptr);
    // Clears the translation made at the start, since the GL context outlives this test.
    glLoadIdentity();
}

}  // namespace
