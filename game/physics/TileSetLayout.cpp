#include "game/physics/TileSetLayout.h"

#include "engine/core/Exceptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace App {

namespace {

constexpr int ComponentsPerVertex = 2;
constexpr int VerticesPerQuad = 4;

std::string Hex(std::int32_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << static_cast<std::uint32_t>(value);
    return text.str();
}

[[noreturn]] void Refuse(const std::string& problem)
{
    throw TorvUtil::InvalidDataException("Backdrop tile set: " + problem + ".");
}

// The end of the last vertex of one array; the arguments are already checked.
std::int64_t ArrayEnd(std::int32_t type, std::int32_t offset, std::int32_t stride, std::int32_t quadCount)
{
    const std::int64_t vertexBytes = std::int64_t{ComponentsPerVertex} * TileSetComponentBytes(type);
    // OpenGL reads a stride of 0 as tightly packed vertices.
    const std::int64_t step = stride != 0 ? stride : vertexBytes;
    const std::int64_t lastVertex = std::int64_t{VerticesPerQuad} * quadCount - 1;
    return offset + lastVertex * step + vertexBytes;
}

void CheckArray(const char* name, std::int32_t type, std::int32_t offset)
{
    if (TileSetComponentBytes(type) == 0)
        Refuse(std::string(name) + " type " + Hex(type) + " is not one OpenGL can draw from");
    if (offset < 0)
        Refuse(std::string(name) + " offset " + std::to_string(offset) + " is negative");
}

} // namespace

int TileSetComponentBytes(std::int32_t type)
{
    // GL_BYTE and GL_FIXED are OpenGL ES types: desktop OpenGL rejects them
    // and would then draw from whatever array was set before.
    switch (type) {
    case GL_SHORT:
        return 2;
    case GL_INT:
    case GL_FLOAT:
        return 4;
    case GL_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

std::int64_t TileSetBytesNeeded(const TileSetLayout& layout, std::int32_t quadCount)
{
    if (quadCount < 0 || quadCount > MaxTileSetQuads) {
        Refuse("quad count " + std::to_string(quadCount) + " is outside 0.." + std::to_string(MaxTileSetQuads));
    }
    CheckArray("vertex", layout.vertexType, layout.vertexOffset);
    CheckArray("texture-coordinate", layout.texCoordType, layout.texCoordOffset);
    if (layout.stride < 0)
        Refuse("stride " + std::to_string(layout.stride) + " is negative");
    if (quadCount == 0)
        return 0;
    return std::max(ArrayEnd(layout.vertexType, layout.vertexOffset, layout.stride, quadCount),
        ArrayEnd(layout.texCoordType, layout.texCoordOffset, layout.stride, quadCount));
}

} // namespace App
