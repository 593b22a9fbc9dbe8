/*
 * Writes a level in the fixed order of its sections, either into a given writer or, through a
 * temporary one, to a compressed file.
 */
#include "tools/datawriter/LevelFileWriter.h"

#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

namespace DataWriter {

void WriteLevelFile(BinaryWriter& writer, const LevelFile& file)
{
    writer.WriteSignature(TorvUtil::LevelFileSignature);
    WriteLevelRecord(writer, file.level);
    writer.WriteEach(file.layers, WriteLayerRecord);
    WriteBackdropSection(writer, file.backdrop);
    WriteStaticPhysicsSection(writer, file.staticPhysics);
    writer.WriteEach(file.instances, WriteInstanceRecord);
}

void WriteLevelFile(const boost::filesystem::path& path, const LevelFile& file)
{
    BinaryWriter writer;
    WriteLevelFile(writer, file);
    // Reached only once serialising has succeeded, so a record that throws leaves an existing file
    // alone.
    WriteGzipFile(path, writer.GetBytes());
}

}  // namespace DataWriter
