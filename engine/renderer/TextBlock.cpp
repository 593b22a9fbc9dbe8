/*
 * Splits a text at spaces and line feeds into lines that fit a width, then stacks and aligns them.
 * A new text or width runs Relayout, which measures and fills the lines and ends in PlaceLines; a
 * new position or alignment needs PlaceLines alone. TextLine objects are reused from one wrap to
 * the next, so only the first m_lineCount entries of m_lines hold current text.
 */
#include "engine/renderer/TextBlock.h"

#include "engine/core/Exceptions.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/TextLine.h"

#include <utility>

namespace TorvEngine {

TextBlock::TextBlock(std::shared_ptr<Font> font, float scale)
    : m_font(std::move(font))
    , m_scale(scale)
    , m_inverseScale(scale != 0 ? 1.0f / scale : 0.0f)
{
    Relayout();
}

TextBlock::~TextBlock() = default;

void TextBlock::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Relayout();
}

void TextBlock::SetWidth(float width)
{
    if (width == m_width)
        return;
    m_width = width;
    Relayout();
}

void TextBlock::SetPosition(float x, float y)
{
    if (x == m_position.x && y == m_position.y)
        return;
    m_position.Set(x, y);
    PlaceLines();
}

void TextBlock::SetAlignment(float alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    PlaceLines();
}

void TextBlock::SetColour(const TorvUtil::Colour<unsigned char>& colour)
{
    m_colour = colour;
    for (unsigned i = 0; i < m_lineCount; ++i)
        m_lines[i]->SetColour(colour);
}

void TextBlock::Render(TorvRenderer::Renderer* renderer)
{
    for (unsigned i = 0; i < m_lineCount; ++i)
        m_lines[i]->Render(renderer);
}

void TextBlock::Relayout()
{
    // The line so far, the spaces after it and the word being read.
    std::string line;
    std::string spaces;
    std::string word;
    m_lineCount = 0;
    // The extra pass at i == size acts as a closing line feed: it flushes the last word and gives
    // an empty text its one line.
    for (std::size_t i = 0; i <= m_text.size(); ++i) {
        const bool end = i == m_text.size();
        const char c = end ? '\0' : m_text[i];
        if (!end && IsPrintableCharacter(c)) {
            word += c;
            continue;
        }
        if (!end && c != ' ' && c != '\n')
            throw TorvUtil::NotSupportedException("Invalid whitespace character.");
        if (!word.empty()) {
            // With a wrap width of 50, a line of 20, spaces of 5 and a word of 30 make 55, so the
            // word moves down and the spaces vanish. Spaces that open the text or follow a line
            // feed are kept.
            std::string candidate = line + spaces + word;
            // A word too wide for the block starts a line of its own, but
            // never leaves an empty line before it.
            if (!line.empty() && MeasureWidth(candidate) > m_width) {
                AddLine(line);
                line = std::move(word);
            } else {
                line = std::move(candidate);
            }
            spaces.clear();
            word.clear();
        }
        if (c == ' ') {
            spaces += c;
        } else {
            // Spaces before a line break end with the line.
            AddLine(line);
            line.clear();
            spaces.clear();
        }
    }
    PlaceLines();
}

void TextBlock::AddLine(const std::string& text)
{
    if (m_lineCount == m_lines.size())
        m_lines.push_back(std::make_unique<TextLine>(m_font, m_scale));
    m_lines[m_lineCount]->SetText(text);
    ++m_lineCount;
}

void TextBlock::PlaceLines()
{
    const float lineHeight = m_font->GetLineHeight();
    const auto count = static_cast<float>(m_lineCount);
    m_height = lineHeight * count * m_inverseScale;
    for (unsigned i = 0; i < m_lineCount; ++i) {
        TextLine& textLine = *m_lines[i];
        const float y = m_position.y + lineHeight * static_cast<float>(m_lineCount - i - 1) * m_inverseScale;
        // A line of 60 in a width of 100 starts at 20 when centred.
        const float x = m_position.x + (m_width - textLine.GetSize().x) * m_alignment;
        textLine.SetPosition(x, y);
        // Lines added or brought back by this wrap may have missed earlier SetColour calls.
        textLine.SetColour(m_colour);
    }
}

float TextBlock::MeasureWidth(const std::string& text) const
{
    return m_font->MeasureText(text) * m_inverseScale;
}

} // namespace TorvEngine
