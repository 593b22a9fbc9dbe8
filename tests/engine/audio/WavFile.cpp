/*
 * Makes sound files for tests in two ways: byte by byte, where a header may claim something other
 * than what follows it, and through SFML's encoder. The Ogg path joins the two: SFML writes a true
 * file, which is read back, patched in its last page, sealed again and written over itself.
 * Nothing is shared between calls but the files on disk, and a file that cannot be opened or
 * written ends in std::runtime_error.
 */
#include "WavFile.h"

#include <SFML/Audio/OutputSoundFile.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace AudioTest {

namespace {

void Put16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xffff));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

// Ogg's checksum, high bit first, starting from zero and with no final inversion. It runs from the
// given offset to the end of the string, so it fits only the last page.
std::uint32_t OggCrc(const std::string& bytes, std::size_t from)
{
    std::uint32_t crc = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

} // namespace

void WriteSquareWave(const std::string& path, unsigned sampleRate, unsigned channels, unsigned frames)
{
    sf::OutputSoundFile file;
    if (!file.openFromFile(path, sampleRate, channels))
        throw std::runtime_error("cannot write " + path);
    std::vector<sf::Int16> wave(std::size_t{frames} * channels);
    // Dividing by channels first gives all channels of a frame the same value. The sign flips
    // every 20 frames.
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = static_cast<sf::Int16>((i / channels / 20) % 2 == 0 ? 4000 : -4000);
    file.write(wave.data(), wave.size());
}

void WriteOggClaiming(const std::string& path, unsigned sampleRate, unsigned samples, std::uint64_t claimedFrames)
{
    // The output file is closed when this call returns, so the read below sees it complete.
    WriteSquareWave(path, sampleRate, 1, samples);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last page runs to the end of the file: granule at 6, CRC at 22.
    const std::size_t last = bytes.rfind("OggS");
    if (last == std::string::npos)
        throw std::runtime_error("no Ogg page in " + path);
    for (int i = 0; i < 8; ++i)
        bytes[last + 6 + i] = static_cast<char>(claimedFrames >> (8 * i));
    // The checksum is defined over the page with its own field zeroed, so the old one must go
    // before the new one is computed.
    for (int i = 0; i < 4; ++i)
        bytes[last + 22 + i] = '\0';
    const std::uint32_t crc = OggCrc(bytes, last);
    for (int i = 0; i < 4; ++i)
        bytes[last + 22 + i] = static_cast<char>(crc >> (8 * i));
    WriteBytes(path, bytes);
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string WavBytes(unsigned sampleRate, unsigned samples, std::uint32_t claimedDataBytes)
{
    std::string out;
    out += "RIFF";
    // The RIFF size follows the samples really written, and 36 covers "WAVE", the format chunk and
    // the data chunk's header. Only the data chunk carries the caller's claim.
    Put32(out, 36 + samples * 2);
    out += "WAVE";
    out += "fmt ";
    Put32(out, 16);
    Put16(out, 1); // integer PCM
    Put16(out, 1); // mono
    Put32(out, sampleRate);
    Put32(out, sampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, claimedDataBytes);
    for (unsigned i = 0; i < samples; ++i)
        Put16(out, static_cast<std::uint16_t>((i / 20) % 2 == 0 ? 4000 : -4000));
    return out;
}

void WriteWav(const std::string& path, unsigned sampleRate, unsigned samples)
{
    WriteBytes(path, WavBytes(sampleRate, samples, samples * 2));
}

std::string ScratchFolder()
{
    const char* home = std::getenv("HOME");
    const std::filesystem::path folder = std::filesystem::path(home != nullptr ? home : "/tmp") / "audio-test";
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace AudioTest
