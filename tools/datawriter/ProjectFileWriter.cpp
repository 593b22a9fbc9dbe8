/*
 * Writes a whole project, signature first, into a given writer; the path overload fills a
 * temporary writer and compresses its bytes to a file.
 */
#include "tools/datawriter/ProjectFileWriter.h"

#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

namespace DataWriter {

void WriteProjectFile(BinaryWriter& writer, const ProjectFile& file)
{
    writer.WriteSignature(TorvUtil::ProjectFileSignature);
    WriteProjectRecord(writer, file.project);
    writer.WriteEach(file.classes, WriteClassRecord);
    writer.WriteEach(file.levels, WriteLevelRecord);
    // Samples, music and modules share one record layout, so only their order tells the lists
    // apart.
    writer.WriteEach(file.samples, WriteFileRecord);
    writer.WriteEach(file.music, WriteFileRecord);
    writer.WriteEach(file.modules, WriteFileRecord);
}

void WriteProjectFile(const boost::filesystem::path& path, const ProjectFile& file)
{
    BinaryWriter writer;
    WriteProjectFile(writer, file);
    WriteGzipFile(path, writer.GetBytes());
}

}  // namespace DataWriter
