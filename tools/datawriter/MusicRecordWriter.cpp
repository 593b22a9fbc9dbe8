/*
 * Writes a music record in the same byte layout as a file record, with the id kept bit for bit.
 */
#include "tools/datawriter/MusicRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteMusicRecord(BinaryWriter& writer, const MusicRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteString(record.fileName);
}

}  // namespace DataWriter
