/*
 * Builds a WAV file in memory, a 44-byte header and then the samples, and writes it out in one go.
 * The sizes in the header come from the sample count, so they are known before a sample is added.
 */
#include "tools/content/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ios>

namespace Content {

namespace {

// Puts the lowest byte first, as WAV requires: 22050 is 0x5622 and goes out in two bytes as 22 56.
void Append(std::string& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

std::string MakeWav(const std::vector<float>& samples, int rate)
{
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    // The bytes that follow this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's head, then the samples.
    Append(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    Append(bytes, 16, 4);
    Append(bytes, 1, 2); // PCM
    Append(bytes, 1, 2); // mono
    Append(bytes, static_cast<std::uint32_t>(rate), 4);
    Append(bytes, static_cast<std::uint32_t>(rate) * 2, 4);
    Append(bytes, 2, 2);
    Append(bytes, 16, 2);
    bytes += "data";
    Append(bytes, dataSize, 4);
    for (const float sample : samples) {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends within 16 bits: -1 gives -32767.
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        Append(bytes, static_cast<std::uint16_t>(value), 2);
    }
    return bytes;
}

void WriteWavFile(const boost::filesystem::path& path, const std::vector<float>& samples, int rate)
{
    const std::string bytes = MakeWav(samples, rate);
    std::ofstream out(path.string(), std::ios_base::out | std::ios_base::binary | std::ios_base::trunc);
    // The flush brings out errors that buffering would otherwise hide until the stream closes.
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
        throw std::ios_base::failure("Cannot write \"" + path.string() + "\"");
    }
}

} // namespace Content
