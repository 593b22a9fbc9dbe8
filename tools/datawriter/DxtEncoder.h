#pragma once

#include <vector>

namespace DataWriter {

// S3TC block compression of tightly packed 8-bit RGBA pixels. The image is cut
// into 4 x 4 blocks, row by row; blocks past the image's edge repeat its last
// column and row. Each block's colours are fitted between the extremes of its
// channels.

// 8 bytes a block, always in four-colour mode (alpha is dropped).
std::vector<unsigned char> EncodeDxt1(int width, int height, const std::vector<unsigned char>& rgba);

// 16 bytes a block: the eight-level alpha block, then the colour block.
std::vector<unsigned char> EncodeDxt5(int width, int height, const std::vector<unsigned char>& rgba);

} // namespace DataWriter
