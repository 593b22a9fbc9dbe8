/*
 * Writes the record that classes and instances share, with its behaviours nested at the end. The
 * parameter list and the strings vary in length, so the fields after them have no fixed offset and
 * must be read in sequence.
 */
#include "tools/datawriter/SharedObjectDataWriter.h"

#include "tools/datawriter/BinaryWriter.h"

#include <limits>
#include <stdexcept>

namespace DataWriter {

void WriteSharedObjectData(BinaryWriter& writer, const SharedObjectRecord& record)
{
    // Tested before the first write, so too many behaviours leave the writer unchanged.
    if (record.behaviours.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("too many behaviours");
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteInt64(static_cast<std::int64_t>(record.classId));
    writer.WriteInt64(static_cast<std::int64_t>(record.componentKind));
    writer.WriteString(record.animationSet);
    writer.WriteInt32(record.disabled);
    writer.WriteInt32(record.visible);
    writer.WriteInt32(record.depth);
    writer.WriteFloat(record.rectangle.lowerBound.x);
    writer.WriteFloat(record.rectangle.lowerBound.y);
    writer.WriteFloat(record.rectangle.upperBound.x);
    writer.WriteFloat(record.rectangle.upperBound.y);
    writer.WriteFloat(record.angleDegrees);
    // Written even when it is zero, in which case the record ends here.
    writer.WriteInt32(static_cast<std::int32_t>(record.behaviours.size()));
    for (const SharedBehaviourRecord& behaviour : record.behaviours)
        WriteSharedBehaviourData(writer, behaviour);
}

}  // namespace DataWriter
