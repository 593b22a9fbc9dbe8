#include "engine/renderer/FontFace.h"

#include "engine/core/Exceptions.h"
#include "engine/core/RegularFile.h"

#include <sstream>
#include <string>

namespace TorvEngine {

namespace {

// The process's one FreeType library, started with the first face and
// released when the process ends.
class FreeTypeLibrary {
public:
    ~FreeTypeLibrary()
    {
        if (m_library != nullptr)
            FT_Done_FreeType(m_library);
    }

    // Starts the library on first use; a failed start is tried again next time.
    FT_Library Get()
    {
        if (m_library == nullptr) {
            const FT_Error error = FT_Init_FreeType(&m_library);
            if (error != 0) {
                // Null marks the library as not started, which makes the next Get try again and
                // keeps the destructor from releasing it.
                m_library = nullptr;
                std::ostringstream message;
                message << "FreeType could not start (error " << error << ")";
                throw TorvUtil::FreeTypeException(message.str());
            }
        }
        return m_library;
    }

private:
    FT_Library m_library = nullptr;
};

FT_Library Library()
{
    // Built on the first call, so a program that opens no face never starts FreeType.
    static FreeTypeLibrary library;
    return library.Get();
}

// FreeType's 26.6 fixed point to pixels.
float Pixels(FT_Pos value)
{
    // The low 6 bits are the fraction: 832 becomes 13 pixels and -96 becomes -1.5.
    return static_cast<float>(value) / 64.0f;
}

FT_ULong CharacterCode(char c)
{
    // Where char is signed, byte 0xE9 is -23 and would widen to a huge code; going through
    // unsigned char gives 233.
    return static_cast<unsigned char>(c);
}

} // namespace

FontFace::FontFace(const boost::filesystem::path& path, int pixelSize)
    : m_path(path)
{
    // FreeType opens the file by name, and would wait for ever on a named pipe.
    TorvUtil::RegularFile::RequireRegularIfPresent(path, "font file");
    FT_Library library = Library();
    if (FT_New_Face(library, path.string().c_str(), 0, &m_face) != 0) {
        m_face = nullptr;
        throw TorvUtil::InvalidDataException("Cannot open the font file '" + path.string() + "'.");
    }
    const FT_Error error = FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize));
    if (error != 0) {
        FT_Done_Face(m_face);
        m_face = nullptr;
        Fail("cannot set the pixel size", error);
    }
}

FontFace::~FontFace()
{
    if (m_face != nullptr)
        FT_Done_Face(m_face);
}

float FontFace::GetLineHeight() const
{
    return Pixels(m_face->size->metrics.height);
}

float FontFace::GetAscender() const
{
    return Pixels(m_face->size->metrics.ascender);
}

float FontFace::GetDescender() const
{
    return Pixels(m_face->size->metrics.descender);
}

void FontFace::LoadCharacter(char c)
{
    const FT_Error error = FT_Load_Char(m_face, CharacterCode(c), FT_LOAD_RENDER);
    if (error != 0)
        Fail("cannot render a character", error);
    const FT_Bitmap& bitmap = m_face->glyph->bitmap;
    // The atlas holds one byte of coverage a texel; a face that hands out
    // another kind of image (an embedded one-bit strike, colour) would be
    // copied wrongly or read past its rows.
    const bool empty = bitmap.rows == 0 || bitmap.width == 0 || bitmap.buffer == nullptr;
    if (!empty && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        Fail("renders a character in an unsupported pixel mode", 0);
}

FontBitmap FontFace::GetBitmap() const
{
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int rows = static_cast<int>(bitmap.rows);
    // With pitch -16 and 10 rows the top row starts 144 bytes past the buffer; adding the pitch
    // for each row down then ends at the buffer itself.
    const unsigned char* top = bitmap.buffer;
    // A negative pitch stores the rows bottom-up, starting at the buffer.
    if (top != nullptr && bitmap.pitch < 0 && rows > 0)
        top -= static_cast<long>(bitmap.pitch) * (rows - 1);
    return FontBitmap{top,
                      static_cast<int>(bitmap.width),
                      rows,
                      bitmap.pitch,
                      slot->bitmap_left,
                      slot->bitmap_top,
                      Pixels(slot->advance.x)};
}

float FontFace::GetKerning(char left, char right) const
{
    FT_Vector kerning{0, 0};
    // A character the face lacks has glyph index 0, the missing-glyph image, and is kerned as
    // that. The default mode gives scaled, grid-fitted distances in 26.6 units.
    const FT_Error error = FT_Get_Kerning(m_face,
                                          FT_Get_Char_Index(m_face, CharacterCode(left)),
                                          FT_Get_Char_Index(m_face, CharacterCode(right)),
                                          FT_KERNING_DEFAULT,
                                          &kerning);
    if (error != 0)
        Fail("cannot give a kerning", error);
    return Pixels(kerning.x);
}

void FontFace::Close()
{
    if (m_face == nullptr)
        return;
    const FT_Face face = m_face;
    // Cleared before the release, so that if Fail throws below, the destructor does not release
    // the face a second time.
    m_face = nullptr;
    const FT_Error error = FT_Done_Face(face);
    if (error != 0)
        Fail("cannot be released", error);
}

void FontFace::Fail(const char* what, FT_Error error) const
{
    std::ostringstream message;
    message << "The font file '" << m_path.string() << "' " << what;
    // LoadCharacter passes 0 for an unsupported pixel mode, where FreeType itself reported no
    // error.
    if (error != 0)
        message << " (FreeType error " << error << ")";
    message << ".";
    throw TorvUtil::FreeTypeException(message.str());
}

} // namespace TorvEngine
