// The mesh of a text line: where its quads lie, which atlas cells they show
// and which colours the in-line codes give them.
#include "FontReference.h"

#include "engine/renderer/Font.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/TextLine.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TorvEngine::Font;
using TorvEngine::Glyph;
using TorvEngine::TextLine;
using TorvEngine::TextVertex;
using Colour = TorvUtil::Colour<unsigned char>;

// Expected positions are computed from the metrics of the font loaded at this size, so another
// size moves expectations and results together.
constexpr int PixelSize = 20;

class TextLineTest : public ::testing::Test {
protected:
    // GoogleTest calls this before it constructs the suite's first fixture object, so the GL
    // context is already current when the member `font` below is initialised.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    const Glyph& G(char c) const { return font->GetGlyph(c); }
    float K(char a, char b) const { return font->GetKerning(a, b); }

    std::shared_ptr<Font> font = Font::Get(FontReference::VeraBdPath, PixelSize, TorvEngine::FontCharacters);
};

// One quad as the test expects it: the glyph it shows and the pen (font
// pixels) at which that glyph starts.
struct ExpectedQuad {
    char shows;
    float pen;
};

// Checks the four corners of quad `index` against the glyph placed at `pen`.
void ExpectQuad(const TextLine& line, int index, const Glyph& glyph, float pen, float inverseScale, float descender)
{
    // Each quad owns four consecutive vertices, so quad 1 starts at vertex 4.
    const TextVertex* v = line.GetVertices() + 4 * index;
    // Pen and glyph edge are scaled separately and then added. Scaling their sum could round
    // differently in the last bits, which EXPECT_FLOAT_EQ tolerates up to four units in the last
    // place.
    const float left = pen * inverseScale + glyph.left * inverseScale;
    const float right = pen * inverseScale + glyph.right * inverseScale;
    // Taking off the descender puts y = 0 at the bottom of the line: a glyph that reaches down
    // exactly to the descender has its lower corners at 0.
    const float bottom = glyph.bottom * inverseScale - descender * inverseScale;
    const float top = glyph.top * inverseScale - descender * inverseScale;
    // The four arrays share one corner order: bottom left, bottom right, top left, top right.
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {bottom, bottom, top, top};
    const float us[4] = {glyph.u0, glyph.u1, glyph.u0, glyph.u1};
    const float vs[4] = {glyph.vBottom, glyph.vBottom, glyph.vTop, glyph.vTop};
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE("corner " + std::to_string(corner));
        EXPECT_FLOAT_EQ(v[corner].x, xs[corner]);
        EXPECT_FLOAT_EQ(v[corner].y, ys[corner]);
        // Texture coordinates must be the glyph's own values, unscaled, so they are compared
        // exactly, unlike the positions.
        EXPECT_EQ(v[corner].u, us[corner]);
        EXPECT_EQ(v[corner].v, vs[corner]);
    }
}

TEST_F(TextLineTest, QuadsFollowThePenWithKerningAcrossCodes)
{
    // The pen at which V starts after A. With an advance of 15 and a kerning of -1, for example, V
    // would start at 14.
    const float av = G('A').advance + K('A', 'V');
    const float space = G(' ').advance;
    struct Case {
        const char* name;
        std::string text;
        float scale;
        std::vector<ExpectedQuad> quads;
        // A negative width leaves the width unchecked; 0 is a real expectation, as for the empty
        // text.
        float width; // font pixels
    };
    // The code in "A|FF0000|V" must add no quad and no advance, and the kerning pair stays A and
    // V, so the expectations equal those of plain "AV". Three spaces have three advances but only
    // two pairs to kern. In "|1234" the bar is followed by four characters, too few for a code, so
    // all five characters become quads.
    const std::vector<Case> cases = {
        {"empty", "", 1, {}, 0},
        {"one letter", "A", 1, {{'A', 0}}, G('A').advance},
        {"a kerned pair", "AV", 1, {{'A', 0}, {'V', av}}, av + G('V').advance},
        {"kerning spans a colour code", "A|FF0000|V", 1, {{'A', 0}, {'V', av}}, av + G('V').advance},
        {"kerning spans a reset code", "A||V", 1, {{'A', 0}, {'V', av}}, av + G('V').advance},
        {"spaces advance without quads", "   ", 1, {}, 3 * space + 2 * K(' ', ' ')},
        {"a space between letters", "A V", 1, {{'A', 0}, {'V', G('A').advance + K('A', ' ') + space + K(' ', 'V')}},
         G('A').advance + K('A', ' ') + space + K(' ', 'V') + G('V').advance},
        {"layout units are pixels over the scale", "AV", 2, {{'A', 0}, {'V', av}}, av + G('V').advance},
        {"a tilde shows as the question mark", "~", 1, {{'?', 0}}, G('?').advance},
        {"each byte of UTF-8 shows as the question mark", "\xC3\xA9", 1,
         {{'?', 0}, {'?', G('?').advance + K('?', '?')}}, 2 * G('?').advance + K('?', '?')},
        {"a bar with too few characters after it is drawn", "|1234", 1,
         {{'|', 0}, {'1', G('|').advance + K('|', '1')}, {'2', 0}, {'3', 0}, {'4', 0}}, -1},
        {"a code at the very end draws nothing", "A|00FF00|", 1, {{'A', 0}}, G('A').advance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLine line(font, c.scale);
        line.SetText(c.text);
        const float inverse = 1.0f / c.scale;
        // An assertion that stops the test, because the loop below indexes the vertices by the
        // expected count and could otherwise read past the mesh.
        ASSERT_EQ(line.GetQuadCount(), static_cast<int>(c.quads.size()));
        for (size_t i = 0; i < c.quads.size(); ++i) {
            SCOPED_TRACE("quad " + std::to_string(i));
            // Pens given as 0 after the first quad are not checked.
            if (i > 0 && c.quads[i].pen == 0)
                continue;
            ExpectQuad(line, static_cast<int>(i), G(c.quads[i].shows), c.quads[i].pen, inverse,
                       font->GetDescender());
        }
        if (c.width >= 0) {
            EXPECT_FLOAT_EQ(line.GetSize().x, c.width * inverse);
        }
        // Checked for every case, so even a text without quads must have the full line height.
        EXPECT_FLOAT_EQ(line.GetSize().y, (font->GetAscender() - font->GetDescender()) * inverse);
    }
}

TEST_F(TextLineTest, ColourCodesSetTheColourOfWhatFollows)
{
    // The alpha of 128 tells the two kinds of code apart: a colour code keeps 128, while a reset
    // gives 255.
    const Colour line{10, 20, 30, 128};
    struct Case {
        const char* name;
        std::string text;
        std::vector<Colour> quads;
    };
    // In "|zF0g1F|" the pairs read as 0F, 00 and 1F, which gives 15, 0 and 31. In "||00FF0|A" the
    // first two bars are consumed as a reset, and the remaining seven characters, including the
    // later bar, are drawn.
    const std::vector<Case> cases = {
        {"no code: the line colour", "AB", {line, line}},
        {"a code keeps the alpha", "A|FF0000|B", {line, {255, 0, 0, 128}}},
        {"a reset restores the line colour with full alpha", "|00FF00|A||B", {{0, 255, 0, 128}, {10, 20, 30, 255}}},
        {"lower-case digits", "|ff8001|A", {{255, 128, 1, 128}}},
        {"a non-digit counts as 0", "|zF0g1F|A", {{15, 0, 31, 128}}},
        {"the last code wins", "|FF0000||0000FF|A", {{0, 0, 255, 128}}},
        // Read as a colour code, "|00FF0|" would make A (0, 15, 240).
        {"two bars are a reset even where a colour code could begin", "||00FF0|A",
         std::vector<Colour>(7, Colour{10, 20, 30, 255})},
        {"a bar that starts no code is drawn in the current colour", "|FF0000|A|B", {{255, 0, 0, 128},
                                                                                    {255, 0, 0, 128},
                                                                                    {255, 0, 0, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLine textLine(font, 1);
        textLine.SetColour(line);
        textLine.SetText(c.text);
        ASSERT_EQ(textLine.GetQuadCount(), static_cast<int>(c.quads.size()));
        for (size_t i = 0; i < c.quads.size(); ++i) {
            for (int corner = 0; corner < 4; ++corner) {
                const TextVertex& v = textLine.GetVertices()[4 * i + static_cast<size_t>(corner)];
                // All four corners must agree, so a quad has one flat colour. The extra
                // parentheses keep the commas inside the braces from splitting the macro's
                // arguments.
                EXPECT_EQ((Colour{v.r, v.g, v.b, v.a}), c.quads[i]) << "quad " << i << " corner " << corner;
            }
        }
    }
}

// Here the colour comes after the text, the reverse of the test above. A takes the new colour
// whole, while B keeps the red of its code but takes the new alpha of 4, so a code's alpha follows
// the line colour even when that changes later.
TEST_F(TextLineTest, ANewColourLaysTheLineOutAgain)
{
    TextLine line(font, 1);
    line.SetText("A|FF0000|B");
    line.SetColour({1, 2, 3, 4});
    // Taken after SetColour, so that the references look at the vertices of the new layout.
    const TextVertex& a = line.GetVertices()[0];
    const TextVertex& b = line.GetVertices()[4];
    EXPECT_EQ((Colour{a.r, a.g, a.b, a.a}), (Colour{1, 2, 3, 4}));
    EXPECT_EQ((Colour{b.r, b.g, b.b, b.a}), (Colour{255, 0, 0, 4}));
}

// A plain division by this scale would give infinities, yet size and positions must be exactly 0.
// The quads still exist: vertex 7 is the top right corner of V, the last corner of the second
// quad.
TEST_F(TextLineTest, AZeroScaleCollapsesTheLine)
{
    TextLine line(font, 0);
    line.SetText("AV");
    EXPECT_EQ(line.GetSize().x, 0);
    EXPECT_EQ(line.GetSize().y, 0);
    EXPECT_EQ(line.GetVertices()[7].x, 0);
}

} // namespace
