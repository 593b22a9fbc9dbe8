/*
 * Compresses RGBA pixels to DXT1 or DXT5 blocks. One shared loop checks the pixel buffer, cuts the
 * image into 4 x 4 blocks and hands each to an encoder that appends its bytes. The colour and
 * alpha encoders work alike: they take the block's extremes as endpoints, build the palette a
 * decoder would derive from them, and store for each pixel the index of the nearest entry. DXT5
 * puts an alpha block in front of the same colour block that DXT1 uses.
 */
#include "tools/datawriter/DxtEncoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace DataWriter {

namespace {

using Pixel = std::array<int, 4>;
using Block = std::array<Pixel, 16>;

Block GatherBlock(int width, int height, const std::vector<unsigned char>& rgba, int blockX, int blockY)
{
    Block block {};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Clamping repeats the edge pixels: with width 5, block 1 covers columns 4 to 7 and
            // reads column 4 four times.
            const int px = std::min(blockX * 4 + x, width - 1);
            const int py = std::min(blockY * 4 + y, height - 1);
            for (int c = 0; c < 4; ++c)
                block[y * 4 + x][c] = rgba[(static_cast<size_t>(py) * width + px) * 4 + c];
        }
    }
    return block;
}

uint16_t PackRgb565(const Pixel& colour)
{
    // Adding 127 rounds to nearest instead of down: 128 gives 4095 / 255 = 16, where plain
    // division would give 15.
    const int r = (colour[0] * 31 + 127) / 255;
    const int g = (colour[1] * 63 + 127) / 255;
    const int b = (colour[2] * 31 + 127) / 255;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

Pixel UnpackRgb565(uint16_t packed)
{
    const int r = (packed >> 11) & 31;
    const int g = (packed >> 5) & 63;
    const int b = packed & 31;
    // Copying the top bits into the low ones stretches the range to its full ends: 31 becomes 255
    // and 0 stays 0.
    return { (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255 };
}

int ColourDistance(const Pixel& a, const Pixel& b)
{
    int sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += (a[c] - b[c]) * (a[c] - b[c]);
    return sum;
}

template <size_t N, typename Distance>
int NearestIndex(const std::array<Pixel, N>& palette, const Pixel& pixel, Distance distance)
{
    int best = 0;
    for (size_t i = 1; i < N; ++i) {
        // The strict comparison keeps the lower index on a tie.
        if (distance(palette[i], pixel) < distance(palette[best], pixel))
            best = static_cast<int>(i);
    }
    return best;
}

void PutUint16(std::vector<unsigned char>& out, uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

// Endpoints (565, little-endian), then 2 bits a pixel, pixel 0 in the lowest bits.
void EncodeColourBlock(const Block& block, std::vector<unsigned char>& out)
{
    Pixel low { 255, 255, 255, 255 };
    Pixel high { 0, 0, 0, 255 };
    for (const Pixel& pixel : block) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], pixel[c]);
            high[c] = std::max(high[c], pixel[c]);
        }
    }
    // colour0 > colour1 selects the four-colour mode.
    const uint16_t colour0 = PackRgb565(high);
    // Packing keeps the order within each channel, so colour1 can equal colour0 but never exceed
    // it.
    const uint16_t colour1 = PackRgb565(low);
    PutUint16(out, colour0);
    PutUint16(out, colour1);
    uint32_t indices = 0;
    // With equal endpoints every index stays 0 and all pixels take colour0.
    if (colour0 != colour1) {
        const Pixel c0 = UnpackRgb565(colour0);
        const Pixel c1 = UnpackRgb565(colour1);
        std::array<Pixel, 4> palette { c0, c1, c0, c0 };
        for (int c = 0; c < 3; ++c) {
            // Thirds between the endpoints: 255 and 0 give 170 and 85.
            palette[2][c] = (2 * c0[c] + c1[c]) / 3;
            palette[3][c] = (c0[c] + 2 * c1[c]) / 3;
        }
        for (int i = 0; i < 16; ++i)
            indices |= static_cast<uint32_t>(NearestIndex(palette, block[i], ColourDistance)) << (2 * i);
    }
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(indices >> (8 * i)));
}

// alpha0 > alpha1 (eight-level mode), then 3 bits a pixel over 48 bits, little-endian.
void EncodeAlphaBlock(const Block& block, std::vector<unsigned char>& out)
{
    int alpha0 = 0;
    int alpha1 = 255;
    for (const Pixel& pixel : block) {
        alpha0 = std::max(alpha0, pixel[3]);
        alpha1 = std::min(alpha1, pixel[3]);
    }
    out.push_back(static_cast<unsigned char>(alpha0));
    out.push_back(static_cast<unsigned char>(alpha1));
    // Sixteen 3-bit indices need 48 bits, more than a 32-bit integer holds.
    uint64_t indices = 0;
    if (alpha0 != alpha1) {
        std::array<Pixel, 8> palette {};
        palette[0][3] = alpha0;
        palette[1][3] = alpha1;
        // Entries 2 to 7 step from alpha0 towards alpha1 in sevenths: 255 and 0 give 218 for entry
        // 2 and 36 for entry 7.
        for (int i = 2; i < 8; ++i)
            palette[i][3] = ((8 - i) * alpha0 + (i - 1) * alpha1) / 7;
        const auto alphaDistance = [](const Pixel& a, const Pixel& b) { return std::abs(a[3] - b[3]); };
        for (int i = 0; i < 16; ++i)
            indices |= static_cast<uint64_t>(NearestIndex(palette, block[i], alphaDistance)) << (3 * i);
    }
    for (int i = 0; i < 6; ++i)
        out.push_back(static_cast<unsigned char>(indices >> (8 * i)));
}

template <typename EncodeBlock>
std::vector<unsigned char> EncodeBlocks(
    int width, int height, const std::vector<unsigned char>& rgba, EncodeBlock encodeBlock)
{
    // The sign tests come first, so the size product is formed only from positive values.
    if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("pixels do not fill the image");
    std::vector<unsigned char> out;
    // Rounds up to whole blocks: a height of 5 gives (5 + 3) / 4 = 2 rows.
    for (int blockY = 0; blockY < (height + 3) / 4; ++blockY) {
        for (int blockX = 0; blockX < (width + 3) / 4; ++blockX)
            encodeBlock(GatherBlock(width, height, rgba, blockX, blockY), out);
    }
    return out;
}

} // namespace

std::vector<unsigned char> EncodeDxt1(int width, int height, const std::vector<unsigned char>& rgba)
{
    return EncodeBlocks(width, height, rgba, EncodeColourBlock);
}

std::vector<unsigned char> EncodeDxt5(int width, int height, const std::vector<unsigned char>& rgba)
{
    return EncodeBlocks(width, height, rgba, [](const Block& block, std::vector<unsigned char>& out) {
        EncodeAlphaBlock(block, out);
        EncodeColourBlock(block, out);
    });
}

} // namespace DataWriter
