#pragma once

#include "engine/core/Colour.h"
#include "engine/renderer/TextVertex.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

namespace TorvRenderer {
class Renderer;
}

namespace TorvEngine {

class Font;
struct Glyph;

// One line of text in a font, laid out as a mesh of coloured glyph quads and
// drawn with one indexed draw. Layout units are font pixels divided by the
// scale. In-line codes: "|rrggbb|" sets the red, green and blue of what
// follows; "||" goes back to the line colour's with full alpha.
class TextLine {
public:
    // An empty, opaque white line at the origin, anchored at its bottom-left.
    TextLine(std::shared_ptr<Font> font, float scale);

    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;

    // Lays the line out again when the text differs.
    void SetText(const std::string& text);
    // Lays the line out again when any channel differs.
    void SetColour(const TorvUtil::Colour<unsigned char>& colour);
    // Where the anchor point is drawn, layout units.
    void SetPosition(float x, float y);
    // The anchor point as fractions of the line's width and height; (0, 0) is
    // the bottom-left corner.
    void SetAnchor(float x, float y);

    // Width (the pen after the last character) and height (ascender to
    // descender), layout units.
    b2Vec2 GetSize() const { return b2Vec2(m_width, m_height); }
    const std::string& GetText() const { return m_text; }
    const TorvUtil::Colour<unsigned char>& GetColour() const { return m_colour; }
    b2Vec2 GetPosition() const { return m_position; }
    int GetQuadCount() const { return m_quadCount; }
    // The vertices of the quads in use, four a quad.
    const TextVertex* GetVertices() const { return m_vertices.data(); }

    // Rebuilds the mesh from the text and the colour.
    void Layout();
    // Draws the mesh with its anchor point at the position, on a whole unit;
    // an empty text draws nothing. Leaves the atlas bound.
    void Render(TorvRenderer::Renderer* renderer);

private:
    void AppendQuad(const Glyph& glyph, float pen, float base, const TorvUtil::Colour<unsigned char>& colour);
    void DrawBatches(TorvRenderer::Renderer* renderer) const;

    std::shared_ptr<Font> m_font;
    float m_scale;
    float m_inverseScale;
    std::string m_text;
    int m_quadCount = 0;
    b2Vec2 m_position{0, 0};
    b2Vec2 m_anchor{0, 0};
    float m_width = 0;
    float m_height;
    TorvUtil::Colour<unsigned char> m_colour{255, 255, 255, 255};
    std::vector<TextVertex> m_vertices;
};

} // namespace TorvEngine
