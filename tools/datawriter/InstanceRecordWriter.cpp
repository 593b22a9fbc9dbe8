/*
 * Writes an instance as a complete shared object record followed by its layer id, kept bit for
 * bit.
 */
#include "tools/datawriter/InstanceRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteInstanceRecord(BinaryWriter& writer, const InstanceRecord& record)
{
    WriteSharedObjectData(writer, record.object);
    writer.WriteInt64(static_cast<std::int64_t>(record.layerId));
}

}  // namespace DataWriter
