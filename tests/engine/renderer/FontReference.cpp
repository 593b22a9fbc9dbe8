/*
 * Gives the font tests their expected values by asking FreeType directly. Each question about a
 * glyph, a kerning pair or line metrics opens its own face at the wanted size, copies the answer
 * out and closes the face, so no state carries over between calls. FreeType reports these
 * distances in 64ths of a pixel, which are divided into float pixels here. Reading a texture back
 * is separate and needs a current OpenGL context.
 */
#include "FontReference.h"

#include <GL/gl.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace FontReference {

const std::string VeraBdPath = "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraBd.ttf";

namespace {

// A face opened for one question and closed after it.
class Face {
public:
    explicit Face(int pixelSize)
    {
        if (FT_Init_FreeType(&m_library) != 0)
            throw std::runtime_error("FreeType did not start");
        if (FT_New_Face(m_library, VeraBdPath.c_str(), 0, &m_face) != 0) {
            // The destructor does not run when a constructor throws, so the library must be
            // released here.
            FT_Done_FreeType(m_library);
            throw std::runtime_error("cannot open " + VeraBdPath);
        }
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize));
    }
    ~Face()
    {
        // The face goes first: closing the library also destroys its remaining faces, and m_face
        // would then be released twice.
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    // A copy would release the same handles a second time.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face operator->() const { return m_face; }
    FT_Face Get() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Where char is signed, '\xE9' is -23 and would widen to a huge code; going through unsigned char
// gives 233.
FT_ULong Code(char c)
{
    return static_cast<unsigned char>(c);
}

} // namespace

Rendered Render(char c, int pixelSize)
{
    Face face(pixelSize);
    if (FT_Load_Char(face.Get(), Code(c), FT_LOAD_RENDER) != 0)
        throw std::runtime_error("cannot render");
    // The slot belongs to the face and dies with it, so everything needed is copied before
    // returning.
    const FT_GlyphSlot slot = face->glyph;
    Rendered rendered;
    rendered.width = static_cast<int>(slot->bitmap.width);
    rendered.rows = static_cast<int>(slot->bitmap.rows);
    rendered.left = slot->bitmap_left;
    rendered.top = slot->bitmap_top;
    rendered.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // Rows start pitch bytes apart, which may be more than the width; only the visible bytes are
    // kept.
    for (int r = 0; r < rendered.rows; ++r)
        for (int j = 0; j < rendered.width; ++j)
            rendered.pixels.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + j]);
    return rendered;
}

float Kerning(char left, char right, int pixelSize)
{
    Face face(pixelSize);
    FT_Vector kerning{0, 0};
    FT_Get_Kerning(face.Get(), FT_Get_Char_Index(face.Get(), Code(left)), FT_Get_Char_Index(face.Get(), Code(right)),
                   FT_KERNING_DEFAULT, &kerning);
    return static_cast<float>(kerning.x) / 64.0f;
}

LineMetrics Metrics(int pixelSize)
{
    Face face(pixelSize);
    const FT_Size_Metrics& metrics = face->size->metrics;
    return {static_cast<float>(metrics.ascender) / 64.0f, static_cast<float>(metrics.descender) / 64.0f,
            static_cast<float>(metrics.height) / 64.0f};
}

std::vector<unsigned char> ReadAlphaTexture(unsigned texture, int& width, int& height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Rows come back at the pack alignment of 4; read into a padded buffer.
    const int stride = (width + 3) / 4 * 4;
    // For a width of 2 the stride is 4. A buffer of width * height bytes would be overrun by the
    // padded rows OpenGL writes.
    std::vector<unsigned char> padded(static_cast<size_t>(stride * height));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, padded.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<unsigned char> texels;
    for (int y = 0; y < height; ++y)
        texels.insert(texels.end(), padded.begin() + y * stride, padded.begin() + y * stride + width);
    return texels;
}

} // namespace FontReference
