#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>
#include <string>

namespace DataWriter {

class BinaryWriter;

// A module of the project.
struct ModuleRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::string fileName;
};

// The id, the parameters, then the file name.
void WriteModuleRecord(BinaryWriter& writer, const ModuleRecord& record);

}  // namespace DataWriter
