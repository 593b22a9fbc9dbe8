/*
 * Holds the settings of one level layer together with the render scene that belongs to it. The
 * plain constructor sets defaults, and the reading constructor delegates to it before overwriting
 * them from the record. After that the getters hand out stored values unchanged, while the scene
 * is given out by pointer for others to fill.
 */
#include "game/model/LevelLayerEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

namespace {

// Reads x before y through two locals, because C++ does not fix the order in which constructor
// arguments are evaluated.
b2Vec2 ReadVector(TorvUtil::BinaryReader& reader)
{
    const float x = reader.ReadFloat();
    const float y = reader.ReadFloat();
    return b2Vec2(x, y);
}

// A flag takes a whole 32-bit integer in the record; 0 is false, and 1 or -1 is true.
bool ReadFlag(TorvUtil::BinaryReader& reader)
{
    return reader.ReadInt32() != 0;
}

}  // namespace

LevelLayerEntity::LevelLayerEntity(Runtime* owner)
    : m_owner(owner),
      m_parallax(0.0f, 0.0f),
      m_size(0.0f, 0.0f),
      m_viewSize(0.0f, 0.0f),
      m_clipped(false),
      m_disabled(false),
      m_visible(true),
      m_usesViewSize(true),
      m_alpha(1.0f)
{
}

LevelLayerEntity::LevelLayerEntity(Runtime* owner, TorvUtil::BinaryReader& reader) : LevelLayerEntity(owner)
{
    // The reads must keep the record's field order, or later fields would receive the wrong
    // values.
    m_id.Read(reader);
    m_parameters.Read(reader);
    m_parallax = ReadVector(reader);
    m_size = ReadVector(reader);
    m_viewSize = ReadVector(reader);
    m_clipped = ReadFlag(reader);
    m_disabled = ReadFlag(reader);
    m_visible = ReadFlag(reader);
    m_usesViewSize = ReadFlag(reader);
    m_alpha = reader.ReadFloat();
}

EntityId LevelLayerEntity::GetId() const
{
    return m_id;
}

const ParameterSet& LevelLayerEntity::GetParameters() const
{
    return m_parameters;
}

Runtime* LevelLayerEntity::GetRuntime() const
{
    return m_owner;
}

// The scene is a member, so the pointer is valid only while the layer lives.
TorvRenderer::RenderScene* LevelLayerEntity::GetRenderScene()
{
    return &m_renderScene;
}

b2Vec2 LevelLayerEntity::GetParallax() const
{
    return m_parallax;
}

b2Vec2 LevelLayerEntity::GetSize() const
{
    return m_size;
}

b2Vec2 LevelLayerEntity::GetViewSize() const
{
    return m_viewSize;
}

bool LevelLayerEntity::IsClipped() const
{
    return m_clipped;
}

bool LevelLayerEntity::IsDisabled() const
{
    return m_disabled;
}

bool LevelLayerEntity::IsVisible() const
{
    return m_visible;
}

bool LevelLayerEntity::UsesViewSize() const
{
    return m_usesViewSize;
}

float LevelLayerEntity::GetAlpha() const
{
    return m_alpha;
}

}  // namespace App
