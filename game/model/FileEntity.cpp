/*
 * Reads its record in stored order, the id in the initializer list and the parameters and file
 * name in the body, then hands those values back unchanged.
 */
#include "game/model/FileEntity.h"

#include "engine/core/BinaryReader.h"

namespace App {

FileEntity::FileEntity(Runtime* owner, TorvUtil::BinaryReader& reader) : m_owner(owner), m_id(reader)
{
    m_parameters.Read(reader);
    reader.ReadString(m_fileName);
}

EntityId FileEntity::GetId() const
{
    return m_id;
}

const ParameterSet& FileEntity::GetParameters() const
{
    return m_parameters;
}

Runtime* FileEntity::GetRuntime() const
{
    return m_owner;
}

std::string FileEntity::GetFileName() const
{
    return m_fileName;
}

}  // namespace App
