#pragma once

#include "tools/datawriter/ParameterSetWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <boost/filesystem/path.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace DataWriter {

class BinaryWriter;

// One frame: how many ticks it shows, which texture of the set (negative for
// none) and the (u, v) of the quad's corners left-bottom, right-bottom,
// left-top, right-top.
struct FrameRecord {
    std::uint32_t duration = 0;
    std::int32_t texture = -1;
    std::array<float, 8> texCoords{};
};

// The texture coordinates of the rectangle (u0, v0)-(u1, v1), with (u0, v0)
// at the quad's left-bottom corner.
std::array<float, 8> RectangleTexCoords(float u0, float v0, float u1, float v1);

// One animation: rate in ticks per second, then its frames.
struct AnimationRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::string name;
    std::int32_t rate = 0;
    std::vector<FrameRecord> frames;
};

// An animation-set file: its textures, then its animations.
struct AnimationSetFile {
    std::vector<TextureRecord> textures;
    std::vector<AnimationRecord> animations;
};

// The id, the parameters, the name, the rate, then the frame count and the
// 40-byte frames; more frames than the reader accepts throws std::length_error.
void WriteAnimationRecord(BinaryWriter& writer, const AnimationRecord& record);

// The signature, the texture count and records, then the animation count and records.
void WriteAnimationSet(BinaryWriter& writer, const AnimationSetFile& set);

// The same, gzip-compressed into the file.
void WriteAnimationSetFile(const boost::filesystem::path& path, const AnimationSetFile& set);

} // namespace DataWriter
