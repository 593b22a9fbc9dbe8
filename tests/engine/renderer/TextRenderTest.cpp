// Text drawn into a real OpenGL framebuffer and read back.
#include "FontReference.h"
#include "RecordingGL.h"

#include "engine/renderer/Font.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextLine.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using TorvEngine::Font;
using TorvEngine::TextBlock;
using TorvEngine::TextLine;
using Rgba = std::array<int, 4>;

// Side of the square framebuffer in pixels. The projection set up below makes it the side in
// layout units as well.
constexpr int Size = TestSupport::GlTestContextSize;
constexpr int PixelSize = 20;
// Blending rounds a coverage times a channel to within one step.
constexpr int Tolerance = 1;

class TextRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Runs before each test. The projection maps one unit to one pixel with the origin at the
    // bottom left, so positions in the tests are framebuffer columns and rows. The identity
    // modelview and the black background are what the later checks start from.
    TextRenderTest()
    {
        glViewport(0, 0, Size, Size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        TorvRenderer::glOrthof(0, Size, 0, Size, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The whole framebuffer, row 0 at the bottom.
    static std::vector<Rgba> ReadFramebuffer()
    {
        glFinish();
        // Four bytes a pixel make each row a multiple of four bytes long, so the default pack
        // alignment of GL adds no padding between rows.
        std::vector<unsigned char> bytes(Size * Size * 4);
        glReadPixels(0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Rgba> pixels;
        for (size_t i = 0; i < bytes.size(); i += 4)
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        return pixels;
    }

    // Where a glyph image lands: its coverage at each framebuffer pixel when
    // its line's bottom-left corner is at (x, y) and its pen at `pen`.
    struct Placed {
        FontReference::Rendered image;
        int left;   // framebuffer column of the image's first column
        int top;    // framebuffer row of the image's top row
    };
    // Works out the landing place from the reference image in whole pixels, independently of the
    // vertices that TextLine builds.
    Placed Place(char c, int x, int y, int pen) const
    {
        Placed placed{FontReference::Render(c, PixelSize), 0, 0};
        // The row of the baseline: the line's bottom edge lifted by the depth of the descender.
        // With y 10 and a descender of -4 it is 14.
        const int base = y - static_cast<int>(font->GetDescender());
        placed.left = x + pen + placed.image.left;
        // The image's top is an edge above the baseline, and the row beneath that edge is one
        // lower. With the baseline at 14 and a top of 15, the image's first row is row 28.
        placed.top = base + placed.image.top - 1;
        return placed;
    }

    // Every pixel against the glyphs, each in its colour (channels 0..255),
    // on black; pixels outside every glyph must stay black.
    static void ExpectPicture(const std::vector<Rgba>& pixels, const std::vector<std::pair<Placed, Rgba>>& glyphs)
    {
        std::vector<Rgba> expected(Size * Size, Rgba{0, 0, 0, 255});
        for (const auto& [placed, colour] : glyphs) {
            for (int r = 0; r < placed.image.rows; ++r) {
                for (int j = 0; j < placed.image.width; ++j) {
                    const int x = placed.left + j;
                    // Image rows run downwards while framebuffer rows run upwards, hence the
                    // subtraction.
                    const int y = placed.top - r;
                    // Guards the index into `expected`. A failure leaves only this helper; the
                    // calling test goes on.
                    ASSERT_TRUE(x >= 0 && x < Size && y >= 0 && y < Size) << "the test draws off the framebuffer";
                    // The coverage is scaled by the alpha first, then each channel by the result:
                    // coverage 200 at alpha 128 gives 100, and a channel of 128 then gives 50. On
                    // black nothing of the background is added. The value is assigned, not
                    // blended, so the image boxes of the glyphs passed in must not overlap.
                    const int coverage = placed.image.At(j, r) * colour[3] / 255;
                    for (int channel = 0; channel < 3; ++channel)
                        expected[static_cast<size_t>(y * Size + x)][channel] = colour[channel] * coverage / 255;
                }
            }
        }
        int wrong = 0;
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const Rgba& got = pixels[static_cast<size_t>(y * Size + x)];
                const Rgba& want = expected[static_cast<size_t>(y * Size + x)];
                for (int channel = 0; channel < 3; ++channel) {
                    // Counts every mismatch but describes only the first five, so that a wholly
                    // wrong picture does not flood the log. Alpha is not compared.
                    if (std::abs(got[channel] - want[channel]) > Tolerance && ++wrong <= 5)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << channel << ": " << got[channel]
                                      << " instead of " << want[channel];
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    std::shared_ptr<Font> font = Font::Get(FontReference::VeraBdPath, PixelSize, TorvEngine::FontCharacters);
    TorvRenderer::Renderer renderer;
};

TEST_F(TextRenderTest, AWhiteGlyphLightsThePixelsOfItsImage)
{
    struct Case {
        const char* name;
        float x, y, anchorX, anchorY;
        int left, bottom; // where the line's bottom-left corner must land
    };
    // At scale 1 the size of this line is in pixels. The anchored cases need it to work out where
    // the corner lands.
    TextLine probe(font, 1);
    probe.SetText("A");
    const float width = probe.GetSize().x;
    const float height = probe.GetSize().y;
    // The anchor is a fraction of the line's size, taken off the position before rounding: anchor
    // 1 puts the right or top edge at the given point. Rounding to whole pixels follows lround, so
    // 10.5 goes to 11 and 10.49 to 10.
    const std::vector<Case> cases = {
        {"at whole pixels", 10, 10, 0, 0, 10, 10},
        {"halves round away from zero", 10.5f, 9.5f, 0, 0, 11, 10},
        {"below a half rounds down", 10.49f, 9.2f, 0, 0, 10, 9},
        {"anchored at the top-right corner", 50, 50, 1, 1, static_cast<int>(std::lround(50 - width)),
         static_cast<int>(std::lround(50 - height))},
        {"anchored at the centre", 32, 32, 0.5f, 0.5f, static_cast<int>(std::lround(32 - width / 2)),
         static_cast<int>(std::lround(32 - height / 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the glyph of the previous case, which would otherwise count as wrong pixels.
        glClear(GL_COLOR_BUFFER_BIT);
        TextLine line(font, 1);
        line.SetText("A");
        line.SetPosition(c.x, c.y);
        line.SetAnchor(c.anchorX, c.anchorY);
        line.Render(&renderer);
        ExpectPicture(ReadFramebuffer(), {{Place('A', c.left, c.bottom, 0), {255, 255, 255, 255}}});
    }
}

TEST_F(TextRenderTest, AColourCodeChangesTheColourOfWhatFollows)
{
    TextLine line(font, 1);
    line.SetColour({0, 0, 255, 255});
    line.SetText("H|FF8000|H||H");
    line.SetPosition(2, 20);
    line.Render(&renderer);
    // The second and third H start at one and two times this pen, as the codes between them take
    // no room.
    const int pen = static_cast<int>(font->GetGlyph('H').advance + font->GetKerning('H', 'H'));
    // The cast drops any fraction, so this makes sure there was none. With a fractional advance
    // the later glyphs would lie between pixels and could not be compared with the reference
    // image.
    ASSERT_EQ(static_cast<float>(pen), font->GetGlyph('H').advance + font->GetKerning('H', 'H'));
    ExpectPicture(ReadFramebuffer(), {{Place('H', 2, 20, 0), {0, 0, 255, 255}},
                                      {Place('H', 2, 20, pen), {255, 128, 0, 255}},
                                      {Place('H', 2, 20, 2 * pen), {0, 0, 255, 255}}});
}

// A fully covered pixel should come out at 255 * 128 / 255 = 128 in each channel, and partly
// covered ones in proportion.
TEST_F(TextRenderTest, TheLineAlphaScalesTheCoverage)
{
    TextLine line(font, 1);
    line.SetColour({255, 255, 255, 128});
    line.SetText("O");
    line.SetPosition(10, 10);
    line.Render(&renderer);
    ExpectPicture(ReadFramebuffer(), {{Place('O', 10, 10, 0), {255, 255, 255, 128}}});
}

TEST_F(TextRenderTest, ABlockDrawsItsLinesInUseOneUnderAnother)
{
    TextBlock block(font, 1);
    block.SetWidth(Size);
    // Three lines first and then two, so that a C still drawn from the earlier text would show up
    // as wrong pixels.
    block.SetText("A\nB\nC");
    block.SetText("A\nB");
    block.SetPosition(4, 8);
    block.Render(&renderer);
    const int lineHeight = static_cast<int>(font->GetLineHeight());
    ExpectPicture(ReadFramebuffer(), {{Place('A', 4, 8 + lineHeight, 0), {255, 255, 255, 255}},
                                      {Place('B', 4, 8, 0), {255, 255, 255, 255}}});
}

// Fixes what code running after a text may find: the atlas still bound, blending and the colour
// array still enabled, but the modelview matrix restored.
TEST_F(TextRenderTest, DrawingLeavesTheAtlasBoundAndTheMatrixAsItWas)
{
    TextLine line(font, 1);
    line.SetText("A");
    line.SetPosition(7, 7);
    line.Render(&renderer);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), font->GetTexture());
    std::array<GLfloat, 16> modelview{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    // The identity loaded by the fixture. GL stores matrices by column, so a leftover move to (7,
    // 7) would show in elements 12 and 13.
    EXPECT_EQ(modelview, (std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextRenderTest, AnEmptyOrBlankLineDrawsNothing)
{
    for (const char* text : {"", "   "}) {
        TextLine line(font, 1);
        line.SetText(text);
        line.SetPosition(10, 10);
        line.Render(&renderer);
        ExpectPicture(ReadFramebuffer(), {});
    }
    // The blank line before this may have left blending on. Applying a fresh state switches it
    // off, so the check below can tell whether the empty line changed anything.
    renderer.ApplyState(TorvRenderer::GLState(renderer));
    TextLine empty(font, 1);
    empty.Render(&renderer);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "an empty text must not touch the state";
}

// The state and draw calls that reach the renderer, recorded instead of drawn.
TEST(TextDrawCalls, ALineStatesItsNeedsAndDrawsAtMostOneIndexTableAtATime)
{
    using RendererTest::GLCall;
    // This test does not use the fixture, so it has to activate the context itself before it gets
    // the font.
    TestSupport::ActivateGlTestContext();
    const auto font = Font::Get(FontReference::VeraBdPath, 9, TorvEngine::FontCharacters);
    struct Case {
        const char* name;
        std::string text;
        int draws;
        GLsizei lastIndexCount;
    };
    // A quad takes six indices, so "Abc" needs 3 * 6 = 18. One draw covers at most 16384 quads;
    // the long line has three more, which go into a second draw of 18 indices. A blank line has
    // text but no quads, so its single draw has a count of 0.
    const std::vector<Case> cases = {
        {"a short line is one draw", "Abc", 1, 18},
        {"a blank line still draws its no quads", " ", 1, 0},
        {"a line longer than the index table is drawn in parts", std::string(16384 + 3, 'x'), 2, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RendererTest::RecordingGL gl;
        TorvRenderer::Renderer renderer(RendererTest::RecordingGL::Functions());
        TextLine line(font, 1);
        line.SetText(c.text);
        // Drops whatever was recorded while the renderer and the line were set up, leaving only
        // the calls made by Render.
        gl.Clear();
        line.Render(&renderer);
        // Puts the modelview matrix back to the identity, so that no case starts from what another
        // left there.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        // The draws are expected to be the last calls, so everything before them is state. The
        // comparison is exact in content and order, and a line drawn in two parts must still state
        // its needs only once.
        const std::vector<GLCall> state(gl.calls.begin(), gl.calls.end() - c.draws);
        EXPECT_EQ(state, (std::vector<GLCall>{{"Enable", GL_BLEND},
                                              {"EnableClientState", GL_COLOR_ARRAY},
                                              {"EnableClientState", GL_VERTEX_ARRAY},
                                              {"ActiveTexture", GL_TEXTURE0},
                                              {"Enable", GL_TEXTURE_2D},
                                              {"ClientActiveTexture", GL_TEXTURE0},
                                              {"EnableClientState", GL_TEXTURE_COORD_ARRAY}}));
        // As the tail may hold nothing but draw calls, this also shows that no state is set
        // between the parts of a long line.
        EXPECT_EQ(std::vector<GLCall>(gl.calls.end() - c.draws, gl.calls.end()),
                  std::vector<GLCall>(static_cast<size_t>(c.draws), GLCall{"DrawElements", GL_TRIANGLES}));
        EXPECT_EQ(gl.lastDrawCount, c.lastIndexCount);
    }
}

} // namespace
