#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace DataWriter {

// The bytes as one gzip member.
std::string GzipCompress(const std::string& bytes);

// Writes the bytes gzip-compressed to the file, replacing it; a file that
// cannot be written throws std::ios_base::failure naming it.
void WriteGzipFile(const boost::filesystem::path& path, const std::string& bytes);

} // namespace DataWriter
