#pragma once

#include "engine/renderer/IRenderNodeDelegate.h"
#include "game/physics/LevelStaticGeometry.h"
#include "game/physics/TileSetLayout.h"

#include <box2d/b2_collision.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace TorvRenderer {
class RenderNode;
}

namespace App {

class LevelLayerEntity;

// One record of a level's backdrop: textured quads stored ready for the GL
// vertex-array calls, drawn with one indexed draw whenever its box meets the
// view of its layer.
class LevelStaticGeometry::TileSet : public TorvRenderer::IRenderNodeDelegate {
public:
    // Reads one tile set record and puts its node into the scene of the layer
    // it names (found through `runtime`); a layer id that names no layer
    // leaves the tile set without node, never drawn. Throws
    // TorvUtil::InvalidDataException before reading the vertex bytes for a
    // texture index outside `textures`, a layout TileSetBytesNeeded refuses,
    // or a vertex byte count that is not positive or too short for the quads.
    TileSet(Runtime* runtime, TorvUtil::BinaryReader& reader, const TextureList& textures);
    // Frees the vertex bytes, takes the node out of its scene, releases the
    // texture.
    ~TileSet() override;

    TileSet(const TileSet&) = delete;
    TileSet& operator=(const TileSet&) = delete;

    // Draws the quads with the texture, tinted by the layer's alpha; blended
    // when the tile set asks for it (source alpha over) or the layer's alpha is
    // below 1 (with whatever blend function the previous draw left).
    void Render(TorvRenderer::Renderer* renderer) override;

    // Null when the layer id named no layer.
    LevelLayerEntity* GetLayer() const { return m_layer; }
    std::int32_t GetDepth() const { return m_depth; }
    bool IsBlended() const { return m_blend; }
    const std::shared_ptr<TorvRenderer::OpenGLESTexture2D>& GetTexture() const { return m_texture; }
    std::int32_t GetQuadCount() const { return m_quadCount; }
    const b2AABB& GetBounds() const { return m_bounds; }
    const TileSetLayout& GetLayout() const { return m_layout; }
    // Null when the tile set has no layer.
    TorvRenderer::RenderNode* GetNode() const { return m_node.get(); }
    const std::vector<unsigned char>& GetVertexBytes() const { return m_vertexBytes; }

private:
    void ReadTexture(TorvUtil::BinaryReader& reader, const TextureList& textures);
    void ReadVertexBytes(TorvUtil::BinaryReader& reader);
    void CreateNode();

    LevelLayerEntity* m_layer = nullptr;
    std::int32_t m_depth = 0;
    bool m_blend = false;
    std::shared_ptr<TorvRenderer::OpenGLESTexture2D> m_texture;
    std::int32_t m_quadCount = 0;
    b2AABB m_bounds{{0.0f, 0.0f}, {0.0f, 0.0f}};
    TileSetLayout m_layout;
    // Members die in reverse order: the bytes, then the node (leaving its
    // scene), then the texture.
    std::unique_ptr<TorvRenderer::RenderNode> m_node;
    std::vector<unsigned char> m_vertexBytes;
};

} // namespace App
