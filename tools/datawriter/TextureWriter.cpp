/*
 * Builds texture records from pixels and writes records out field by field. MakeRawTexture takes
 * its levels ready-made from the caller and pads their rows, while MakeDxtTexture generates them
 * with MakeMipmapChain and encodes each one. Both work out the size of a level with
 * MipmapLevelSize, so the halving in HalveImage has to give the same sizes. WriteTexture is a
 * separate last step that does no checking; the checks sit in the functions that build the data.
 */
#include "tools/datawriter/TextureWriter.h"

#include "engine/core/DataFileSignature.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/DxtEncoder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace DataWriter {

void WriteTexture(BinaryWriter& writer, const TextureRecord& texture)
{
    writer.WriteSignature(TorvUtil::TextureSignature);
    writer.WriteInt32(texture.compressed);
    writer.WriteInt32(texture.word1);
    writer.WriteInt32(static_cast<std::int32_t>(texture.levels.size()));
    writer.WriteInt32(texture.width);
    writer.WriteInt32(texture.height);
    writer.WriteInt32(texture.magFilter);
    writer.WriteInt32(texture.minFilter);
    writer.WriteInt32(texture.format);
    writer.WriteInt32(texture.type);
    for (const std::vector<unsigned char>& level : texture.levels) {
        writer.WriteInt32(static_cast<std::int32_t>(level.size()));
        writer.WriteBytes(level);
    }
}

int MipmapLevelSize(int size, int level)
{
    // Shifting a 32-bit value by 32 or more is undefined, so such a level counts as 0 and ends up
    // as 1. Size 20 gives 20 >> 3 = 2 at level 3, and 0, raised to 1, at level 5.
    const unsigned shifted = level < 32 ? static_cast<unsigned>(size) >> level : 0u;
    return std::max(1, static_cast<int>(shifted));
}

int RawBytesPerPixel(int format, int type)
{
    if (type == GL_UNSIGNED_BYTE) {
        switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
            return 3;
        case GL_RGBA:
            return 4;
        }
    }
    // A packed type holds the whole pixel in 16 bits, so the format must have as many components
    // as the type has bit fields: three for 5_6_5, four for the other two.
    if ((type == GL_UNSIGNED_SHORT_5_6_5 && format == GL_RGB)
        || ((type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1) && format == GL_RGBA))
        return 2;
    // An unsigned-byte type with a format that the switch does not list falls through to here as
    // well.
    throw std::invalid_argument("no raw texture layout for format " + std::to_string(format) + " and type "
        + std::to_string(type));
}

std::vector<unsigned char> PadRows(const std::vector<unsigned char>& pixels, int width, int height, int bytesPerPixel)
{
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    // Rounds up to a multiple of 4: three RGB pixels take 9 bytes and get a stride of (9 + 3) / 4
    // * 4 = 12, while a row of 8 bytes stays at 8.
    const size_t stride = (rowBytes + 3) / 4 * 4;
    // The copy below reads rowBytes for each row without looking for the end of pixels, so the
    // size has to match exactly before it starts.
    if (pixels.size() != rowBytes * height)
        throw std::invalid_argument("pixels do not fill " + std::to_string(width) + " x " + std::to_string(height));
    std::vector<unsigned char> padded(stride * height, 0);
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + y * rowBytes, rowBytes, padded.begin() + y * stride);
    return padded;
}

TextureRecord MakeRawTexture(int width, int height, int format, int type,
    const std::vector<std::vector<unsigned char>>& levels, int magFilter, int minFilter)
{
    // Looked up before the levels, so an unsupported pair throws even when there are no levels.
    const int bytesPerPixel = RawBytesPerPixel(format, type);
    TextureRecord texture;
    texture.width = width;
    texture.height = height;
    texture.magFilter = magFilter;
    texture.minFilter = minFilter;
    texture.format = format;
    texture.type = type;
    for (size_t level = 0; level < levels.size(); ++level) {
        // Each size is derived from level 0, not from the level before: a width of 10 gives 10, 5,
        // 2, 1. PadRows then checks the caller's pixels against it.
        const int levelWidth = MipmapLevelSize(width, static_cast<int>(level));
        const int levelHeight = MipmapLevelSize(height, static_cast<int>(level));
        texture.levels.push_back(PadRows(levels[level], levelWidth, levelHeight, bytesPerPixel));
    }
    return texture;
}

namespace {

// One level down: every pixel the rounded average of the (up to) 2 x 2 pixels above it.
std::vector<unsigned char> HalveImage(
    int width, int height, int components, const std::vector<unsigned char>& pixels, int& newWidth, int& newHeight)
{
    // Rounding down at each step gives the same sizes as MipmapLevelSize, for example 5, 2, 1.
    // With an odd width or height above 1, the last column or row adds nothing to the result.
    newWidth = std::max(1, width / 2);
    newHeight = std::max(1, height / 2);
    std::vector<unsigned char> result(static_cast<size_t>(newWidth) * newHeight * components);
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            for (int c = 0; c < components; ++c) {
                int sum = 0;
                int count = 0;
                // The limits matter when an axis is only one pixel long: the block then shrinks to
                // 2 x 1 or 1 x 2, and count stays above zero for the division.
                for (int sy = 2 * y; sy < std::min(2 * y + 2, height); ++sy) {
                    for (int sx = 2 * x; sx < std::min(2 * x + 2, width); ++sx) {
                        sum += pixels[(static_cast<size_t>(sy) * width + sx) * components + c];
                        ++count;
                    }
                }
                // Adding half the count first rounds to the nearest value, with halves going up: a
                // sum of 10 over 4 pixels gives (10 + 2) / 4 = 3, not 2.
                result[(static_cast<size_t>(y) * newWidth + x) * components + c]
                    = static_cast<unsigned char>((sum + count / 2) / count);
            }
        }
    }
    return result;
}

} // namespace

std::vector<std::vector<unsigned char>> MakeMipmapChain(
    int width, int height, int components, const std::vector<unsigned char>& pixels)
{
    if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * height * components)
        throw std::invalid_argument("pixels do not fill the image");
    std::vector<std::vector<unsigned char>> chain { pixels };
    // Runs until both axes reach 1, the shorter one waiting there: 8 x 2 is followed by 4 x 1, 2 x
    // 1 and 1 x 1.
    while (width > 1 || height > 1) {
        int newWidth = 0;
        int newHeight = 0;
        // HalveImage returns a new vector before push_back can reallocate the chain, so passing
        // chain.back() by reference is valid.
        chain.push_back(HalveImage(width, height, components, chain.back(), newWidth, newHeight));
        width = newWidth;
        height = newHeight;
    }
    return chain;
}

TextureRecord MakeDxtTexture(
    int width, int height, int format, const std::vector<unsigned char>& rgba, int magFilter, int minFilter)
{
    // Both DXT1 formats go through the same encoder; the difference between them is kept only in
    // the record's format word.
    const bool dxt1 = format == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    if (!dxt1 && format != GL_COMPRESSED_RGBA_S3TC_DXT5_EXT)
        throw std::invalid_argument("not a DXT1 or DXT5 format: " + std::to_string(format));
    TextureRecord texture;
    texture.compressed = 1;
    texture.width = width;
    texture.height = height;
    texture.magFilter = magFilter;
    texture.minFilter = minFilter;
    texture.format = format;
    texture.type = 0;
    // The whole chain is averaged from unencoded pixels, so the losses of compressing one level do
    // not carry over into the next.
    const auto chain = MakeMipmapChain(width, height, 4, rgba);
    for (size_t level = 0; level < chain.size(); ++level) {
        const int levelWidth = MipmapLevelSize(width, static_cast<int>(level));
        const int levelHeight = MipmapLevelSize(height, static_cast<int>(level));
        texture.levels.push_back(
            dxt1 ? EncodeDxt1(levelWidth, levelHeight, chain[level]) : EncodeDxt5(levelWidth, levelHeight, chain[level]));
    }
    return texture;
}

} // namespace DataWriter
