#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace Content {

// The bytes of a mono 16-bit PCM WAV file at `rate` hertz; samples are
// clamped to -1..1 first.
std::string MakeWav(const std::vector<float>& samples, int rate);

// Writes them to the file, replacing it; throws std::ios_base::failure naming
// a file that cannot be written.
void WriteWavFile(const boost::filesystem::path& path, const std::vector<float>& samples, int rate);

} // namespace Content
