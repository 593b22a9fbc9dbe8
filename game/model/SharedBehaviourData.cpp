/*
 * Reads one behaviour's id, parameters and two strings from a record and keeps them for the
 * getters, of which GetTypeName returns the first string.
 */
#include "game/model/SharedBehaviourData.h"

#include "engine/core/BinaryReader.h"

namespace App {

SharedBehaviourData::SharedBehaviourData(Runtime* owner, TorvUtil::BinaryReader& reader)
    : m_owner(owner), m_id(reader)
{
    m_parameters.Read(reader);
    reader.ReadString(m_typeName);
    // Must be read even without a getter, so that the reader ends up at the next record.
    reader.ReadString(m_extra);
}

EntityId SharedBehaviourData::GetId() const
{
    return m_id;
}

const ParameterSet& SharedBehaviourData::GetParameters() const
{
    return m_parameters;
}

std::string SharedBehaviourData::GetTypeName() const
{
    return m_typeName;
}

Runtime* SharedBehaviourData::GetRuntime() const
{
    return m_owner;
}

}  // namespace App
