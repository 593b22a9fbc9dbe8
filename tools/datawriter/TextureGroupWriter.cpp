/*
 * Serialises a list of textures into memory as one group and, for a file, compresses the finished
 * bytes in a single step.
 */
#include "tools/datawriter/TextureGroupWriter.h"

#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

namespace DataWriter {

void WriteTextureGroup(
    BinaryWriter& writer, const std::vector<TextureRecord>& textures, const std::array<unsigned char, 16>& header)
{
    writer.WriteBytes(header.data(), header.size());
    writer.WriteInt32(static_cast<std::int32_t>(textures.size()));
    for (const TextureRecord& texture : textures)
        WriteTexture(writer, texture);
}

void WriteTextureGroupFile(const boost::filesystem::path& path, const std::vector<TextureRecord>& textures)
{
    BinaryWriter writer;
    // No header is passed, so the file gets the declared default of sixteen zero bytes.
    WriteTextureGroup(writer, textures);
    WriteGzipFile(path, writer.GetBytes());
}

} // namespace DataWriter
