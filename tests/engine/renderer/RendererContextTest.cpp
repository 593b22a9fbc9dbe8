// The renderer against a real OpenGL context (run under an X server).
#include "engine/renderer/Renderer.h"
#include "support/GlTestContext.h"
#include "support/PixelReadback.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using TorvRenderer::GLState;
using TorvRenderer::Renderer;

constexpr int Size = TestSupport::GlTestContextSize;

class RendererContext : public ::testing::Test {
protected:
    // Runs before each test body, so the context is active before a Renderer is constructed and
    // queries it.
    RendererContext()
    {
        TestSupport::ActivateGlTestContextInPixels();
    }

    // Red channel of one pixel of the context's framebuffer.
    static int RedAt(int x, int y)
    {
        return TestSupport::ReadPixel(x, y)[0];
    }
};

TEST_F(RendererContext, AppliedStateIsWhatOpenGLReports)
{
    Renderer renderer;
    EXPECT_GE(renderer.GetTextureUnitCount(), 1);
    EXPECT_LE(renderer.GetTextureUnitCount(), 8);

    GLState textured(renderer);
    textured.blend = true;
    textured.vertexArray = true;
    textured.texture2D.unit[0] = true;
    textured.textureCoordArray.unit[0] = true;
    renderer.ApplyState(textured);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    // Texturing is reported for the active unit only. These checks work because unit 0 is the unit
    // that ApplyState has just switched.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));

    // A new state record has everything off, so applying it must undo each switch set above.
    renderer.ApplyState(GLState(renderer));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    renderer.SetScissorEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    renderer.SetScissorEnabled(false);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererContext, OrthofMatchesOrtho)
{
    std::array<GLfloat, 16> ours{};
    std::array<GLfloat, 16> theirs{};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    TorvRenderer::glOrthof(0, 1024, 0, 768, -100, 100);
    glGetFloatv(GL_PROJECTION_MATRIX, ours.data());
    glLoadIdentity();
    glOrtho(0, 1024, 0, 768, -100, 100);
    glGetFloatv(GL_PROJECTION_MATRIX, theirs.data());
    // The sixteen floats are compared exactly, with no tolerance, so both calls must build the
    // same matrix.
    EXPECT_EQ(ours, theirs);
}

// Quads listed left-bottom, right-bottom, left-top, right-top must come out
// front-facing (counter-clockwise) both as indexed triangles and as a strip.
TEST_F(RendererContext, QuadsAreDrawnCounterClockwise)
{
    Renderer renderer;
    const GLfloat vertices[] = {
        0, 0, 32, 0, 0, Size, 32, Size,       // left half
        32, 0, Size, 0, 32, Size, Size, Size, // right half
    };
    GLState state(renderer);
    state.vertexArray = true;
    state.cullFace = true;
    renderer.ApplyState(state);
    // With back faces culled, a triangle wound clockwise would not be drawn and its pixel would
    // stay black.
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(2, GL_FLOAT, 0, vertices);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.DrawQuads(2);
    glFinish();
    // The three points cover different triangles: (16, 16) is in the first one of the left quad,
    // (48, 48) in the second one of the right quad, and (8, 56) in the second one of the left
    // quad. A wrong winding in either half of the index pattern therefore shows.
    EXPECT_EQ(RedAt(16, 16), 255);
    EXPECT_EQ(RedAt(48, 48), 255);
    EXPECT_EQ(RedAt(8, 56), 255);

    glClear(GL_COLOR_BUFFER_BIT);
    renderer.DrawQuad();
    glFinish();
    EXPECT_EQ(RedAt(16, 16), 255);
    // DrawQuad uses only the first four vertices, so the right half keeps the clear colour.
    EXPECT_EQ(RedAt(48, 48), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
