/*
 * Writes a file record field by field; the unsigned id keeps its bit pattern through the signed
 * cast.
 */
#include "tools/datawriter/FileRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteFileRecord(BinaryWriter& writer, const FileRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteString(record.fileName);
}

}  // namespace DataWriter
