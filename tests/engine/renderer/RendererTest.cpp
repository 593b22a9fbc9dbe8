/*
 * Checks which OpenGL calls the renderer issues, without a context. A Renderer is built over the
 * function table of RecordingGL, and the recorded calls are compared with exact lists, order
 * included. Most tests clear the recorder after the setup, because construction itself already
 * queries the number of texture units. The main subject is the state cache: ApplyState compares
 * the wanted record with what it last sent and issues only the changes.
 */
#include "engine/renderer/Renderer.h"

#include "RecordingGL.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using RendererTest::GLCall;
using RendererTest::RecordingGL;
using TorvRenderer::GLState;
using TorvRenderer::Renderer;

class RendererFixture : public ::testing::Test {
protected:
    // A member of the fixture, so it is in place before a test body constructs a Renderer and is
    // still there when that renderer is destroyed.
    RecordingGL gl;
};

using StateEdit = std::function<void(GLState&)>;

struct ApplyCase {
    const char* name;
    std::vector<StateEdit> before; // applied first, calls not checked
    StateEdit wanted;
    std::vector<GLCall> expected;
};

// Leaves the record as constructed, with all switches off.
const StateEdit AllOff = [](GLState&) {};
const StateEdit BlendAndVertices = [](GLState& s) {
    s.blend = true;
    s.vertexArray = true;
};
const StateEdit TexturedBlended = [](GLState& s) {
    s.blend = true;
    s.vertexArray = true;
    s.texture2D.unit[0] = true;
    s.textureCoordArray.unit[0] = true;
};

TEST_F(RendererFixture, ApplyStateSendsOnlyTheDifferences)
{
    // A fresh renderer takes everything to be off, so asking for that sends nothing. In a plain
    // draw after a textured one, the vertex array is on both times and does not appear. Blending
    // goes off, and unit 0 is selected before its texturing is disabled, because that switch
    // applies to the active unit.
    const std::vector<ApplyCase> cases = {
        {"all off on a fresh renderer", {}, AllOff, {}},
        {"blend and vertex array on a fresh renderer",
         {},
         BlendAndVertices,
         {{"Enable", GL_BLEND}, {"EnableClientState", GL_VERTEX_ARRAY}}},
        {"the same record twice", {BlendAndVertices}, BlendAndVertices, {}},
        {"all off after blend and vertex array",
         {BlendAndVertices},
         AllOff,
         {{"Disable", GL_BLEND}, {"DisableClientState", GL_VERTEX_ARRAY}}},
        {"unit 0 texturing after all off",
         {AllOff},
         [](GLState& s) { s.texture2D.unit[0] = true; },
         {{"ActiveTexture", GL_TEXTURE0}, {"Enable", GL_TEXTURE_2D}}},
        {"unit 0 coordinates",
         {},
         [](GLState& s) { s.textureCoordArray.unit[0] = true; },
         {{"ClientActiveTexture", GL_TEXTURE0}, {"EnableClientState", GL_TEXTURE_COORD_ARRAY}}},
        {"textured draw after a plain one: only the texture unit changes",
         {BlendAndVertices},
         TexturedBlended,
         {{"ActiveTexture", GL_TEXTURE0},
          {"Enable", GL_TEXTURE_2D},
          {"ClientActiveTexture", GL_TEXTURE0},
          {"EnableClientState", GL_TEXTURE_COORD_ARRAY}}},
        {"plain draw after a textured one",
         {TexturedBlended},
         [](GLState& s) { s.vertexArray = true; },
         {{"Disable", GL_BLEND},
          {"ActiveTexture", GL_TEXTURE0},
          {"Disable", GL_TEXTURE_2D},
          {"ClientActiveTexture", GL_TEXTURE0},
          {"DisableClientState", GL_TEXTURE_COORD_ARRAY}}},
        {"a higher unit",
         {},
         [](GLState& s) {
             // Texturing and coordinate arrays are tracked separately. Each has its own call to
             // select a unit, so units 3 and 7 can change in one go.
             s.texture2D.unit[3] = true;
             s.textureCoordArray.unit[7] = true;
         },
         {{"ActiveTexture", GL_TEXTURE0 + 3},
          {"Enable", GL_TEXTURE_2D},
          {"ClientActiveTexture", GL_TEXTURE0 + 7},
          {"EnableClientState", GL_TEXTURE_COORD_ARRAY}}},
        // The enums as OpenGL numbers them, in the order the cache issues them.
        {"everything on",
         {},
         [](GLState& s) {
             // Sets the flags outside the texture units: 19 capabilities and 3 client arrays,
             // which gives 22 calls and no unit selection.
             for (bool* flag : {&s.alphaTest, &s.blend, &s.colorLogicOp, &s.colorMaterial, &s.cullFace,
                                &s.depthTest, &s.dither, &s.fog, &s.lighting, &s.lineSmooth, &s.multisample,
                                &s.normalize, &s.pointSmooth, &s.polygonOffsetFill, &s.rescaleNormal,
                                &s.sampleAlphaToCoverage, &s.sampleAlphaToOne, &s.sampleCoverage,
                                &s.stencilTest, &s.colorArray, &s.normalArray, &s.vertexArray}) {
                 *flag = true;
             }
         },
         {{"Enable", 0x0BC0}, {"Enable", 0x0BE2}, {"Enable", 0x0BF2}, {"Enable", 0x0B57},
          {"Enable", 0x0B44}, {"Enable", 0x0B71}, {"Enable", 0x0BD0}, {"Enable", 0x0B60},
          {"Enable", 0x0B50}, {"Enable", 0x0B20}, {"Enable", 0x809D}, {"Enable", 0x0BA1},
          {"Enable", 0x0B10}, {"Enable", 0x8037}, {"Enable", 0x803A}, {"Enable", 0x809E},
          {"Enable", 0x809F}, {"Enable", 0x80A0}, {"Enable", 0x0B90},
          {"EnableClientState", 0x8076}, {"EnableClientState", 0x8075}, {"EnableClientState", 0x8074}}},
    };

    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new renderer for each case keeps the cached state of one from reaching the next.
        Renderer renderer(RecordingGL::Functions());
        for (const StateEdit& edit : c.before) {
            // Each edit starts from a fresh record, so it describes the whole wanted state and not
            // an addition to the one before.
            GLState state(renderer);
            edit(state);
            renderer.ApplyState(state);
        }
        // Drops the calls made by the construction and by the preparing states.
        gl.Clear();
        GLState wanted(renderer);
        c.wanted(wanted);
        renderer.ApplyState(wanted);
        EXPECT_EQ(gl.calls, c.expected);
    }
}

TEST_F(RendererFixture, ConstructionOnlyReadsTheTextureUnitCount)
{
    Renderer renderer(RecordingGL::Functions());
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{{"GetIntegerv", GL_MAX_TEXTURE_UNITS}}));
}

TEST_F(RendererFixture, ResetGraphicsForgetsTheCachedState)
{
    Renderer renderer(RecordingGL::Functions());
    GLState wanted(renderer);
    wanted.blend = true;
    renderer.ApplyState(wanted);

    gl.Clear();
    renderer.ResetGraphics();
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{{"GetIntegerv", GL_MAX_TEXTURE_UNITS}}));

    gl.Clear();
    // The same record as before is sent again, since the reset made the cache assume that
    // everything is off.
    renderer.ApplyState(wanted);
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{{"Enable", GL_BLEND}}));
}

// The state record holds 8 units; whatever the driver answers, the count stays
// within what the record can hold and at least unit 0.
TEST_F(RendererFixture, TextureUnitCountIsKeptWithinTheRecord)
{
    struct Case {
        std::optional<GLint> reported;
        int expected;
    };
    // Values above 8 come down to 8, and values below 1 go up to 1. A failed query leaves the
    // renderer's variable unwritten, which must also end as 1.
    const std::vector<Case> cases = {
        {8, 8}, {4, 4}, {1, 1}, {16, 8}, {32, 8}, {0, 1}, {-5, 1}, {std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported ? std::to_string(*c.reported) : "failed query");
        // Has to be set before the construction below, which reads it.
        gl.textureUnits = c.reported;
        Renderer renderer(RecordingGL::Functions());
        EXPECT_EQ(renderer.GetTextureUnitCount(), c.expected);
        GLState fresh(renderer);
        EXPECT_EQ(fresh.texture2D.count, c.expected);
        EXPECT_EQ(fresh.textureCoordArray.count, c.expected);

        // Every usable unit switched on reaches OpenGL exactly once, none beyond.
        GLState all(renderer);
        // Switches on all slots of the record, including those past the usable count, which
        // ApplyState has to ignore.
        for (bool& unit : all.texture2D.unit) {
            unit = true;
        }
        gl.Clear();
        renderer.ApplyState(all);
        // Each usable unit costs two calls, ActiveTexture and Enable, so 4 units make 8.
        EXPECT_EQ(gl.calls.size(), 2u * static_cast<unsigned>(c.expected));
    }
}

TEST_F(RendererFixture, ResetGraphicsReadsTheUnitCountAgain)
{
    gl.textureUnits = 4;
    Renderer renderer(RecordingGL::Functions());
    gl.textureUnits = 2;
    renderer.ResetGraphics();
    EXPECT_EQ(renderer.GetTextureUnitCount(), 2);
    // A state record takes its count from the renderer when it is made, so only records made after
    // the reset have the new one.
    EXPECT_EQ(GLState(renderer).texture2D.count, 2);
}

TEST_F(RendererFixture, DrawQuadsIssuesOneIndexedDrawOverTheTable)
{
    Renderer renderer(RecordingGL::Functions());

    gl.Clear();
    renderer.DrawQuads(150);
    ASSERT_EQ(gl.calls, (std::vector<GLCall>{{"DrawElements", GL_TRIANGLES}}));
    // 150 quads of 6 indices each.
    EXPECT_EQ(gl.lastDrawCount, 900);
    EXPECT_EQ(gl.lastDrawType, static_cast<GLenum>(GL_UNSIGNED_SHORT));
    ASSERT_NE(gl.lastIndices, nullptr);
    // The indices of the last quad, number 149, whose first vertex is 4 * 149 = 596. The pointer
    // leads into the renderer's own table, so this only works while the renderer exists.
    const std::vector<GLushort> last(gl.lastIndices + 149 * 6, gl.lastIndices + 150 * 6);
    EXPECT_EQ(last, (std::vector<GLushort>{596, 597, 598, 599, 598, 597}));

    gl.Clear();
    // An empty draw is passed on with a count of 0 and not skipped.
    renderer.DrawQuads(0);
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{{"DrawElements", GL_TRIANGLES}}));
    EXPECT_EQ(gl.lastDrawCount, 0);
}

TEST_F(RendererFixture, DrawQuadIsOneTriangleStrip)
{
    Renderer renderer(RecordingGL::Functions());
    gl.Clear();
    renderer.DrawQuad();
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{{"DrawArrays", GL_TRIANGLE_STRIP}}));
    EXPECT_EQ(gl.lastDrawFirst, 0);
    EXPECT_EQ(gl.lastDrawCount, 4);
}

TEST_F(RendererFixture, ScissorSwitchCallsOpenGLOnlyOnAChange)
{
    Renderer renderer(RecordingGL::Functions());
    gl.Clear();

    // The switch starts as off, so turning it off sends nothing.
    renderer.SetScissorEnabled(false);
    EXPECT_TRUE(gl.calls.empty());

    renderer.SetScissorEnabled(true);
    renderer.SetScissorEnabled(true);
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{{"Enable", GL_SCISSOR_TEST}}));

    // A graphics reset keeps the flag.
    renderer.ResetGraphics();
    gl.Clear();
    // The flag is still on after the reset, unlike the state cache, which forgets. Asking for it
    // again is therefore no change.
    renderer.SetScissorEnabled(true);
    EXPECT_TRUE(gl.calls.empty());

    renderer.SetScissorEnabled(false);
    renderer.SetScissorEnabled(false);
    EXPECT_EQ(gl.calls, (std::vector<GLCall>{{"Disable", GL_SCISSOR_TEST}}));
}

} // namespace
