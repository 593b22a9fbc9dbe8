#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace TorvUtil {
class BinaryReader;
}

namespace TorvRenderer {

// The nine words that follow a texture record's signature, as stored.
struct TextureHeader {
    std::int32_t compressed; // non-zero: every level is in the compressed format `format`
    std::int32_t word1; // not interpreted
    std::uint32_t levelCount;
    std::int32_t width; // of level 0
    std::int32_t height;
    std::int32_t magFilter;
    std::int32_t minFilter;
    std::int32_t format; // also the internal format
    std::int32_t type; // of raw pixels
};
static_assert(sizeof(TextureHeader) == 36);

// False for a negative value; 0 counts as a power of two.
bool IsPowerOfTwo(const int& value);

// An OpenGL texture read, with all its mipmap levels, from a texture record.
// Needs the window's OpenGL context to be current.
class OpenGLESTexture2D {
public:
    // Reads one record at the reader's position and leaves the reader just after it.
    explicit OpenGLESTexture2D(TorvUtil::BinaryReader& reader);
    ~OpenGLESTexture2D();

    OpenGLESTexture2D(const OpenGLESTexture2D&) = delete;
    OpenGLESTexture2D& operator=(const OpenGLESTexture2D&) = delete;

    // For glBindTexture(GL_TEXTURE_2D, name).
    GLuint GetName() const { return m_name; }

private:
    void Read(TorvUtil::BinaryReader& reader);
    void ReadLevels(TorvUtil::BinaryReader& reader, const TextureHeader& header);
    void UploadLevel(const TextureHeader& header, const std::vector<unsigned char>& data, int level);
    void Release();

    GLuint m_name = 0;
};

} // namespace TorvRenderer
