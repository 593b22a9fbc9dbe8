#pragma once

#include "game/model/Entity.h"
#include "game/model/MemObject.h"

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;

// The project record: the game's own id and parameters ("startLevel" names
// the first level).
class ProjectEntity : public Entity, public MemObject {
public:
    // Reads the record: id, then parameters.
    ProjectEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;
    Runtime* GetRuntime() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
};

}  // namespace App
