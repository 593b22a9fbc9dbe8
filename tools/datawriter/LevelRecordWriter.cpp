#include "tools/datawriter/LevelRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteLevelRecord(BinaryWriter& writer, const LevelRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteString(record.fileName);
    writer.WriteFloat(record.width);
    writer.WriteFloat(record.height);
}

}  // namespace DataWriter
