#pragma once

#include "game/model/MemObject.h"

#include <memory>
#include <vector>

namespace TorvRenderer {
class OpenGLESTexture2D;
}

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class ILevelHost;
class LevelRuntime;
class Runtime;

// A level's painted scenery: the backdrop section of the level file, read into
// its textures (stored inline or taken from a texture group) and its tile
// sets, each drawn through a render node in its layer's scene.
class LevelStaticGeometry : public MemObject {
public:
    class TileSet;
    using TextureList = std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>;

    // Reads the backdrop section; layers are found through the level and
    // texture groups come from its host. Throws as the constructor below.
    LevelStaticGeometry(LevelRuntime* runtime, TorvUtil::BinaryReader& reader);
    // Reads the backdrop section, finding layers through `layers` and texture
    // groups through `host` (which may be null when the section names none).
    // Throws TorvUtil::InvalidDataException for a wrong signature ("Supplied
    // file is not a level backdrop for this platform.") or a tile set that
    // would draw outside its data; a short section throws
    // TorvUtil::UnexpectedEndOfFileException; texture records fail as their
    // reader says. A texture count of 0 or below -1, and a tile-set count of
    // 0 or less, read nothing.
    LevelStaticGeometry(Runtime* layers, ILevelHost* host, TorvUtil::BinaryReader& reader);
    // Deletes the tile sets (their nodes leave their scenes), then releases
    // the textures.
    ~LevelStaticGeometry() override;

    const TextureList& GetTextures() const { return m_textures; }
    // In file order.
    const std::vector<std::unique_ptr<TileSet>>& GetTileSets() const { return m_tileSets; }

private:
    void ReadTextures(ILevelHost* host, TorvUtil::BinaryReader& reader);
    void ReadTileSets(TorvUtil::BinaryReader& reader);

    Runtime* m_runtime;
    TextureList m_textures;
    std::vector<std::unique_ptr<TileSet>> m_tileSets;
};

} // namespace App
