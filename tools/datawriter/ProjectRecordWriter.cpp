/*
 * Writes the project's id and parameters; without parameters that is the id and a zero count.
 */
#include "tools/datawriter/ProjectRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteProjectRecord(BinaryWriter& writer, const ProjectRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
}

}  // namespace DataWriter
