/*
 * Loads a piece of music's id, parameters and file name from a record, in that order, for the
 * getters to return.
 */
#include "game/model/MusicEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

MusicEntity::MusicEntity(Runtime* owner, TorvUtil::BinaryReader& reader) : m_owner(owner), m_id(reader)
{
    m_parameters.Read(reader);
    reader.ReadString(m_fileName);
}

EntityId MusicEntity::GetId() const
{
    return m_id;
}

const ParameterSet& MusicEntity::GetParameters() const
{
    return m_parameters;
}

Runtime* MusicEntity::GetRuntime() const
{
    return m_owner;
}

// Returns a copy, so the caller's string does not depend on the entity.
std::string MusicEntity::GetFileName() const
{
    return m_fileName;
}

}  // namespace App
