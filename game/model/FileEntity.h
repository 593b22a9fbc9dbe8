#pragma once

#include "game/model/Entity.h"
#include "game/model/MemObject.h"

#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;

// The common form of the records that name a data file: id, parameters, then
// the file name. Each kind of record is its own class derived from this one,
// so that a runtime can tell them apart.
class FileEntity : public Entity, public MemObject {
public:
    // Reads the record: id, parameters, then the file name.
    FileEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;
    Runtime* GetRuntime() const;
    // The name exactly as stored; it comes from the data file, so whoever
    // joins it to a folder must check it.
    std::string GetFileName() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
    std::string m_fileName;
};

}  // namespace App
