/*
 * Turns a string into coloured glyph quads and draws them through the renderer. A new text or
 * colour reruns Layout, which walks the characters with a pen, takes out the colour codes and has
 * AppendQuad write four vertices for each printable character. Position and anchor are applied
 * only in Render, so moving a line needs no new layout. Render applies the state, shifts the
 * model-view matrix and leaves the draws to DrawBatches.
 */
#include "engine/renderer/TextLine.h"

#include "engine/core/FloatMath.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Renderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace TorvEngine {

namespace {

// The renderer's quad indices are 16-bit: one draw reaches 16384 quads.
constexpr int MaxQuadsPerDraw = 16384;
constexpr std::size_t ResetCodeLength = 2;   // "||"
constexpr std::size_t ColourCodeLength = 8;  // "|rrggbb|"

// A hexadecimal digit's value; any other character counts as 0.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Needs two characters from `at` on. "7f" gives 7 * 16 + 15 = 127; "g1" gives 1, as the bad digit
// counts as 0.
unsigned char HexByte(const std::string& text, std::size_t at)
{
    return static_cast<unsigned char>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
}

} // namespace

// A scale of 0 gives an inverse of 0, so lengths collapse to 0 instead of becoming infinite.
// m_height uses m_font and m_inverseScale, which must stay declared before it.
TextLine::TextLine(std::shared_ptr<Font> font, float scale)
    : m_font(std::move(font))
    , m_scale(scale)
    , m_inverseScale(scale != 0 ? 1.0f / scale : 0.0f)
    , m_height((m_font->GetAscender() - m_font->GetDescender()) * m_inverseScale)
{
    Layout();
}

void TextLine::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Layout();
}

void TextLine::SetColour(const TorvUtil::Colour<unsigned char>& colour)
{
    if (colour == m_colour)
        return;
    // The colour is stored in every vertex, so changing it means building the mesh again.
    m_colour = colour;
    Layout();
}

void TextLine::SetPosition(float x, float y)
{
    m_position.Set(x, y);
}

void TextLine::SetAnchor(float x, float y)
{
    m_anchor.Set(x, y);
}

void TextLine::Layout()
{
    // Subtracting this puts the descender line at y = 0. With a descender of -4 and an inverse
    // scale of 0.5 it is -2, and a glyph bottom at 0 lands at 2.
    const float base = m_font->GetDescender() * m_inverseScale;
    TorvUtil::Colour<unsigned char> colour = m_colour;
    m_quadCount = 0;
    m_width = 0;
    // One quad a character is the upper bound, since codes and unprintable characters add none.
    // AppendQuad writes by index and relies on this room.
    m_vertices.resize(4 * m_text.size());
    float pen = 0;
    bool hasPrevious = false;
    char previous = 0;
    const std::size_t length = m_text.size();
    for (std::size_t i = 0; i < length;) {
        const char c = m_text[i];
        const std::size_t left = length - i;
        // Tested before the colour code, so it wins when both fit: "||12345|" resets the colour
        // and then lays out "12345|" as text.
        if (c == '|' && left >= ResetCodeLength && m_text[i + 1] == '|') {
            colour = {m_colour.r, m_colour.g, m_colour.b, 255};
            i += ResetCodeLength;
            continue;
        }
        // Only the two bars are checked, not the digits, and alpha stays as it was: "|ff8000|"
        // sets 255, 128, 0. A bar that starts no code is laid out as an ordinary character.
        if (c == '|' && left >= ColourCodeLength && m_text[i + ColourCodeLength - 1] == '|') {
            colour.r = HexByte(m_text, i + 1);
            colour.g = HexByte(m_text, i + 3);
            colour.b = HexByte(m_text, i + 5);
            i += ColourCodeLength;
            continue;
        }
        // A code leaves the previous character alone, so kerning spans it.
        const Glyph& glyph = m_font->GetGlyph(c);
        if (hasPrevious)
            pen += m_font->GetKerning(previous, c) * m_inverseScale;
        // An unprintable character gets no quad but still moves the pen and takes part in kerning.
        if (IsPrintableCharacter(c))
            AppendQuad(glyph, pen, base, colour);
        pen += glyph.advance * m_inverseScale;
        m_width = pen;
        previous = c;
        hasPrevious = true;
        ++i;
    }
}

void TextLine::AppendQuad(const Glyph& glyph, float pen, float base, const TorvUtil::Colour<unsigned char>& colour)
{
    const float left = pen + glyph.left * m_inverseScale;
    const float right = pen + glyph.right * m_inverseScale;
    const float bottom = glyph.bottom * m_inverseScale - base;
    const float top = glyph.top * m_inverseScale - base;
    TextVertex* quad = &m_vertices[4 * static_cast<std::size_t>(m_quadCount)];
    quad[0] = {left, bottom, glyph.u0, glyph.vBottom, colour.r, colour.g, colour.b, colour.a};
    quad[1] = {right, bottom, glyph.u1, glyph.vBottom, colour.r, colour.g, colour.b, colour.a};
    quad[2] = {left, top, glyph.u0, glyph.vTop, colour.r, colour.g, colour.b, colour.a};
    quad[3] = {right, top, glyph.u1, glyph.vTop, colour.r, colour.g, colour.b, colour.a};
    ++m_quadCount;
}

void TextLine::Render(TorvRenderer::Renderer* renderer)
{
    if (m_text.empty())
        return;
    const b2Vec2 offset(m_anchor.x * m_width, m_anchor.y * m_height);
    const b2Vec2 translation = TorvUtil::Round(m_position - offset);
    // The state first: applying it draws the quads queued before this line,
    // which must not be moved with it.
    TorvRenderer::GLState state(*renderer);
    state.blend = true;
    state.colorArray = true;
    state.vertexArray = true;
    state.texture2D.unit[0] = true;
    state.textureCoordArray.unit[0] = true;
    renderer->ApplyState(state);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(translation.x, translation.y, 0);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(255, 255, 255, 255);
    glBindTexture(GL_TEXTURE_2D, m_font->GetTexture());
    DrawBatches(renderer);
    glPopMatrix();
}

void TextLine::DrawBatches(TorvRenderer::Renderer* renderer) const
{
    // Almost every line is one batch; a line of more quads than one draw can
    // index is drawn in several rather than wrapping its indices.
    int first = 0;
    // A text made of codes alone arrives with no quads and still makes one draw, of zero indices.
    do {
        const int count = std::min(m_quadCount - first, MaxQuadsPerDraw);
        // The indices start at 0 in each draw, so the pointers move instead: 20000 quads go as
        // 16384 and then 3616, the second batch starting at vertex 65536.
        const TextVertex* vertices = m_vertices.data() + 4 * static_cast<std::size_t>(first);
        glVertexPointer(2, GL_FLOAT, sizeof(TextVertex), &vertices->x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(TextVertex), &vertices->u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TextVertex), &vertices->r);
        renderer->DrawQuads(count);
        first += count;
    } while (first < m_quadCount);
}

} // namespace TorvEngine
