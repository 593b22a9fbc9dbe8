#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>
#include <string>

namespace DataWriter {

class BinaryWriter;

// A piece of music; the file name is relative to "Media/Music/".
struct MusicRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::string fileName;
};

// The id, the parameters, then the file name.
void WriteMusicRecord(BinaryWriter& writer, const MusicRecord& record);

}  // namespace DataWriter
