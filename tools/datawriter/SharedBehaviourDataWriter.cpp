/*
 * Writes one behaviour record; both strings carry their own length, so an empty one still takes
 * four bytes.
 */
#include "tools/datawriter/SharedBehaviourDataWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

void WriteSharedBehaviourData(BinaryWriter& writer, const SharedBehaviourRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteString(record.typeName);
    writer.WriteString(record.extra);
}

}  // namespace DataWriter
