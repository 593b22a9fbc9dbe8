#pragma once

#include "engine/core/Colour.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

namespace TorvRenderer {
class Renderer;
}

namespace TorvEngine {

class Font;
class TextLine;

// A text word-wrapped into lines of at most a given width, one TextLine a
// line, stacked downwards from the top and aligned horizontally. Units are
// those of TextLine.
class TextBlock {
public:
    // An empty block (one empty line) at the origin, wrap width 0, left-aligned, opaque white.
    TextBlock(std::shared_ptr<Font> font, float scale);
    ~TextBlock();

    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Wrap again when the value differs. Throws NotSupportedException
    // ("Invalid whitespace character.") for a control character other than a
    // line feed; the lines before it are kept but not placed.
    void SetText(const std::string& text);
    void SetWidth(float width);
    // Place the lines again when the value differs. The position is the
    // block's bottom-left corner; the alignment is 0 left, 0.5 centred, 1 right.
    void SetPosition(float x, float y);
    void SetAlignment(float alignment);
    // Gives the colour to every line in use.
    void SetColour(const TorvUtil::Colour<unsigned char>& colour);

    // (wrap width, line count times the line height), layout units.
    b2Vec2 GetSize() const { return b2Vec2(m_width, m_height); }
    int GetLineCount() const { return static_cast<int>(m_lineCount); }
    // Line `index` (0 is the top line) of those in use.
    const TextLine& GetLine(int index) const { return *m_lines[static_cast<std::size_t>(index)]; }

    // Draws the lines in use, top first.
    void Render(TorvRenderer::Renderer* renderer);

private:
    void Relayout();
    void AddLine(const std::string& text);
    void PlaceLines();
    float MeasureWidth(const std::string& text) const;

    std::shared_ptr<Font> m_font;
    float m_scale;
    float m_inverseScale;
    std::string m_text;
    unsigned m_lineCount = 0;
    // Lines beyond the count stay for the next wrap.
    std::vector<std::unique_ptr<TextLine>> m_lines;
    b2Vec2 m_position{0, 0};
    float m_width = 0;
    float m_height = 0;
    TorvUtil::Colour<unsigned char> m_colour{255, 255, 255, 255};
    float m_alignment = 0;
};

} // namespace TorvEngine
