#include "game/model/LevelEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

LevelEntity::LevelEntity(Runtime* owner, TorvUtil::BinaryReader& reader)
    : m_owner(owner), m_id(reader), m_size(0.0f, 0.0f)
{
    m_parameters.Read(reader);
    reader.ReadString(m_fileName);
    m_size.x = reader.ReadFloat();
    m_size.y = reader.ReadFloat();
}

EntityId LevelEntity::GetId() const
{
    return m_id;
}

const ParameterSet& LevelEntity::GetParameters() const
{
    return m_parameters;
}

Runtime* LevelEntity::GetRuntime() const
{
    return m_owner;
}

std::string LevelEntity::GetFileName() const
{
    return m_fileName;
}

b2Vec2 LevelEntity::GetSize() const
{
    return m_size;
}

}  // namespace App
