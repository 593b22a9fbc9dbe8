/*
 * Reads the project's id, then its parameters, from one record and keeps them with a pointer to
 * the owning runtime for the getters.
 */
#include "game/model/ProjectEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

ProjectEntity::ProjectEntity(Runtime* owner, TorvUtil::BinaryReader& reader) : m_owner(owner), m_id(reader)
{
    m_parameters.Read(reader);
}

EntityId ProjectEntity::GetId() const
{
    return m_id;
}

const ParameterSet& ProjectEntity::GetParameters() const
{
    return m_parameters;
}

Runtime* ProjectEntity::GetRuntime() const
{
    return m_owner;
}

}  // namespace App
