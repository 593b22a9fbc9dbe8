#pragma once

#include <cstdint>

namespace App {

// Where a tile set's positions and texture coordinates lie in its vertex
// bytes, as the level file stores it and as glVertexPointer and
// glTexCoordPointer take it: two components of a GL type each, from a byte
// offset, one vertex every `stride` bytes (0: tightly packed).
struct TileSetLayout {
    std::int32_t vertexType = 0;
    std::int32_t vertexOffset = 0;
    std::int32_t texCoordType = 0;
    std::int32_t texCoordOffset = 0;
    std::int32_t stride = 0;
};

// The most quads one draw can address through the renderer's 16-bit indices.
constexpr int MaxTileSetQuads = 16384;

// Bytes of one component of a GL type that this machine's OpenGL takes for
// both vertex and texture-coordinate arrays (GL_SHORT, GL_INT, GL_FLOAT,
// GL_DOUBLE); 0 for any other type.
int TileSetComponentBytes(std::int32_t type);

// The vertex bytes that drawing `quadCount` quads of four vertices reads
// through the layout: the end of the last texture coordinate or position,
// whichever lies further. 0 for no quads. Throws
// TorvUtil::InvalidDataException, saying why, for a quad count outside
// 0..MaxTileSetQuads, a type TileSetComponentBytes cannot size, or a negative
// offset or stride.
std::int64_t TileSetBytesNeeded(const TileSetLayout& layout, std::int32_t quadCount);

} // namespace App
