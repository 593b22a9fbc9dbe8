/*
 * Creates the record through the owning runtime and forwards id and parameter queries to it
 * without a null check, so the record must exist and outlive this object.
 */
#include "game/model/ClassEntity.h"

#include "game/model/SharedObjectData.h"
#include "game/runtime/Runtime.h"

namespace App {

ClassEntity::ClassEntity(Runtime* owner, TorvUtil::BinaryReader& reader)
    : m_owner(owner), m_data(owner->CreateSharedObjectData(reader))
{
}

EntityId ClassEntity::GetId() const
{
    return m_data->GetId();
}

const ParameterSet& ClassEntity::GetParameters() const
{
    return m_data->GetParameters();
}

SharedObjectData* ClassEntity::GetData() const
{
    return m_data;
}

Runtime* ClassEntity::GetRuntime() const
{
    return m_owner;
}

}  // namespace App
