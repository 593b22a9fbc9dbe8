#include "tools/datawriter/ProjectFileWriter.h"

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

void WriteProjectFile(BinaryWriter& writer, const ProjectFile& file)
{
    writer.WriteSignature(TorvUtil::ProjectFileSignature);
    WriteProjectRecord(writer, file.project);
    WriteCounted(writer, file.classes, WriteClassRecord);
    WriteCounted(writer, file.levels, WriteLevelRecord);
    WriteCounted(writer, file.samples, WriteFileRecord);
    WriteCounted(writer, file.music, WriteFileRecord);
    WriteCounted(writer, file.modules, WriteFileRecord);
}

void WriteProjectFile(const boost::filesystem::path& path, const ProjectFile& file)
{
    BinaryWriter writer;
    WriteProjectFile(writer, file);
    WriteGzipFile(path, writer.GetBytes());
}

}  // namespace DataWriter
