/*
 * Loads a sound sample's id, parameters and file name from a record, in that order, and serves
 * them through getters.
 */
#include "game/model/SampleEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

SampleEntity::SampleEntity(Runtime* owner, TorvUtil::BinaryReader& reader) : m_owner(owner), m_id(reader)
{
    m_parameters.Read(reader);
    reader.ReadString(m_fileName);
}

EntityId SampleEntity::GetId() const
{
    return m_id;
}

const ParameterSet& SampleEntity::GetParameters() const
{
    return m_parameters;
}

Runtime* SampleEntity::GetRuntime() const
{
    return m_owner;
}

// Returns a copy that the caller may keep beyond the entity's life.
std::string SampleEntity::GetFileName() const
{
    return m_fileName;
}

}  // namespace App
