#pragma once

#include "tools/datawriter/TextureWriter.h"

#include <boost/filesystem/path.hpp>

#include <array>
#include <vector>

namespace DataWriter {

class BinaryWriter;

// A texture-group file: a 16-byte header that the game skips, the 32-bit
// count, then the texture records.
void WriteTextureGroup(BinaryWriter& writer, const std::vector<TextureRecord>& textures,
    const std::array<unsigned char, 16>& header = {});

// The same, gzip-compressed into the file.
void WriteTextureGroupFile(const boost::filesystem::path& path, const std::vector<TextureRecord>& textures);

} // namespace DataWriter
