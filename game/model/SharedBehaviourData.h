#pragma once

#include "game/model/EntityId.h"
#include "game/model/MemObject.h"
#include "game/model/ParameterSet.h"

#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;

// The data of one behaviour of a class or instance, or of one particle
// emitter definition (type name "ParticleDefSettings").
class SharedBehaviourData : public MemObject {
public:
    // Reads the record: id, parameters, type name, then a second string
    // that is kept but not used.
    SharedBehaviourData(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const;
    const ParameterSet& GetParameters() const;
    // The class name under which the behaviour's factory is registered.
    std::string GetTypeName() const;
    Runtime* GetRuntime() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
    std::string m_typeName;
    std::string m_extra;
};

}  // namespace App
