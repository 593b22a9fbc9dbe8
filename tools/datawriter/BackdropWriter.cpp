/*
 * Writes the backdrop section of a level and builds the tile sets that go into it. MakeTileSet
 * turns a list of quads into a record with bounds and ready-made vertex bytes;
 * WriteBackdropSection then writes the signature, the textures or a reference to a texture group,
 * and the tile sets. The writes have no field names or padding, so their order is the format.
 */
#include "tools/datawriter/BackdropWriter.h"

#include "tools/datawriter/BinaryWriter.h"

#include <limits>
#include <stdexcept>

namespace DataWriter {

namespace {

// The count that tells the game to take its textures from a texture group.
constexpr std::int32_t TextureGroupCount = -1;

// The limit does more than guard the size: 4294967295 would turn into -1 when cast, which as a
// texture count means a texture group.
std::int32_t CountOf(std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("a backdrop count must fit 32 bits");
    return static_cast<std::int32_t>(size);
}

void WriteTextures(BinaryWriter& writer, const BackdropSection& section)
{
    // A group takes precedence: textures listed in the section as well are not written.
    if (section.textureGroup) {
        writer.WriteInt32(TextureGroupCount);
        writer.WriteString(section.textureGroup->key);
        writer.WriteString(section.textureGroup->file);
        return;
    }
    writer.WriteInt32(CountOf(section.textures.size()));
    for (const TextureRecord& texture : section.textures)
        WriteTexture(writer, texture);
}

void WriteTileSet(BinaryWriter& writer, const TileSetRecord& tileSet)
{
    writer.WriteInt64(static_cast<std::int64_t>(tileSet.layerId));
    writer.WriteInt32(tileSet.depth);
    writer.WriteInt32(tileSet.blend);
    writer.WriteInt32(tileSet.textureIndex);
    writer.WriteInt32(tileSet.quadCount);
    writer.WriteFloat(tileSet.bounds.lowerBound.x);
    writer.WriteFloat(tileSet.bounds.lowerBound.y);
    writer.WriteFloat(tileSet.bounds.upperBound.x);
    writer.WriteFloat(tileSet.bounds.upperBound.y);
    writer.WriteInt32(tileSet.vertexType);
    writer.WriteInt32(tileSet.vertexOffset);
    writer.WriteInt32(tileSet.texCoordType);
    writer.WriteInt32(tileSet.texCoordOffset);
    writer.WriteInt32(tileSet.stride);
    // This counts bytes, not vertices: a quad has four vertices of four floats, so one quad gives
    // 64.
    writer.WriteInt32(CountOf(tileSet.vertexBytes.size()));
    writer.WriteBytes(tileSet.vertexBytes);
}

// One vertex is 16 bytes, position first, with the texture coordinates starting at byte 8. The
// offsets and stride in the tile set must describe this same layout.
void AppendVertex(BinaryWriter& writer, float x, float y, float u, float v)
{
    writer.WriteFloat(x);
    writer.WriteFloat(y);
    writer.WriteFloat(u);
    writer.WriteFloat(v);
}

} // namespace

void WriteBackdropSection(BinaryWriter& writer, const BackdropSection& section)
{
    writer.WriteSignature(TorvUtil::LevelBackdropSignature);
    WriteTextures(writer, section);
    writer.WriteInt32(CountOf(section.tileSets.size()));
    for (const TileSetRecord& tileSet : section.tileSets)
        WriteTileSet(writer, tileSet);
}

std::vector<unsigned char> MakeTileVertexBytes(const std::vector<TileQuad>& quads)
{
    BinaryWriter writer;
    for (const TileQuad& quad : quads) {
        const b2Vec2& low = quad.area.lowerBound;
        const b2Vec2& high = quad.area.upperBound;
        const b2Vec2& texLow = quad.texCoords.lowerBound;
        const b2Vec2& texHigh = quad.texCoords.upperBound;
        // The corners go left-bottom, right-bottom, left-top, right-top, the same order as in an
        // animation frame. The low texture corner belongs to the low corner of the area.
        AppendVertex(writer, low.x, low.y, texLow.x, texLow.y);
        AppendVertex(writer, high.x, low.y, texHigh.x, texLow.y);
        AppendVertex(writer, low.x, high.y, texLow.x, texHigh.y);
        AppendVertex(writer, high.x, high.y, texHigh.x, texHigh.y);
    }
    const std::string& bytes = writer.GetBytes();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

TileSetRecord MakeTileSet(std::uint64_t layerId, std::int32_t textureIndex, const std::vector<TileQuad>& quads,
    std::int32_t depth, bool blend)
{
    // The vertex types, offsets and stride are left at the record's defaults, so a change to
    // AppendVertex needs a matching change there.
    TileSetRecord tileSet;
    tileSet.layerId = layerId;
    tileSet.depth = depth;
    tileSet.blend = blend ? 1 : 0;
    tileSet.textureIndex = textureIndex;
    tileSet.quadCount = CountOf(quads.size());
    if (!quads.empty()) {
        // Starts from a real quad, since a default box could stretch the bounds to a place that no
        // tile covers. Combining the first area with itself changes nothing. With no quads the
        // bounds keep their default and the vertex bytes are empty.
        tileSet.bounds = quads.front().area;
        for (const TileQuad& quad : quads)
            tileSet.bounds.Combine(quad.area);
    }
    tileSet.vertexBytes = MakeTileVertexBytes(quads);
    return tileSet;
}

} // namespace DataWriter
