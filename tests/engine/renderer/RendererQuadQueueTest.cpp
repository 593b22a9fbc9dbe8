// The renderer's queue of quads: runs of one look become one indexed draw,
// and everything else that draws first draws the queue, so the order of
// draws is kept.
#include "engine/renderer/IRenderNodeDelegate.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/RenderScene.h"
#include "engine/renderer/Renderer.h"

#include "RecordingGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using RendererTest::GLCall;
using RendererTest::RecordingGL;
using TorvRenderer::GLState;
using TorvRenderer::QuadBatch;
using TorvRenderer::QuadLook;
using TorvRenderer::Renderer;

QuadLook Textured(GLuint texture, float alpha = 1.0f)
{
    QuadLook look;
    look.textured = true;
    look.texture = texture;
    look.blend = true;
    look.colour = {1.0f, 1.0f, 1.0f, alpha};
    return look;
}

QuadLook Plain(bool blend, float alpha)
{
    QuadLook look;
    look.blend = blend;
    look.colour = {1.0f, 1.0f, 1.0f, alpha};
    return look;
}

// A quad whose corners and texture coordinates all carry its number.
struct NumberedQuad {
    explicit NumberedQuad(float n)
    {
        std::fill(std::begin(corners), std::end(corners), n);
        std::fill(std::begin(texCoords), std::end(texCoords), n + 0.5f);
    }
    float corners[8];
    float texCoords[8];
};

class QuadQueueTest : public ::testing::Test {
protected:
    void Queue(const QuadLook& look, float number)
    {
        const NumberedQuad quad(number);
        renderer.QueueQuad(look, quad.corners, quad.texCoords);
    }

    int CountOf(const std::string& name) const
    {
        return static_cast<int>(std::count_if(gl.calls.begin(), gl.calls.end(),
                                              [&](const GLCall& c) { return c.name == name; }));
    }

    // Where the first call of that name is, or -1.
    int IndexOf(const std::string& name) const
    {
        const auto found = std::find_if(gl.calls.begin(), gl.calls.end(),
                                        [&](const GLCall& c) { return c.name == name; });
        return found == gl.calls.end() ? -1 : static_cast<int>(found - gl.calls.begin());
    }

    RecordingGL gl;
    Renderer renderer{RecordingGL::Functions()};
};

TEST_F(QuadQueueTest, QuadsOfOneLookAreDrawnTogetherInOneIndexedCall)
{
    gl.Clear();
    for (int i = 0; i < 3; ++i)
        Queue(Textured(7, 0.5f), static_cast<float>(i));
    EXPECT_TRUE(gl.calls.empty()) << "queued quads are drawn only when something asks for it";

    renderer.FlushQuads();
    const std::vector<GLCall> expected = {
        {"Enable", GL_BLEND},
        {"EnableClientState", GL_VERTEX_ARRAY},
        {"ActiveTexture", GL_TEXTURE0},
        {"Enable", GL_TEXTURE_2D},
        {"ClientActiveTexture", GL_TEXTURE0},
        {"EnableClientState", GL_TEXTURE_COORD_ARRAY},
        {"Color4f", 0},
        {"BlendFunc", GL_SRC_ALPHA},
        {"VertexPointer", GL_FLOAT},
        {"TexCoordPointer", GL_FLOAT},
        {"BindTexture", GL_TEXTURE_2D},
        {"DrawElements", GL_TRIANGLES},
    };
    EXPECT_EQ(gl.calls, expected);
    EXPECT_EQ(gl.lastDrawCount, 18);
    // Each quad's triangles in the order of a strip, as a quad drawn alone.
    const std::vector<GLushort> lastQuad(gl.lastIndices + 12, gl.lastIndices + 18);
    EXPECT_EQ(lastQuad, (std::vector<GLushort>{8, 9, 10, 10, 9, 11}));
    EXPECT_EQ(gl.lastAlpha, 0.5f);
    EXPECT_EQ(gl.lastBlendDestination, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(gl.lastTexture, 7u);
    // The quads in the order they came, each with its own coordinates.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gl.lastVertices[8 * i + 7], static_cast<float>(i));
        EXPECT_EQ(gl.lastTexCoords[8 * i], static_cast<float>(i) + 0.5f);
    }

    gl.Clear();
    renderer.FlushQuads();
    EXPECT_TRUE(gl.calls.empty()) << "an empty queue draws nothing";
}

TEST_F(QuadQueueTest, APlainQuadNeitherTexturesNorSetsCoordinates)
{
    gl.Clear();
    Queue(Plain(false, 1.0f), 1);
    renderer.FlushQuads();
    const std::vector<GLCall> expected = {
        {"EnableClientState", GL_VERTEX_ARRAY},
        {"Color4f", 0},
        {"BlendFunc", GL_SRC_ALPHA},
        {"VertexPointer", GL_FLOAT},
        {"DrawElements", GL_TRIANGLES},
    };
    EXPECT_EQ(gl.calls, expected);
}

TEST_F(QuadQueueTest, EveryOtherDrawFirstDrawsTheQueue)
{
    GLState particles(renderer);
    particles.blend = true;
    particles.colorArray = true;
    particles.vertexArray = true;
    const struct {
        const char* name;
        std::function<void(Renderer&)> draw;
        // The call of the other draw that must come after the queue's draw.
        const char* after;
    } cases[] = {
        {"another draw's state", [&](Renderer& r) { r.ApplyState(particles); }, "EnableClientState"},
        {"scissoring on", [](Renderer& r) { r.SetScissorEnabled(true); }, "Enable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.ApplyState(GLState(renderer));
        renderer.SetScissorEnabled(false);
        Queue(Plain(false, 1.0f), 1);
        Queue(Plain(false, 1.0f), 2);
        gl.Clear();
        c.draw(renderer);
        ASSERT_EQ(CountOf("DrawElements"), 1);
        EXPECT_EQ(gl.lastDrawCount, 12);
        bool laterCall = false;
        for (std::size_t i = static_cast<std::size_t>(IndexOf("DrawElements")) + 1; i < gl.calls.size(); ++i)
            laterCall = laterCall || gl.calls[i].name == c.after;
        EXPECT_TRUE(laterCall) << "the other draw's " << c.after << " comes after the queue's draw";
        renderer.FlushQuads();
    }
}

TEST_F(QuadQueueTest, ALookThatDiffersInAnyWayStartsANewRun)
{
    const struct {
        const char* name;
        QuadLook first;
        QuadLook second;
    } cases[] = {
        {"another texture", Textured(3), Textured(4)},
        {"another layer alpha", Textured(3, 1.0f), Textured(3, 0.5f)},
        {"textured after plain", Plain(true, 1.0f), Textured(0)},
        {"blending after none", Plain(false, 1.0f), Plain(true, 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gl.Clear();
        Queue(c.first, 1);
        Queue(c.first, 2);
        Queue(c.second, 3);
        EXPECT_EQ(CountOf("DrawElements"), 1);
        EXPECT_EQ(gl.lastDrawCount, 12);
        renderer.FlushQuads();
        EXPECT_EQ(CountOf("DrawElements"), 2);
        EXPECT_EQ(gl.lastDrawCount, 6);
        EXPECT_EQ(gl.lastVertices[0], 3.0f);
    }
}

TEST_F(QuadQueueTest, AFullRunIsDrawnBeforeTheNextQuad)
{
    for (int i = 0; i < QuadBatch::MaxQuads; ++i)
        Queue(Textured(1), 0);
    gl.Clear();
    Queue(Textured(1), 1);
    ASSERT_EQ(CountOf("DrawElements"), 1);
    EXPECT_EQ(gl.lastDrawCount, 6 * QuadBatch::MaxQuads);
    renderer.FlushQuads();
    EXPECT_EQ(gl.lastDrawCount, 6);
}

TEST_F(QuadQueueTest, WithoutBatchingEveryQuadIsItsOwnStripAtOnce)
{
    renderer.SetQuadBatching(false);
    gl.Clear();
    Queue(Textured(5), 1);
    Queue(Textured(5), 2);
    EXPECT_EQ(CountOf("DrawArrays"), 2);
    EXPECT_EQ(CountOf("DrawElements"), 0);
    EXPECT_EQ(gl.lastDrawFirst, 0);
    EXPECT_EQ(gl.lastDrawCount, 4);
    EXPECT_EQ(gl.lastVertices[0], 2.0f);
    EXPECT_EQ(CountOf("BlendFunc"), 2) << "each quad sets its blend function";
}

TEST_F(QuadQueueTest, AResetDropsWhatIsQueued)
{
    Queue(Textured(5), 1);
    renderer.ResetGraphics();
    gl.Clear();
    renderer.FlushQuads();
    EXPECT_TRUE(gl.calls.empty());
}

// Queues one quad when drawn, as a sprite does.
class QueueingDelegate : public TorvRenderer::IRenderNodeDelegate {
public:
    void Render(Renderer* renderer) override
    {
        const NumberedQuad quad(1);
        renderer->QueueQuad(Plain(false, 1.0f), quad.corners, quad.texCoords);
    }
};

TEST_F(QuadQueueTest, AScenesRenderEndsByDrawingTheQueue)
{
    TorvRenderer::RenderScene scene;
    QueueingDelegate delegate;
    TorvRenderer::RenderNode first(&scene, b2AABB{{0, 0}, {10, 10}}, 0);
    TorvRenderer::RenderNode second(&scene, b2AABB{{20, 0}, {30, 10}}, 1);
    first.SetDelegate(&delegate);
    second.SetDelegate(&delegate);
    gl.Clear();
    scene.Render(b2AABB{{0, 0}, {100, 100}}, &renderer);
    ASSERT_EQ(CountOf("DrawElements"), 1);
    EXPECT_EQ(gl.lastDrawCount, 12);
}

}  // namespace
