#include "engine/audio/SoundFileCheck.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace TorvAudio {

namespace {

using Bytes = const unsigned char*;

// Reads exactly count bytes at offset; false when the file has fewer.
bool ReadAt(sf::InputStream& stream, sf::Int64 offset, unsigned char* out, sf::Int64 count)
{
    return stream.seek(offset) == offset && stream.read(out, count) == count;
}

std::uint32_t Little16(Bytes p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t Little32(Bytes p)
{
    return Little16(p) | Little16(p + 2) << 16;
}

std::uint32_t Big24(Bytes p)
{
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

bool StartsWith(Bytes p, const char* tag)
{
    return std::memcmp(p, tag, std::strlen(tag)) == 0;
}

std::string Claim(const std::string& what, std::uint64_t claimed, std::uint64_t left)
{
    return what + " claims " + std::to_string(claimed) + " bytes, but only " + std::to_string(left) +
           " follow in the file";
}

// Printable chunk ids are shown as they are, others as a question mark each.
std::string ChunkName(Bytes id)
{
    std::string name;
    for (int i = 0; i < 4; ++i)
        name += id[i] >= 0x20 && id[i] < 0x7f ? static_cast<char>(id[i]) : '?';
    return "its '" + name + "' chunk";
}

// ID3v2 tags may stand before a FLAC stream: a 10-byte header whose size is
// stored in 7 bits a byte, and a 10-byte footer when flag 0x10 is set.
sf::Int64 Id3TagSize(Bytes header)
{
    const sf::Int64 size = (header[6] & 0x7f) << 21 | (header[7] & 0x7f) << 14 | (header[8] & 0x7f) << 7 |
                           (header[9] & 0x7f);
    return 10 + size + ((header[5] & 0x10) != 0 ? 10 : 0);
}

} // namespace

std::string SoundFileCheck::Check(sf::InputStream& stream)
{
    std::array<unsigned char, 12> start {};
    if (!ReadAt(stream, 0, start.data(), 12))
        return "it is too short to be a sound file";
    if (StartsWith(start.data(), "RIFF") && StartsWith(start.data() + 8, "WAVE"))
        return CheckWav(stream);
    if (StartsWith(start.data(), "OggS"))
        return CheckOgg(stream);
    if (StartsWith(start.data(), "fLaC"))
        return CheckFlac(stream, 0);
    if (StartsWith(start.data(), "ID3"))
        return CheckFlac(stream, Id3TagSize(start.data()));
    return "it is not a WAV, Ogg Vorbis or FLAC file";
}

// The audio library skips every chunk by its size, pads none, reads the
// format chunk's fields and stops at the data chunk; the walk here does the
// same, so it looks at the chunks the library will use.
std::string SoundFileCheck::CheckWav(sf::InputStream& stream)
{
    const auto size = static_cast<std::uint64_t>(stream.getSize());
    std::uint64_t position = 12;
    bool formatSeen = false;
    for (;;) {
        std::array<unsigned char, 8> header {};
        if (position + 8 > size || !ReadAt(stream, static_cast<sf::Int64>(position), header.data(), 8))
            return "it ends before its data chunk";
        const std::uint64_t body = position + 8;
        const std::uint64_t claimed = Little32(header.data() + 4);
        if (claimed > size - body)
            return Claim(ChunkName(header.data()), claimed, size - body);
        if (StartsWith(header.data(), "fmt ")) {
            std::array<unsigned char, 16> format {};
            if (claimed < format.size())
                return "its format chunk holds " + std::to_string(claimed) + " bytes, too few for its fields";
            ReadAt(stream, static_cast<sf::Int64>(body), format.data(), 16);
            const std::string fault = CheckStreamFormat(Little16(format.data() + 2), Little32(format.data() + 4));
            if (!fault.empty())
                return fault;
            formatSeen = true;
        } else if (StartsWith(header.data(), "data")) {
            return formatSeen ? std::string() : "its data chunk comes before its format chunk";
        }
        position = body + claimed;
    }
}

// The first page holds the Vorbis identification header alone: 27 bytes of
// page header, the segment table, then the packet.
std::string SoundFileCheck::CheckOgg(sf::InputStream& stream)
{
    const auto size = static_cast<std::uint64_t>(stream.getSize());
    std::array<unsigned char, 27> page {};
    if (!ReadAt(stream, 0, page.data(), 27))
        return "it ends inside its first page";
    const unsigned segmentCount = page[26];
    std::array<unsigned char, 255> segments {};
    if (segmentCount > 0 && !ReadAt(stream, 27, segments.data(), segmentCount))
        return "it ends inside its first page";
    std::uint64_t bodySize = 0;
    for (unsigned i = 0; i < segmentCount; ++i)
        bodySize += segments[i];
    const std::uint64_t body = 27 + segmentCount;
    if (bodySize > size - body)
        return Claim("its first page", bodySize, size - body);
    std::array<unsigned char, 16> identification {};
    if (bodySize < identification.size() ||
        !ReadAt(stream, static_cast<sf::Int64>(body), identification.data(), 16) ||
        !StartsWith(identification.data(), "\x01vorbis"))
        return "it is an Ogg file that does not begin with a Vorbis stream";
    return CheckStreamFormat(identification[11], Little32(identification.data() + 12));
}

// The stream info block comes first and is 34 bytes: block sizes, frame
// sizes, then 20 bits of sample rate and 3 of channel count less one.
std::string SoundFileCheck::CheckFlac(sf::InputStream& stream, sf::Int64 start)
{
    const auto size = static_cast<std::uint64_t>(stream.getSize());
    std::array<unsigned char, 8> header {};
    if (!ReadAt(stream, start, header.data(), 8) || !StartsWith(header.data(), "fLaC"))
        return "it is not a WAV, Ogg Vorbis or FLAC file";
    const std::uint64_t body = static_cast<std::uint64_t>(start) + 8;
    const std::uint64_t claimed = Big24(header.data() + 5);
    if ((header[4] & 0x7f) != 0 || claimed < 34)
        return "its FLAC stream does not begin with its stream info";
    if (claimed > size - body)
        return Claim("its stream info", claimed, size - body);
    std::array<unsigned char, 34> info {};
    ReadAt(stream, static_cast<sf::Int64>(body), info.data(), 34);
    const unsigned rate = Big24(info.data() + 10) >> 4;
    const unsigned channels = ((info[12] >> 1) & 0x07) + 1;
    return CheckStreamFormat(channels, rate);
}

std::string SoundFileCheck::CheckStreamFormat(unsigned channels, unsigned sampleRate)
{
    if (channels == 0 || channels > MaxChannels)
        return "it declares " + std::to_string(channels) + " channels (1 to " + std::to_string(MaxChannels) +
               " can play)";
    if (sampleRate == 0 || sampleRate > MaxSampleRate)
        return "it declares a sample rate of " + std::to_string(sampleRate) + " Hz (1 to " +
               std::to_string(MaxSampleRate) + " can play)";
    return {};
}

} // namespace TorvAudio
