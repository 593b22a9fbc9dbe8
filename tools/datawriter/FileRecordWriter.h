#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>
#include <string>

namespace DataWriter {

class BinaryWriter;

// A record that names a data file: a module, a piece of music (relative to
// "Media/Music/") or a sound sample (relative to "Media/Samples/", loaded
// under its "name" parameter).
struct FileRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::string fileName;
};

// The id, the parameters, then the file name.
void WriteFileRecord(BinaryWriter& writer, const FileRecord& record);

}  // namespace DataWriter
