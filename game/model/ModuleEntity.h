#pragma once

#include "game/model/Entity.h"
#include "game/model/MemObject.h"

#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;

// A module of the project. It is read and registered like the other records;
// nothing in the game looks a module up.
class ModuleEntity : public Entity, public MemObject {
public:
    // Reads the record: id, parameters, then the file name.
    ModuleEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;
    Runtime* GetRuntime() const;
    // The name exactly as stored.
    std::string GetFileName() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
    std::string m_fileName;
};

}  // namespace App
