#pragma once

#include "game/model/Entity.h"
#include "game/model/MemObject.h"

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;
class SharedObjectData;

// A class of objects. Its record is shared by every instance spawned from it.
class ClassEntity : public Entity, public MemObject {
public:
    // Reads one shared object data record through the owner, which owns it.
    ClassEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    // The record's id and parameters.
    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;
    SharedObjectData* GetData() const;
    Runtime* GetRuntime() const;

private:
    Runtime* m_owner;
    SharedObjectData* m_data;
};

}  // namespace App
