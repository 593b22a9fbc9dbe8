#pragma once

#include "tools/datawriter/SharedObjectDataWriter.h"

#include <cstdint>

namespace DataWriter {

class BinaryWriter;

// An instance placed in a level: its object record (whose class id names its
// class) and the layer it stands on.
struct InstanceRecord {
    SharedObjectRecord object;
    std::uint64_t layerId = 0;
};

// The shared object record, then the layer's id.
void WriteInstanceRecord(BinaryWriter& writer, const InstanceRecord& record);

}  // namespace DataWriter
