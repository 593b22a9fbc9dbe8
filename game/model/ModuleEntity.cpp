/*
 * Loads a module's id, parameters and file name from a record, in that order, and returns them
 * through plain getters.
 */
#include "game/model/ModuleEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

ModuleEntity::ModuleEntity(Runtime* owner, TorvUtil::BinaryReader& reader) : m_owner(owner), m_id(reader)
{
    m_parameters.Read(reader);
    reader.ReadString(m_fileName);
}

EntityId ModuleEntity::GetId() const
{
    return m_id;
}

const ParameterSet& ModuleEntity::GetParameters() const
{
    return m_parameters;
}

Runtime* ModuleEntity::GetRuntime() const
{
    return m_owner;
}

// Returns a copy, which stays valid after the entity is deleted.
std::string ModuleEntity::GetFileName() const
{
    return m_fileName;
}

}  // namespace App
