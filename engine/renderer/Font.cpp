/*
 * Turns a face file into one texture plus lookup tables, then answers layout questions from those
 * tables alone. The constructor walks a sorted character set: each character is loaded, kerned
 * against the whole set, copied into the next atlas cell if printable, and its metrics recorded.
 * The face is closed before the finished atlas is uploaded. MeasureText works through GetGlyph and
 * GetKerning, which both fall back to "?". Font::Get puts the weak cache in front, so callers with
 * equal keys share a live font.
 */
#include "engine/renderer/Font.h"

#include "engine/core/Exceptions.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontCache.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/FontFace.h"

#include <algorithm>
#include <set>

namespace TorvEngine {

namespace {

// The atlas width when the driver does not say.
constexpr GLint DefaultMaxTextureSize = 1024;

// The characters asked for, a space and "?", each once, in ascending order of
// their (signed) values.
std::string CharacterSet(const std::string& characters)
{
    std::set<char> set(characters.begin(), characters.end());
    set.insert(' ');
    set.insert('?');
    return std::string(set.begin(), set.end());
}

int PrintableCount(const std::string& set)
{
    // The constructor's loop uses the same test, so the atlas has one cell for each glyph copied.
    // "?" is printable, so the count is at least 1, as FontAtlas requires.
    return static_cast<int>(std::count_if(set.begin(), set.end(), IsPrintableCharacter));
}

GLint MaxTextureSize()
{
    GLint size = DefaultMaxTextureSize;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

} // namespace

std::shared_ptr<Font> Font::Get(const boost::filesystem::path& path, int pixelSize, const std::string& characters)
{
    FontKey key{path, pixelSize, characters};
    FontCache& cache = FontCache::Instance();
    if (std::shared_ptr<Font> live = cache.Find(key))
        return live;
    auto font = std::make_shared<Font>(path, pixelSize, characters);
    // Stored only once construction has succeeded, so a constructor that throws leaves the cache
    // as it was.
    cache.Store(key, font);
    return font;
}

Font::Font(const boost::filesystem::path& path, int pixelSize, const std::string& characters)
{
    if (pixelSize < 1 || characters.empty())
        throw TorvUtil::ArgumentException();
    FontFace face(path, pixelSize);
    m_lineHeight = face.GetLineHeight();
    m_ascender = face.GetAscender();
    m_descender = face.GetDescender();
    const std::string set = CharacterSet(characters);
    FontAtlas atlas(PrintableCount(set), pixelSize, MaxTextureSize());
    int cell = 0;
    for (const char c : set) {
        // The load comes first because BlitGlyph and GetBitmap read the face's current glyph; the
        // kerning lookups in between do not replace it.
        face.LoadCharacter(c);
        BuildKerning(face, c, set);
        Glyph& glyph = m_glyphs[c];
        // A character without an image, such as the space, uses up no cell and keeps texture
        // coordinates of 0.
        if (IsPrintableCharacter(c))
            BlitGlyph(face, atlas, cell++, glyph);
        const FontBitmap bitmap = face.GetBitmap();
        glyph.left = static_cast<float>(bitmap.left);
        glyph.right = static_cast<float>(bitmap.left + bitmap.width);
        glyph.top = static_cast<float>(bitmap.top);
        glyph.bottom = static_cast<float>(bitmap.top - bitmap.rows);
        glyph.advance = bitmap.advance;
    }
    // Done before Upload so that a failed release throws while no texture exists yet; ~Font does
    // not run when the constructor throws.
    face.Close();
    Upload(atlas);
}

Font::~Font()
{
    if (m_texture != 0)
        glDeleteTextures(1, &m_texture);
}

const Glyph& Font::GetGlyph(char c) const
{
    auto found = m_glyphs.find(c);
    if (found == m_glyphs.end())
        found = m_glyphs.find('?');
    if (found == m_glyphs.end())
        throw TorvUtil::InvalidOperationException();
    return found->second;
}

float Font::GetKerning(char left, char right) const
{
    // BuildKerning stored every ordered pair of the set, so once both sides are mapped into the
    // set the lookup has an entry to find.
    const auto inSet = [this](char c) { return m_glyphs.count(c) != 0 ? c : '?'; };
    const auto found = m_kerning.find({inSet(left), inSet(right)});
    if (found == m_kerning.end())
        throw TorvUtil::InvalidOperationException();
    return found->second;
}

float Font::MeasureText(const std::string& text) const
{
    float width = 0;
    float pen = 0;
    bool hasPrevious = false;
    char previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|') {
            const std::size_t close = text.find('|', i + 1);
            if (close == std::string::npos)
                break;
            i = close;
            continue;
        }
        const Glyph& glyph = GetGlyph(c);
        // The first character is shifted by -left so that its box starts at 0: left 1, right 6 and
        // advance 7 give x -1, width 5 and pen 6. A second one with kerning -1 and right 5 then
        // gets x 5 and width 10.
        const float x = hasPrevious ? pen + GetKerning(previous, c) : -glyph.left;
        width = x + glyph.right;
        pen = x + glyph.advance;
        previous = c;
        hasPrevious = true;
    }
    return width;
}

void Font::BlitGlyph(FontFace& face, FontAtlas& atlas, int cell, Glyph& glyph)
{
    const FontBitmap bitmap = face.GetBitmap();
    const int x = atlas.GetCellX(cell);
    const int y = atlas.GetCellY(cell);
    atlas.Blit(x, y, bitmap.topRow, bitmap.width, bitmap.rows, bitmap.pitch);
    const auto width = static_cast<float>(atlas.GetWidth());
    const auto height = static_cast<float>(atlas.GetHeight());
    // A bitmap 8 texels wide at x 16 in an atlas 64 wide gets u0 0.25 and u1 0.375. Row 0 lies at
    // v = 0, so v grows towards the bottom edge.
    glyph.u0 = static_cast<float>(x) / width;
    glyph.u1 = static_cast<float>(x + bitmap.width) / width;
    glyph.vTop = static_cast<float>(y) / height;
    glyph.vBottom = static_cast<float>(y + bitmap.rows) / height;
}

void Font::BuildKerning(FontFace& face, char c, const std::string& set)
{
    for (const char d : set)
        m_kerning[{c, d}] = face.GetKerning(c, d);
}

void Font::Upload(const FontAtlas& atlas)
{
    glGenTextures(1, &m_texture);
    if (m_texture == 0)
        throw TorvUtil::OpenGLESException();
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The buffer's rows are padded to the unpack alignment; the texture
    // itself is exactly the atlas's width.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas.GetWidth(), atlas.GetHeight(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 atlas.GetPixels().data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace TorvEngine
