#include "engine/renderer/OpenGLESTexture2D.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "engine/core/Exceptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace TorvRenderer {

namespace {

// OpenGL ES compressed formats, absent from the desktop headers.
constexpr GLenum CompressedRgbPvrtc4 = 0x8C00;
constexpr GLenum CompressedRgbPvrtc2 = 0x8C01;
constexpr GLenum CompressedRgbaPvrtc4 = 0x8C02;
constexpr GLenum CompressedRgbaPvrtc2 = 0x8C03;
constexpr GLenum Etc1Rgb8 = 0x8D64;
constexpr GLenum HalfFloatOes = 0x8D61;

// Rows of raw pixels are read with OpenGL's default unpack alignment.
constexpr int64_t UnpackAlignment = 4;

// Size of a mipmap level along one axis.
int LevelSize(int size, int level)
{
    const unsigned shifted = level < 32 ? static_cast<unsigned>(size) >> level : 0u;
    return std::max(1, static_cast<int>(shifted));
}

int ComponentCount(GLenum format)
{
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
        return 1;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
        return 2;
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    default:
        return 0;
    }
}

// Bytes of one pixel of the format and type; 0 for a layout this reader cannot size.
int64_t BytesPerPixel(GLenum format, GLenum type)
{
    switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
        return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
        return 4;
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        return ComponentCount(format);
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
    case HalfFloatOes:
        return 2 * ComponentCount(format);
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT:
        return 4 * ComponentCount(format);
    default:
        return 0;
    }
}

// Stands for a raw level larger than any 32-bit byte count; a level of up to
// 2^30 x 2^30 texels of 16 bytes each would not fit a 64-bit count either.
constexpr int64_t BeyondAnyLevel = std::numeric_limits<int64_t>::max();

// The bytes OpenGL reads for a raw level: every row but the last padded to the
// alignment; BeyondAnyLevel when that does not fit 64 bits.
int64_t RawLevelBytes(int64_t bytesPerPixel, int width, int height)
{
    const int64_t rowBytes = bytesPerPixel * width;
    const int64_t stride = (rowBytes + UnpackAlignment - 1) / UnpackAlignment * UnpackAlignment;
    if (height > 1 && stride > (BeyondAnyLevel - rowBytes) / (height - 1))
        return BeyondAnyLevel;
    return stride * (height - 1) + rowBytes;
}

// The image size of a compressed level; 0 for a format this reader does not know,
// which OpenGL then checks itself.
int64_t CompressedLevelBytes(GLenum format, int width, int height)
{
    const int64_t blocks = int64_t { (width + 3) / 4 } * ((height + 3) / 4);
    switch (format) {
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case Etc1Rgb8:
        return blocks * 8;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return blocks * 16;
    case CompressedRgbPvrtc4:
    case CompressedRgbaPvrtc4:
        return int64_t { std::max(width, 8) } * std::max(height, 8) / 2;
    case CompressedRgbPvrtc2:
    case CompressedRgbaPvrtc2:
        return int64_t { std::max(width, 16) } * std::max(height, 8) / 4;
    default:
        return 0;
    }
}

std::string Hex(int32_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << static_cast<uint32_t>(value);
    return text.str();
}

// Refuses level bytes that do not hold the image OpenGL will read from them.
void CheckLevelSize(const TextureHeader& header, size_t byteCount, int level, int width, int height)
{
    const GLenum format = static_cast<GLenum>(header.format);
    std::ostringstream problem;
    problem << "Texture level " << level << " (" << width << " x " << height << ") holds " << byteCount << " bytes";
    if (header.compressed != 0) {
        const int64_t needed = CompressedLevelBytes(format, width, height);
        if (needed != 0 && static_cast<int64_t>(byteCount) != needed) {
            problem << "; its compressed format " << Hex(header.format) << " needs " << needed << ".";
            throw TorvUtil::InvalidDataException(problem.str());
        }
        return;
    }
    const int64_t bytesPerPixel = BytesPerPixel(format, static_cast<GLenum>(header.type));
    if (bytesPerPixel == 0) {
        throw TorvUtil::NotSupportedException(
            "Unsupported texture pixel format " + Hex(header.format) + " with type " + Hex(header.type) + ".");
    }
    const int64_t needed = RawLevelBytes(bytesPerPixel, width, height);
    if (static_cast<int64_t>(byteCount) < needed) {
        if (needed == BeyondAnyLevel)
            problem << "; its rows need more than any level can hold.";
        else
            problem << "; its rows need " << needed << ".";
        throw TorvUtil::InvalidDataException(problem.str());
    }
}

// Errors left behind by earlier calls must not be blamed on the upload.
void ClearGLErrors()
{
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

bool IsPowerOfTwo(const int& value)
{
    if (value < 0)
        return false;
    return (value & (value - 1)) == 0;
}

OpenGLESTexture2D::OpenGLESTexture2D(TorvUtil::BinaryReader& reader)
{
    Read(reader);
}

OpenGLESTexture2D::~OpenGLESTexture2D()
{
    Release();
}

void OpenGLESTexture2D::Release()
{
    glDeleteTextures(1, &m_name);
    m_name = 0;
}

void OpenGLESTexture2D::Read(TorvUtil::BinaryReader& reader)
{
    static_assert(std::endian::native == std::endian::little, "the header words are read as stored");

    TorvUtil::CheckSignature(reader, TorvUtil::TextureSignature);
    TextureHeader header {};
    reader.Read(reinterpret_cast<char*>(&header), static_cast<int>(sizeof(header)));
    if (!IsPowerOfTwo(header.width) || !IsPowerOfTwo(header.height))
        throw TorvUtil::NotSupportedException();

    glGenTextures(1, &m_name);
    if (m_name == 0)
        throw TorvUtil::OpenGLESException();

    // The constructor is left by the exception, so nothing else would delete the name.
    try {
        ReadLevels(reader, header);
    } catch (...) {
        glBindTexture(GL_TEXTURE_2D, 0);
        Release();
        throw;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLESTexture2D::ReadLevels(TorvUtil::BinaryReader& reader, const TextureHeader& header)
{
    glBindTexture(GL_TEXTURE_2D, m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, header.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, header.minFilter);
    for (uint32_t level = 0; level < header.levelCount; ++level) {
        const int byteCount = reader.ReadInt32();
        const std::vector<unsigned char> data = reader.ReadBytes(byteCount);
        UploadLevel(header, data, static_cast<int>(level));
    }
}

void OpenGLESTexture2D::UploadLevel(const TextureHeader& header, const std::vector<unsigned char>& data, int level)
{
    const int width = LevelSize(header.width, level);
    const int height = LevelSize(header.height, level);
    CheckLevelSize(header, data.size(), level, width, height);

    ClearGLErrors();
    const GLenum format = static_cast<GLenum>(header.format);
    if (header.compressed != 0) {
        glCompressedTexImage2D(
            GL_TEXTURE_2D, level, format, width, height, 0, static_cast<GLsizei>(data.size()), data.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, level, header.format, width, height, 0, format,
            static_cast<GLenum>(header.type), data.data());
    }
    // An unsupported format would otherwise leave the level empty and draw white.
    if (glGetError() != GL_NO_ERROR)
        throw TorvUtil::OpenGLESException();
}

} // namespace TorvRenderer
