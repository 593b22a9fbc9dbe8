#pragma once

#include <GL/gl.h>

#include <boost/filesystem/path.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace TorvEngine {

class FontAtlas;
class FontFace;

// Where one character's image lies in the atlas and how it sits on the pen.
struct Glyph {
    float u0 = 0;      // left texture coordinate
    float vBottom = 0; // texture coordinate of the image's bottom edge
    float u1 = 0;      // right texture coordinate
    float vTop = 0;    // texture coordinate of the image's top edge
    float left = 0;    // image box relative to the pen and the base line, pixels, y up
    float bottom = 0;
    float right = 0;
    float top = 0;
    float advance = 0; // how far the pen moves after the character, pixels
};

// One TrueType face at one pixel size: an alpha-only atlas texture with the
// image of every printable character of a set, each character's metrics, the
// kerning of every pair and the face's line metrics. FreeType is used only
// while the font is built. Needs an OpenGL context when built and destroyed.
class Font {
public:
    // The live font for the key (path, pixel size, characters) if some holder
    // still has it, otherwise a new one. The cache holds weak references only.
    static std::shared_ptr<Font> Get(const boost::filesystem::path& path, int pixelSize, const std::string& characters);

    // Rasterises `characters` plus a space and "?" from the face at `path`.
    // Throws ArgumentException for a pixel size below 1 or no characters,
    // InvalidDataException naming the file when the face cannot be opened,
    // ArgumentException("Too many characters.") when the atlas would not fit
    // in a texture, FreeTypeException when FreeType fails later on.
    Font(const boost::filesystem::path& path, int pixelSize, const std::string& characters);
    ~Font();

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph of `c`, or of "?" for a character outside the set.
    const Glyph& GetGlyph(char c) const;
    // Horizontal kerning of the pair in pixels; characters outside the set count as "?".
    float GetKerning(char left, char right) const;
    // Pixels from the left edge of the first character's box to the right edge
    // of the last one's. A "|" skips everything up to and including the next
    // "|" (or the rest of the text) without breaking the kerning pair.
    float MeasureText(const std::string& text) const;

    // The atlas, for glBindTexture(GL_TEXTURE_2D, name).
    GLuint GetTexture() const { return m_texture; }
    float GetLineHeight() const { return m_lineHeight; }
    // Below the base line, so negative.
    float GetDescender() const { return m_descender; }
    float GetAscender() const { return m_ascender; }

private:
    void Build(FontFace& face, const std::string& set);
    void BlitGlyph(FontFace& face, FontAtlas& atlas, int cell, Glyph& glyph);
    void BuildKerning(FontFace& face, char c, const std::string& set);
    void Upload(const FontAtlas& atlas);

    GLuint m_texture = 0;
    std::map<char, Glyph> m_glyphs;
    std::map<std::pair<char, char>, float> m_kerning;
    float m_lineHeight = 0;
    float m_descender = 0;
    float m_ascender = 0;
};

} // namespace TorvEngine
