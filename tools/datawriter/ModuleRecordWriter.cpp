/*
 * Writes a module record, whose parameter list and file name vary in length and carry their own
 * counts.
 */
#include "tools/datawriter/ModuleRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteModuleRecord(BinaryWriter& writer, const ModuleRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteString(record.fileName);
}

}  // namespace DataWriter
