#pragma once

#include <boost/filesystem/path.hpp>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace TorvEngine {

// The rendered image of the character last loaded into a face.
struct FontBitmap {
    const unsigned char* topRow; // null for an empty image (the space)
    int width;
    int rows;
    int pitch;   // bytes from one row to the one below it
    int left;    // image position relative to the pen and the base line, y up
    int top;
    float advance;
};

// One TrueType face opened at one pixel size through the process's FreeType
// library. The face is released when this object goes, on every path; every
// failure names the file.
class FontFace {
public:
    // Throws std::ios_base::failure when the path names something other than
    // a regular file (a named pipe, a folder), InvalidDataException when the
    // file cannot be opened as a face, FreeTypeException when FreeType cannot start or take the pixel size.
    FontFace(const boost::filesystem::path& path, int pixelSize);
    // Releases the face if Close() has not.
    ~FontFace();

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The face's line metrics at its size, pixels.
    float GetLineHeight() const;
    float GetAscender() const;
    float GetDescender() const;

    // Renders the character whose code is the byte value of `c` (0..255).
    void LoadCharacter(char c);
    // The image of the character last loaded; valid until the next load.
    FontBitmap GetBitmap() const;
    // Horizontal kerning of the pair, pixels.
    float GetKerning(char left, char right) const;

    // Releases the face now; throws FreeTypeException if FreeType reports a failure.
    void Close();

private:
    [[noreturn]] void Fail(const char* what, FT_Error error) const;

    boost::filesystem::path m_path;
    FT_Face m_face = nullptr;
};

} // namespace TorvEngine
