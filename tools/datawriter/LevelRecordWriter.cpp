/*
 * Writes the level's file record part first, through its base type, then its two dimensions.
 */
#include "tools/datawriter/LevelRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteLevelRecord(BinaryWriter& writer, const LevelRecord& record)
{
    WriteFileRecord(writer, record);
    writer.WriteFloat(record.width);
    writer.WriteFloat(record.height);
}

}  // namespace DataWriter
