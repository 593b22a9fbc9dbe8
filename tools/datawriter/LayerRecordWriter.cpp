/*
 * Writes a layer's fields one after another, with each vector stored as two floats, x then y.
 */
#include "tools/datawriter/LayerRecordWriter.h"

#include "tools/datawriter/BinaryWriter.h"

namespace DataWriter {

namespace {

void WriteVector(BinaryWriter& writer, const b2Vec2& vector)
{
    writer.WriteFloat(vector.x);
    writer.WriteFloat(vector.y);
}

}  // namespace

void WriteLayerRecord(BinaryWriter& writer, const LayerRecord& record)
{
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    WriteVector(writer, record.parallax);
    WriteVector(writer, record.size);
    WriteVector(writer, record.viewSize);
    // Flags are written as the integers they hold, not reduced to 0 or 1, so a 2 reaches the file
    // as 2.
    writer.WriteInt32(record.clipped);
    writer.WriteInt32(record.disabled);
    writer.WriteInt32(record.visible);
    writer.WriteInt32(record.usesViewSize);
    writer.WriteFloat(record.alpha);
}

}  // namespace DataWriter
