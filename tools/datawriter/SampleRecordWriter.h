#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>
#include <string>

namespace DataWriter {

class BinaryWriter;

// A sound sample, loaded under its "name" parameter; the file name is relative to "Media/Samples/".
struct SampleRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::string fileName;
};

// The id, the parameters, then the file name.
void WriteSampleRecord(BinaryWriter& writer, const SampleRecord& record);

}  // namespace DataWriter
