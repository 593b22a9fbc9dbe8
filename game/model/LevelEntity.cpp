/*
 * Adds a level's pixel size to what the FileEntity constructor has already taken from the same
 * reader.
 */
#include "game/model/LevelEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

LevelEntity::LevelEntity(Runtime* owner, TorvUtil::BinaryReader& reader) : FileEntity(owner, reader), m_size(0.0f, 0.0f)
{
    m_size.x = reader.ReadFloat();
    m_size.y = reader.ReadFloat();
}

b2Vec2 LevelEntity::GetSize() const
{
    return m_size;
}

}  // namespace App
