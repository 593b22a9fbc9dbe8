/*
 * Writes a sample record; its name is not a field here but travels among the parameters.
 */
#include "tools/datawriter/SampleRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteSampleRecord(BinaryWriter& writer, const SampleRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteString(record.fileName);
}

}  // namespace DataWriter
