// The level as a task: its update and the drawing of its layers through the
// level camera, clipped to the level's rectangle on the screen.
#include "game/runtime/LevelRuntime.h"

#include "engine/core/Application.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/IRenderNodeDelegate.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/Renderer.h"
#include "game/components/CameraComponent.h"
#include "game/model/LevelLayerEntity.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"

#include "support/FakeLevelHost.h"
#include "support/GlTestContext.h"
#include "support/LevelRecords.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scissor switches that reach OpenGL, in order, while they still take
// effect. One recorder at a time.
std::vector<std::string>* g_scissorCalls = nullptr;

void GLAPIENTRY RecordEnable(GLenum cap)
{
    if (cap == GL_SCISSOR_TEST && g_scissorCalls != nullptr) {
        g_scissorCalls->push_back("on");
    }
    // Every switch is passed on to OpenGL, the scissor test included, because LayerProbe asks the
    // context itself whether scissoring is on.
    glEnable(cap);
}

void GLAPIENTRY RecordDisable(GLenum cap)
{
    if (cap == GL_SCISSOR_TEST && g_scissorCalls != nullptr) {
        g_scissorCalls->push_back("off");
    }
    glDisable(cap);
}

TorvRenderer::GLFunctions RecordingFunctions()
{
    // Starts from the system's table so that just the two switches are replaced. OpenGL calls made
    // directly, such as the glDisable in SetUp, bypass the recorders.
    TorvRenderer::GLFunctions functions = TorvRenderer::GLFunctions::System();
    functions.Enable = RecordEnable;
    functions.Disable = RecordDisable;
    return functions;
}

// Draws nothing; notes that its layer was drawn, and whether scissoring was
// on at that moment.
class LayerProbe : public TorvRenderer::IRenderNodeDelegate {
public:
    // The node joins the render scene of the layer with a box a million units out in each
    // direction, so that it overlaps any view these tests use.
    LayerProbe(App::LevelLayerEntity* layer, std::string name, std::vector<std::string>& drawn)
        : m_node(layer->GetRenderScene(), b2AABB{{-1.0e6f, -1.0e6f}, {1.0e6f, 1.0e6f}}, 0),
          m_name(std::move(name)),
          m_drawn(drawn)
    {
        // The node keeps the address of this probe, so a probe must not move once made. The
        // fixture therefore holds probes by pointer, and its vector can grow freely.
        m_node.SetDelegate(this);
    }

    void Render(TorvRenderer::Renderer*) override
    {
        m_drawn.push_back(m_name + (glIsEnabled(GL_SCISSOR_TEST) ? " clipped" : ""));
    }

private:
    TorvRenderer::RenderNode m_node;
    std::string m_name;
    std::vector<std::string>& m_drawn;
};

DataWriter::LayerRecord Layer(std::uint64_t id, bool clipped, bool visible)
{
    DataWriter::LayerRecord record;
    record.id = id;
    record.clipped = clipped ? 1 : 0;
    record.visible = visible ? 1 : 0;
    return record;
}

// A camera instance centred on the point.
DataWriter::InstanceRecord Camera(std::uint64_t id, b2Vec2 centre)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    // Kind 4 is what gives the instance a camera component when the level reads it.
    record.object.componentKind = 4;
    // Both corners are the same point: the rectangle has no size and its centre is exactly where
    // the camera stands.
    record.object.rectangle = {centre, centre};
    return record;
}

class LevelRuntimeFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::ActivateGlTestContext();
        // Clipping left on by an earlier user of the context would make unclipped layers report
        // "clipped". The call goes straight to OpenGL and so leaves no entry in scissorCalls.
        glDisable(GL_SCISSOR_TEST);
        g_scissorCalls = &scissorCalls;
        renderer = std::make_unique<TorvRenderer::Renderer>(RecordingFunctions());
        // The camera takes the window's size when it is made: scale 1, and a
        // view of 1000 x 600 world units around its instance.
        application.Resize(1000.0f, 600.0f);
    }

    // The recorder points into this fixture, which is destroyed after the test; left set, a later
    // switch would write to a dead vector.
    void TearDown() override { g_scissorCalls = nullptr; }

    App::LevelLayerEntity* AddLayer(const DataWriter::LayerRecord& record, const std::string& name)
    {
        App::LevelLayerEntity* layer = TestSupport::ReadLayer(level, record);
        // The probe takes the layer's render scene, so the layer has to be read into the level
        // first.
        probes.push_back(std::make_unique<LayerProbe>(layer, name, drawn));
        return layer;
    }

    void AddLevelRecord(float width, float height)
    {
        TestSupport::ReadLevelEntity(level, {{1, {}, "Test.plevel"}, width, height});
    }

    std::array<GLint, 4> ScissorBox() const
    {
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        return box;
    }

    TorvEngine::Application application;
    TestSupport::FakeLevelHost host{&application};
    // Members are destroyed in reverse order: the probes go first, while the level's layers and
    // the drawn list they refer to still exist, and the level goes before its host and
    // application.
    App::LevelRuntime level{&application, &host};
    std::unique_ptr<TorvRenderer::Renderer> renderer;
    std::vector<std::string> scissorCalls;
    std::vector<std::string> drawn;
    std::vector<std::unique_ptr<LayerProbe>> probes;
};

TEST_F(LevelRuntimeFrameTest, TheLevelIsAnOpaqueTaskThatAlwaysPausesWhatIsBelow)
{
    EXPECT_TRUE(level.IsOpaque());
    int runs = 0;
    level.AddUpdateHandler([&runs](const TorvUtil::TimeStep&) { ++runs; }, 0, false);
    const TorvUtil::TimeStep step(1.0f / 60.0f, 1, 1.0f / 60.0f);

    EXPECT_TRUE(level.RunUpdate(step));
    EXPECT_EQ(runs, 1);
    // The request alone changes nothing. The next RunUpdate takes it over, skips the handler and
    // still returns true; clearing it works the same way, one update later.
    level.SetPausePending(true);
    EXPECT_TRUE(level.RunUpdate(step));
    EXPECT_TRUE(level.IsPaused());
    EXPECT_EQ(runs, 1);
    level.SetPausePending(false);
    EXPECT_TRUE(level.RunUpdate(step));
    EXPECT_EQ(runs, 2);
}

TEST_F(LevelRuntimeFrameTest, ALevelWithoutCameraUpdatesButDrawsNothing)
{
    AddLevelRecord(800.0f, 600.0f);
    AddLayer(Layer(10, true, true), "clipped");
    level.CreateDefaultLayer();
    level.FinishLoading();
    // The box is compared with whatever the context held before, since its initial value depends
    // on the context and not on the level.
    const std::array<GLint, 4> before = ScissorBox();

    level.RunRender(renderer.get());
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(scissorCalls.empty());
    EXPECT_EQ(ScissorBox(), before);
}

TEST_F(LevelRuntimeFrameTest, TheScissorBoxIsTheLevelOnScreenTruncatedTowardZero)
{
    // With the camera at (399.3, 249.8) the level's corners (0, 0) and
    // (800.2, 599.8) land on the screen at (100.7, 50.2) and (900.9, 650.0).
    AddLevelRecord(800.2f, 599.8f);
    TestSupport::ReadInstance(level, Camera(2, {399.3f, 249.8f}));
    level.FinishLoading();

    level.RunRender(renderer.get());
    // The view's centre is at (500, 300), so x is 500 - 399.3 = 100.7 and y is 300 - 249.8 = 50.2.
    // The size 800.2 x 599.8 becomes 800 x 599; rounding to nearest would have given 101 for x and
    // 600 for the height.
    EXPECT_EQ(ScissorBox(), (std::array<GLint, 4>{100, 50, 800, 599}));
}

TEST_F(LevelRuntimeFrameTest, ALevelFarOffScreenStillGetsABoxOpenGLTakes)
{
    // Both sizes lie far outside the range of an int, where a plain conversion from float is
    // undefined. The negative width has to become 0 as well: glScissor rejects negative sizes with
    // GL_INVALID_VALUE and keeps the old box.
    AddLevelRecord(-3.0e38f, 1.0e30f);
    TestSupport::ReadInstance(level, Camera(2, {0.0f, 0.0f}));
    level.FinishLoading();

    level.RunRender(renderer.get());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::array<GLint, 4> box = ScissorBox();
    // The camera stands at the level's origin, which therefore lands in the middle of the 1000
    // pixel wide view.
    EXPECT_EQ(box[0], 500);
    EXPECT_EQ(box[2], 0);
    EXPECT_GT(box[3], 0);
}

TEST_F(LevelRuntimeFrameTest, VisibleLayersDrawInOrderEachSwitchingItsOwnClipping)
{
    AddLevelRecord(800.0f, 600.0f);
    AddLayer(Layer(10, true, true), "first");
    AddLayer(Layer(11, false, true), "second");
    AddLayer(Layer(12, false, false), "hidden");
    AddLayer(Layer(13, true, true), "fourth");
    AddLayer(Layer(14, true, false), "hidden and clipped");
    TestSupport::ReadInstance(level, Camera(2, {400.0f, 300.0f}));
    // Loading has to be finished before the draw: the camera instance is reset to its recorded
    // pose, and its component activated, by calls that wait for this.
    level.FinishLoading();

    level.RunRender(renderer.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"first clipped", "second", "fourth clipped"}));
    // The hidden layers leave the switch alone; it is off at the end even
    // though the last layer drawn is clipped.
    EXPECT_EQ(scissorCalls, (std::vector<std::string>{"on", "off", "on", "off"}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(LevelRuntimeFrameTest, TheDefaultLayerIsDrawnLastAndUnclipped)
{
    AddLevelRecord(800.0f, 600.0f);
    AddLayer(Layer(10, true, true), "read");
    App::LevelLayerEntity* defaultLayer = level.CreateDefaultLayer();
    // The default layer comes from no record, so its probe is attached by hand instead of through
    // AddLayer.
    probes.push_back(std::make_unique<LayerProbe>(defaultLayer, "default", drawn));
    TestSupport::ReadInstance(level, Camera(2, {400.0f, 300.0f}));
    level.FinishLoading();

    level.RunRender(renderer.get());
    EXPECT_EQ(drawn, (std::vector<std::string>{"read clipped", "default"}));
    EXPECT_EQ(level.GetDefaultLayer(), defaultLayer);
    EXPECT_EQ(level.GetLayers().back(), defaultLayer);
}

TEST_F(LevelRuntimeFrameTest, APausedLevelRunsNoHandlerButStillDraws)
{
    AddLevelRecord(800.0f, 600.0f);
    AddLayer(Layer(10, false, true), "layer");
    TestSupport::ReadInstance(level, Camera(2, {400.0f, 300.0f}));
    level.FinishLoading();
    int runs = 0;
    level.AddUpdateHandler([&runs](const TorvUtil::TimeStep&) { ++runs; }, 1000, false);

    level.SetPausePending(true);
    // This update turns the pending pause into a real one, and the draw after it has to work from
    // the paused state.
    level.RunUpdate(TorvUtil::TimeStep(1.0f / 60.0f, 1, 1.0f / 60.0f));
    level.RunRender(renderer.get());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(drawn, (std::vector<std::string>{"layer"}));
}

TEST_F(LevelRuntimeFrameTest, EachLayerIsDrawnInsideTheCamerasMatrices)
{
    AddLevelRecord(800.0f, 600.0f);
    AddLayer(Layer(10, false, true), "layer");
    TestSupport::ReadInstance(level, Camera(2, {400.0f, 300.0f}));
    level.FinishLoading();
    GLint projectionDepth = 0;
    GLint modelViewDepth = 0;
    // The depths are read from the context instead of assumed to be 1, because what is checked is
    // that the draw pops as many matrices as it pushes. One push left over in each frame would
    // soon overflow the stack.
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelViewDepth);

    level.RunRender(renderer.get());
    GLint after = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &after);
    EXPECT_EQ(after, projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
    EXPECT_EQ(after, modelViewDepth);
}

}  // namespace
