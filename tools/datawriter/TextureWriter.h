#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace DataWriter {

class BinaryWriter;

// One texture record exactly as it is stored: the header words and each
// level's bytes. WriteTexture writes it as it stands, so a record may also be
// deliberately wrong; the Make functions build sound ones.
struct TextureRecord {
    std::int32_t compressed = 0;
    std::int32_t word1 = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t magFilter = GL_LINEAR;
    std::int32_t minFilter = GL_LINEAR;
    std::int32_t format = GL_RGBA;
    std::int32_t type = GL_UNSIGNED_BYTE;
    std::vector<std::vector<unsigned char>> levels;
};

// The signature, the nine header words (the level count taken from levels),
// then each level as its 32-bit byte count and its bytes.
void WriteTexture(BinaryWriter& writer, const TextureRecord& texture);

// The size of a mipmap level along one axis: max(1, size >> level).
int MipmapLevelSize(int size, int level);

// Bytes of one raw pixel of an 8-bit-per-component format (GL_ALPHA,
// GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA) or of a 16-bit packed
// type; any other pair throws std::invalid_argument.
int RawBytesPerPixel(int format, int type);

// Tightly packed rows as OpenGL reads them with its default unpack alignment:
// every row padded with zeros to a multiple of 4 bytes.
std::vector<unsigned char> PadRows(const std::vector<unsigned char>& pixels, int width, int height, int bytesPerPixel);

// A raw record from each level's tightly packed pixels, level 0 first; a level
// whose size does not match its place in the chain throws std::invalid_argument.
TextureRecord MakeRawTexture(int width, int height, int format, int type,
    const std::vector<std::vector<unsigned char>>& levels, int magFilter = GL_LINEAR, int minFilter = GL_LINEAR);

// The full mipmap chain down to 1 x 1 of tightly packed 8-bit pixels with the
// given number of components, level 0 first; each level is the rounded box
// average of the one above.
std::vector<std::vector<unsigned char>> MakeMipmapChain(
    int width, int height, int components, const std::vector<unsigned char>& pixels);

// A compressed record of the full mipmap chain of tightly packed RGBA pixels,
// in GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT (opaque
// blocks) or GL_COMPRESSED_RGBA_S3TC_DXT5_EXT.
TextureRecord MakeDxtTexture(int width, int height, int format, const std::vector<unsigned char>& rgba,
    int magFilter = GL_LINEAR, int minFilter = GL_LINEAR_MIPMAP_LINEAR);

} // namespace DataWriter
