#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>
#include <string>

namespace DataWriter {

class BinaryWriter;

// A level of the project; the file name is relative to "/Media/Levels/". The
// same record heads the level file itself.
struct LevelRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::string fileName;
    float width = 0.0f;
    float height = 0.0f;
};

// The id, the parameters, the file name, then width and height.
void WriteLevelRecord(BinaryWriter& writer, const LevelRecord& record);

}  // namespace DataWriter
