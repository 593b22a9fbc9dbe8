#pragma once

#include "tools/datawriter/SharedObjectDataWriter.h"

namespace DataWriter {

class BinaryWriter;

// A class of the project is exactly one shared object data record; its id is
// the class's id.
using ClassRecord = SharedObjectRecord;

void WriteClassRecord(BinaryWriter& writer, const ClassRecord& record);

}  // namespace DataWriter
