#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>
#include <string>

namespace DataWriter {

class BinaryWriter;

// One behaviour of a class or instance, or one particle emitter definition
// (type name "ParticleDefSettings").
struct SharedBehaviourRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::string typeName;
    // Stored with the record; the game does not read it.
    std::string extra;
};

// The id, the parameters, the type name, then the second string.
void WriteSharedBehaviourData(BinaryWriter& writer, const SharedBehaviourRecord& record);

}  // namespace DataWriter
