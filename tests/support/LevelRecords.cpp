/*
 * Passes a single record through the project's writer and hands the resulting bytes to the level's
 * matching factory. The three public functions differ only in the writer and factory they give to
 * ReadWritten, which does the round trip in memory.
 */
#include "support/LevelRecords.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/LevelRuntime.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"

namespace TestSupport {

namespace {

// `write` fills a fresh writer from the record and `read` gets a reader at the first of those
// bytes. The reader ends with this call, so `read` has to take all it needs before it returns.
template <typename Record, typename Write, typename Read>
auto ReadWritten(const Record& record, Write write, Read read)
{
    DataWriter::BinaryWriter writer;
    write(writer, record);
    const auto reader = HandBytes::ReaderOver(writer.GetBytes());
    return read(*reader);
}

}  // namespace

App::LevelEntity* ReadLevelEntity(App::LevelRuntime& level, const DataWriter::LevelRecord& record)
{
    return ReadWritten(record, DataWriter::WriteLevelRecord,
                       [&level](TorvUtil::BinaryReader& reader) { return level.CreateLevelEntity(reader); });
}

App::LevelLayerEntity* ReadLayer(App::LevelRuntime& level, const DataWriter::LayerRecord& record)
{
    return ReadWritten(record, DataWriter::WriteLayerRecord,
                       [&level](TorvUtil::BinaryReader& reader) { return level.CreateLayer(reader); });
}

App::InstanceEntity* ReadInstance(App::LevelRuntime& level, const DataWriter::InstanceRecord& record)
{
    return ReadWritten(record, DataWriter::WriteInstanceRecord,
                       [&level](TorvUtil::BinaryReader& reader) { return level.CreateInstance(reader); });
}

}  // namespace TestSupport
