#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>

namespace DataWriter {

class BinaryWriter;

struct ProjectRecord {
    std::uint64_t id = 0;
    Parameters parameters;
};

// The id, then the parameters.
void WriteProjectRecord(BinaryWriter& writer, const ProjectRecord& record);

}  // namespace DataWriter
