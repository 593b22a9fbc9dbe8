#include "game/physics/LevelStaticGeometry.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "game/physics/TileSet.h"
#include "game/runtime/ILevelHost.h"
#include "game/runtime/LevelRuntime.h"

#include <string>

namespace App {

namespace {

// The texture count that names a texture group instead of inline textures.
constexpr std::int32_t TextureGroupCount = -1;

} // namespace

LevelStaticGeometry::LevelStaticGeometry(LevelRuntime* runtime, TorvUtil::BinaryReader& reader)
    : LevelStaticGeometry(runtime, runtime->GetHost(), reader)
{
}

LevelStaticGeometry::LevelStaticGeometry(Runtime* layers, ILevelHost* host, TorvUtil::BinaryReader& reader)
    : m_runtime(layers)
{
    TorvUtil::CheckSignature(reader, TorvUtil::LevelBackdropSignature);
    ReadTextures(host, reader);
    ReadTileSets(reader);
}

LevelStaticGeometry::~LevelStaticGeometry() = default;

void LevelStaticGeometry::ReadTextures(ILevelHost* host, TorvUtil::BinaryReader& reader)
{
    const std::int32_t count = reader.ReadInt32();
    if (count == TextureGroupCount) {
        std::string key;
        std::string file;
        reader.ReadString(key);
        reader.ReadString(file);
        if (host == nullptr)
            throw TorvUtil::InvalidOperationException();
        m_textures = host->GetTextureGroup(key, file);
        return;
    }
    // Any other count below 1 means a backdrop without textures.
    // Not reserved: a false count must not take memory the data never held.
    for (std::int32_t i = 0; i < count; ++i)
        m_textures.push_back(std::make_shared<TorvRenderer::OpenGLESTexture2D>(reader));
}

void LevelStaticGeometry::ReadTileSets(TorvUtil::BinaryReader& reader)
{
    // A count of zero or less means no tile sets.
    const std::int32_t count = reader.ReadInt32();
    for (std::int32_t i = 0; i < count; ++i)
        m_tileSets.push_back(std::make_unique<TileSet>(m_runtime, reader, m_textures));
}

} // namespace App
