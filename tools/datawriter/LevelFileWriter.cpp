#include "tools/datawriter/LevelFileWriter.h"

#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

#include <cstdint>

namespace DataWriter {

namespace {

template <typename Record, typename WriteOne>
void WriteCounted(BinaryWriter& writer, const std::vector<Record>& records, WriteOne writeOne)
{
    writer.WriteInt32(static_cast<std::int32_t>(records.size()));
    for (const Record& record : records)
        writeOne(writer, record);
}

}  // namespace

void WriteLevelFile(BinaryWriter& writer, const LevelFile& file)
{
    writer.WriteSignature(TorvUtil::LevelFileSignature);
    WriteLevelRecord(writer, file.level);
    WriteCounted(writer, file.layers, WriteLayerRecord);
    WriteBackdropSection(writer, file.backdrop);
    WriteStaticPhysicsSection(writer, file.staticPhysics);
    WriteCounted(writer, file.instances, WriteInstanceRecord);
}

void WriteLevelFile(const boost::filesystem::path& path, const LevelFile& file)
{
    BinaryWriter writer;
    WriteLevelFile(writer, file);
    WriteGzipFile(path, writer.GetBytes());
}

}  // namespace DataWriter
