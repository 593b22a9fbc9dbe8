/*
 * Serializes an animation set into a byte buffer and compresses that into a file. The functions
 * nest: file, set, animation, frame, each appending to the same BinaryWriter. Counts go ahead of
 * their records, so the order of the writes is the file format and must match what the reader
 * expects.
 */
#include "tools/datawriter/AnimationSetWriter.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

#include <stdexcept>

namespace DataWriter {

namespace {

void WriteFrame(BinaryWriter& writer, const FrameRecord& frame)
{
    writer.WriteInt32(static_cast<std::int32_t>(frame.duration));
    writer.WriteInt32(frame.texture);
    for (float coordinate : frame.texCoords)
        writer.WriteFloat(coordinate);
}

} // namespace

std::array<float, 8> RectangleTexCoords(float u0, float v0, float u1, float v1)
{
    // Bottom corners come first, left before right: (0, 0)-(1, 0.5) gives 0,0, 1,0, 0,0.5, 1,0.5.
    return { u0, v0, u1, v0, u0, v1, u1, v1 };
}

void WriteAnimationRecord(BinaryWriter& writer, const AnimationRecord& record)
{
    // Checked before the record's first byte, so a refused animation leaves no partial record in
    // the writer.
    if (record.frames.size() > TorvUtil::BinaryReader::kMaxCount)
        throw std::length_error("more than 1048576 frames cannot be read back");
    writer.WriteInt64(static_cast<std::int64_t>(record.id));
    WriteParameterSet(writer, record.parameters);
    writer.WriteString(record.name);
    writer.WriteInt32(record.rate);
    writer.WriteInt32(static_cast<std::int32_t>(record.frames.size()));
    for (const FrameRecord& frame : record.frames)
        WriteFrame(writer, frame);
}

void WriteAnimationSet(BinaryWriter& writer, const AnimationSetFile& set)
{
    writer.WriteSignature(TorvUtil::AnimationSetFileSignature);
    writer.WriteInt32(static_cast<std::int32_t>(set.textures.size()));
    // Frames refer to textures by position, so the order of this list must be kept.
    for (const TextureRecord& texture : set.textures)
        WriteTexture(writer, texture);
    writer.WriteInt32(static_cast<std::int32_t>(set.animations.size()));
    for (const AnimationRecord& animation : set.animations)
        WriteAnimationRecord(writer, animation);
}

void WriteAnimationSetFile(const boost::filesystem::path& path, const AnimationSetFile& set)
{
    // The set is complete in memory before the file is touched; an exception while serializing
    // leaves an existing file as it was.
    BinaryWriter writer;
    WriteAnimationSet(writer, set);
    WriteGzipFile(path, writer.GetBytes());
}

} // namespace DataWriter
