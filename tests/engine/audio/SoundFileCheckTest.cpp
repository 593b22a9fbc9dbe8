// The header check that stands between a sound file and the audio library,
// over hand-made bytes: what passes, and every claim that is refused.

#include "engine/audio/SoundFileCheck.h"

#include "support/HandBytes.h"

#include <SFML/System/MemoryInputStream.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TorvAudio::SoundFileCheck;

// Low byte first, as WAV stores its fields: 44100 is 0xAC44 and comes out as the bytes 44 AC.
std::string Int16(std::uint16_t value)
{
    // The braces make a string of these two characters. Parentheses would choose the constructor
    // that takes a repeat count and a character.
    return std::string{static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}

std::string U32(std::uint32_t value)
{
    // The cast keeps the bit pattern, so claims above 2^31 - 1, such as 0xffffffff, can go through
    // a helper that takes a signed value.
    return HandBytes::Int32(static_cast<std::int32_t>(value));
}

// The claimed size and the body are independent, which is how a case makes a chunk lie: claiming 5
// over "abcd" is one byte too many. An id must be four characters long, hence the space in "fmt ".
// No pad byte follows a body of odd length.
std::string Chunk(const std::string& id, std::uint32_t claimed, const std::string& body)
{
    return id + U32(claimed) + body;
}

std::string Chunk(const std::string& id, const std::string& body)
{
    return Chunk(id, static_cast<std::uint32_t>(body.size()), body);
}

std::string FormatBody(std::uint16_t channels, std::uint32_t rate)
{
    // Sixteen bytes in all: 2 + 2 + 4 + 4 + 2 + 2. The byte rate is unsigned and may wrap, as it
    // does for two channels at 0xf0000000 Hz; the refusal expected there names only the sample
    // rate.
    return Int16(1) + Int16(channels) + U32(rate) + U32(rate * channels * 2) + Int16(channels * 2) + Int16(16);
}

std::string Riff(const std::string& chunks)
{
    // The size counts everything after itself, so the 4 is for "WAVE". A 24-byte format chunk and
    // a 72-byte data chunk give 100, in a file of 108 bytes.
    return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

std::string Wav(std::uint16_t channels, std::uint32_t rate, const std::string& samples = std::string(64, '\0'))
{
    return Riff(Chunk("fmt ", FormatBody(channels, rate)) + Chunk("data", samples));
}

// A first Ogg page holding a Vorbis identification header of 30 bytes.
std::string Ogg(unsigned channels, std::uint32_t rate, const std::string& codec = "\x01vorbis",
                unsigned segmentSize = 30)
{
    // Seven bytes of codec name, 4 of version, 1 of channels and 4 of rate make 16, and zeros fill
    // the rest up to 30. A codec name longer than 21 bytes would wrap the unsigned subtraction
    // below.
    std::string packet = codec + U32(0) + std::string(1, static_cast<char>(channels)) + U32(rate);
    packet += std::string(30 - packet.size(), '\0');
    std::string page = "OggS";
    // With the capture pattern this makes 26 bytes: version, the flag for the first page of a
    // stream, granule position, serial number, page number and CRC. The CRC stays zero, so a check
    // that verified it would refuse the cases that should pass.
    page += std::string(1, '\0') + std::string(1, '\x02') + std::string(8, '\0') + U32(1) + U32(0) + U32(0);
    // One segment, whose size is a claim apart from the packet's real 30 bytes. These two bytes
    // end a page header of 28, so a file cut to 50 bytes has 22 left after it.
    page += std::string(1, '\x01') + std::string(1, static_cast<char>(segmentSize));
    return page + packet;
}

// A FLAC stream info block: 20 bits of rate, 3 of channels less one, 5 of
// bits per sample less one, 36 of total samples.
std::string Flac(unsigned channels, std::uint32_t rate, unsigned blockType = 0, std::uint32_t claimed = 34)
{
    // Ten bytes of block and frame sizes, then 4 of packed fields, 4 of sample count and 16 of MD5
    // make the 34 that a true claim names.
    std::string block = std::string(10, '\0');
    block += static_cast<char>(rate >> 12);
    block += static_cast<char>(rate >> 4);
    // Low 4 bits of the rate, 3 bits of channels less one, and the top bit of bits per sample less
    // one, which is 0 for 16-bit samples. Two channels at 48000 Hz (0x0BB80) give 0B B8 02.
    // Channels must be 1 to 8: zero wraps, and nine spills into the rate's bits.
    block += static_cast<char>(((rate & 0x0f) << 4) | ((channels - 1) << 1));
    block += static_cast<char>(15 << 4);
    block += std::string(4, '\0');
    block += std::string(16, '\0');
    std::string header = "fLaC";
    // The top bit marks the last metadata block, and the other seven hold its type, 0 for stream
    // info. The length that follows is 24 bits, high byte first.
    header += static_cast<char>(0x80 | blockType);
    header += static_cast<char>(claimed >> 16);
    header += static_cast<char>(claimed >> 8);
    header += static_cast<char>(claimed);
    return header + block;
}

std::string Check(const std::string& bytes)
{
    // The stream reads the caller's memory without copying it, so bytes has to outlive the check.
    // An empty result means that the file passed; otherwise it is the reason for refusal.
    sf::MemoryInputStream stream;
    stream.open(bytes.data(), bytes.size());
    return SoundFileCheck::Check(stream);
}

TEST(SoundFileCheckTest, FilesThatTheLibraryCanLoadPass)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // These sit at the edges of what is allowed: the top channel count and rate, and a data chunk
    // that ends with the file. The ID3 tag passes its length of 7 explicitly because a plain
    // literal would stop at its first zero byte. Its 10-byte header gives a size of 5, so the FLAC
    // marker is found at offset 15.
    const std::vector<Case> cases = {
        {"a mono 16-bit WAV", Wav(1, 8000)},
        {"eight channels at the highest rate", Wav(SoundFileCheck::MaxChannels, SoundFileCheck::MaxSampleRate)},
        {"a data chunk that ends exactly at the end of the file",
         Riff(Chunk("fmt ", FormatBody(1, 8000)) + Chunk("data", 4, "abcd"))},
        {"a list chunk between format and data",
         Riff(Chunk("fmt ", FormatBody(2, 44100)) + Chunk("LIST", "INFOname") + Chunk("data", "xxxx"))},
        {"a format chunk with extra bytes", Riff(Chunk("fmt ", FormatBody(1, 8000) + Int16(0)) + Chunk("data", "xx"))},
        {"bytes after the data chunk", Wav(1, 8000, "xxxx") + "trailing"},
        {"an Ogg Vorbis stream", Ogg(2, 44100)},
        {"a FLAC stream", Flac(2, 48000)},
        {"a FLAC stream behind an ID3 tag", "ID3" + std::string("\x03\x00\x00\x00\x00\x00\x05", 7) + "xxxxx" +
                                                Flac(1, 22050)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.bytes), "") << c.name;
}

TEST(SoundFileCheckTest, ClaimsBeyondTheFileAndValuesThatCannotPlayAreRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
        // The whole message is compared, so a change of wording in the check has to be made here
        // as well.
        std::string says;
    };
    const std::string format = Chunk("fmt ", FormatBody(1, 8000));
    // The number said to follow counts every byte after the chunk's header, not just the chunk's
    // own body. For 'LIST' that is 4 bytes of "INFO" and a 10-byte data chunk, so 14.
    const std::vector<Case> cases = {
        // A 108-byte file that took 1.1 GB: 64 bytes of data, 512 MiB claimed.
        {"a data chunk that claims 512 MiB", Riff(format + Chunk("data", 512u << 20, std::string(64, '\0'))),
         "its 'data' chunk claims 536870912 bytes, but only 64 follow in the file"},
        {"a data chunk that claims 4 GiB less one", Riff(format + Chunk("data", 0xffffffffu, "xx")),
         "its 'data' chunk claims 4294967295 bytes, but only 2 follow in the file"},
        {"a data chunk one byte longer than the file", Riff(format + Chunk("data", 5, "abcd")),
         "its 'data' chunk claims 5 bytes, but only 4 follow in the file"},
        {"a chunk before the data that claims more than the file",
         Riff(format + Chunk("LIST", 1000, "INFO") + Chunk("data", "xx")),
         "its 'LIST' chunk claims 1000 bytes, but only 14 follow in the file"},
        {"a format chunk that claims more than the file", Riff(Chunk("fmt ", 17, FormatBody(1, 8000))),
         "its 'fmt ' chunk claims 17 bytes, but only 16 follow in the file"},
        {"data before the format", Riff(Chunk("data", "xxxx") + format),
         "its data chunk comes before its format chunk"},
        {"no format chunk at all", Riff(Chunk("data", "xxxx")), "its data chunk comes before its format chunk"},
        {"a format chunk too short for its fields", Riff(Chunk("fmt ", FormatBody(1, 8000).substr(0, 14)) +
                                                         Chunk("data", "xx")),
         "its format chunk holds 14 bytes, too few for its fields"},
        {"no data chunk", Riff(format), "it ends before its data chunk"},
        {"a chunk header cut short", Riff(format + "dat"), "it ends before its data chunk"},
        {"no channels", Wav(0, 8000), "it declares 0 channels (1 to 8 can play)"},
        {"nine channels", Wav(9, 8000), "it declares 9 channels (1 to 8 can play)"},
        {"a sample rate of 0", Wav(1, 0), "it declares a sample rate of 0 Hz (1 to 768000 can play)"},
        {"a sample rate above the highest", Wav(2, SoundFileCheck::MaxSampleRate + 1),
         "it declares a sample rate of 768001 Hz (1 to 768000 can play)"},
        // One second of stream buffer at this rate would be gigabytes.
        {"a sample rate of 4 GHz", Wav(2, 0xf0000000u),
         "it declares a sample rate of 4026531840 Hz (1 to 768000 can play)"},
        {"fewer bytes than any header", "RIFF", "it is too short to be a sound file"},
        {"a RIFF file that is not WAVE", "RIFF" + U32(4) + "AVI " + Chunk("data", "xx"),
         "it is not a WAV, Ogg Vorbis or FLAC file"},
        {"text", "this is not a sound at all", "it is not a WAV, Ogg Vorbis or FLAC file"},
        {"an Ogg page that claims more than the file", Ogg(2, 44100).substr(0, 50),
         "its first page claims 30 bytes, but only 22 follow in the file"},
        {"an Ogg stream that is not Vorbis", Ogg(2, 48000, "OpusHead"),
         "it is an Ogg file that does not begin with a Vorbis stream"},
        {"an Ogg page too short for the header", Ogg(2, 44100, "\x01vorbis", 10),
         "it is an Ogg file that does not begin with a Vorbis stream"},
        {"Vorbis with no channels", Ogg(0, 44100), "it declares 0 channels (1 to 8 can play)"},
        {"Vorbis at 4 GHz", Ogg(2, 0xf0000000u), "it declares a sample rate of 4026531840 Hz (1 to 768000 can play)"},
        {"a FLAC stream info that claims more than the file", Flac(2, 48000, 0, 1000),
         "its stream info claims 1000 bytes, but only 34 follow in the file"},
        {"a FLAC stream that begins with another block", Flac(2, 48000, 4),
         "its FLAC stream does not begin with its stream info"},
        {"FLAC at a rate of 0", Flac(2, 0), "it declares a sample rate of 0 Hz (1 to 768000 can play)"},
        {"an ID3 tag that hides no FLAC stream", "ID3" + std::string(7, '\0') + "RIFF....WAVE",
         "it is not a WAV, Ogg Vorbis or FLAC file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.bytes), c.says) << c.name;
}

} // namespace
