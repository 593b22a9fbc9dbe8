/*
 * Loads one backdrop record and draws its quads straight from the bytes in the file. The
 * constructor consumes the record in file order, refusing bad values by exception, and puts a
 * render node into the named layer's scene last of all. That node calls back into Render, which
 * hands OpenGL pointers into the stored bytes, so the size check made while loading is what keeps
 * drawing inside the buffer.
 */
#include "game/physics/TileSet.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/Renderer.h"
#include "game/model/EntityId.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/Runtime.h"

#include <GL/gl.h>

#include <string>

namespace App {

namespace {

// The size check in TileSetLayout.cpp counts with its own constant of the same value; both must
// change together.
constexpr int ComponentsPerVertex = 2;

[[noreturn]] void Refuse(const std::string& problem)
{
    throw TorvUtil::InvalidDataException("Backdrop tile set: " + problem + ".");
}

// Separate statements fix the order in which the four floats leave the stream.
b2AABB ReadBounds(TorvUtil::BinaryReader& reader)
{
    b2AABB bounds;
    bounds.lowerBound.x = reader.ReadFloat();
    bounds.lowerBound.y = reader.ReadFloat();
    bounds.upperBound.x = reader.ReadFloat();
    bounds.upperBound.y = reader.ReadFloat();
    return bounds;
}

TileSetLayout ReadLayout(TorvUtil::BinaryReader& reader)
{
    TileSetLayout layout;
    layout.vertexType = reader.ReadInt32();
    layout.vertexOffset = reader.ReadInt32();
    layout.texCoordType = reader.ReadInt32();
    layout.texCoordOffset = reader.ReadInt32();
    layout.stride = reader.ReadInt32();
    return layout;
}

} // namespace

LevelStaticGeometry::TileSet::TileSet(Runtime* runtime, TorvUtil::BinaryReader& reader, const TextureList& textures)
{
    // An unknown layer does not end the reading: the whole record is still consumed, so the reader
    // stands behind it afterwards.
    m_layer = runtime->FindLevelLayer(EntityId(reader));
    m_depth = reader.ReadInt32();
    m_blend = reader.ReadInt32() != 0;
    ReadTexture(reader, textures);
    m_quadCount = reader.ReadInt32();
    m_bounds = ReadBounds(reader);
    m_layout = ReadLayout(reader);
    ReadVertexBytes(reader);
    CreateNode();
}

LevelStaticGeometry::TileSet::~TileSet() = default;

void LevelStaticGeometry::TileSet::ReadTexture(TorvUtil::BinaryReader& reader, const TextureList& textures)
{
    // The index stays signed until the negative test is done; with 3 textures, 0 to 2 pass.
    const std::int32_t index = reader.ReadInt32();
    if (index < 0 || static_cast<std::size_t>(index) >= textures.size()) {
        Refuse("texture index " + std::to_string(index) + " is outside the backdrop's " +
            std::to_string(textures.size()) + " textures");
    }
    m_texture = textures[static_cast<std::size_t>(index)];
}

void LevelStaticGeometry::TileSet::ReadVertexBytes(TorvUtil::BinaryReader& reader)
{
    // Needs the quad count and layout read before. Two quads of float pairs at offsets 0 and 8
    // with stride 16 need 7 * 16 + 8 + 8 = 128 bytes.
    const std::int64_t needed = TileSetBytesNeeded(m_layout, m_quadCount);
    const std::int32_t count = reader.ReadInt32();
    if (count <= 0)
        Refuse("vertex byte count " + std::to_string(count) + " is not positive");
    // Surplus bytes are accepted and kept.
    if (count < needed) {
        Refuse(std::to_string(m_quadCount) + " quads need " + std::to_string(needed) + " vertex bytes, the record holds " +
            std::to_string(count));
    }
    m_vertexBytes = reader.ReadBytes(count);
}

void LevelStaticGeometry::TileSet::CreateNode()
{
    // Render uses m_layer unchecked, which holds because a tile set without layer gets no node to
    // call it.
    if (m_layer == nullptr)
        return;
    m_node = std::make_unique<TorvRenderer::RenderNode>(m_layer->GetRenderScene(), m_bounds, m_depth);
    m_node->SetDelegate(this);
}

void LevelStaticGeometry::TileSet::Render(TorvRenderer::Renderer* renderer)
{
    // With no quads the offsets need not lie inside the bytes at all.
    if (m_quadCount == 0)
        return;
    const float alpha = m_layer->GetAlpha();
    TorvRenderer::GLState state(*renderer);
    state.vertexArray = true;
    state.texture2D.unit[0] = true;
    state.textureCoordArray.unit[0] = true;
    state.blend = m_blend || alpha < 1.0f;
    renderer->ApplyState(state);

    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    if (m_blend)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, m_texture->GetName());
    // OpenGL fetches from these client-memory addresses during the draw, so m_vertexBytes must
    // stay unchanged until DrawQuads returns.
    glVertexPointer(ComponentsPerVertex, static_cast<GLenum>(m_layout.vertexType), m_layout.stride,
        m_vertexBytes.data() + m_layout.vertexOffset);
    glTexCoordPointer(ComponentsPerVertex, static_cast<GLenum>(m_layout.texCoordType), m_layout.stride,
        m_vertexBytes.data() + m_layout.texCoordOffset);
    renderer->DrawQuads(m_quadCount);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace App
