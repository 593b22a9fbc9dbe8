#pragma once

#include "tools/datawriter/TextureWriter.h"

#include <GL/gl.h>
#include <box2d/b2_collision.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DataWriter {

class BinaryWriter;

// One tile set of a backdrop exactly as it is stored. WriteBackdropSection
// writes it as it stands (the byte count taken from vertexBytes), so a record
// may also be deliberately wrong; MakeTileSet builds a sound one.
struct TileSetRecord {
    std::uint64_t layerId = 0;
    std::int32_t depth = 0;
    std::int32_t blend = 0;
    std::int32_t textureIndex = 0;
    std::int32_t quadCount = 0;
    b2AABB bounds{{0.0f, 0.0f}, {0.0f, 0.0f}};
    std::int32_t vertexType = GL_FLOAT;
    std::int32_t vertexOffset = 0;
    std::int32_t texCoordType = GL_FLOAT;
    std::int32_t texCoordOffset = 8;
    std::int32_t stride = 16;
    std::vector<unsigned char> vertexBytes;
};

// A texture group that a backdrop takes its textures from.
struct TextureGroupReference {
    std::string key;
    // The file name under "Media/Texture Groups/".
    std::string file;
};

// The backdrop section of a level. A default section is a valid empty one:
// no textures and no tile sets.
struct BackdropSection {
    // Written when textureGroup is empty.
    std::vector<TextureRecord> textures;
    // When set, the section names this group (count -1) and no inline textures.
    std::optional<TextureGroupReference> textureGroup;
    std::vector<TileSetRecord> tileSets;
};

// One textured quad of a tile set: where it lies in level pixels and which
// part of the texture it shows (lower = left-bottom corner).
struct TileQuad {
    b2AABB area;
    b2AABB texCoords;
};

// The signature, the texture count and the textures (or -1, the group's key
// and file), the tile-set count, then each tile set's fields and vertex bytes.
void WriteBackdropSection(BinaryWriter& writer, const BackdropSection& section);

// Interleaved float vertices (x, y, u, v: stride 16, positions at 0, texture
// coordinates at 8), four per quad in the order left-bottom, right-bottom,
// left-top, right-top.
std::vector<unsigned char> MakeTileVertexBytes(const std::vector<TileQuad>& quads);

// A tile set of the quads in the float layout above, its bounds the union of
// the quads' areas (all zero without quads; the vertex bytes then are empty,
// which the game refuses).
TileSetRecord MakeTileSet(std::uint64_t layerId, std::int32_t textureIndex, const std::vector<TileQuad>& quads,
    std::int32_t depth = 0, bool blend = false);

} // namespace DataWriter
