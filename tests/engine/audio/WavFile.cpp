/*
 * Generates WAV files for the audio tests, writing numbers low byte first by hand so the result is
 * the same on hosts of either byte order.
 */
#include "WavFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace AudioTest {

namespace {

void Put16(std::ofstream& out, std::uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value & 0xffff));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

void WriteWav(const std::string& path, unsigned sampleRate, unsigned samples)
{
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 8000 samples make 16000 data bytes and a size of
    // 16036.
    Put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put32(out, 16);
    Put16(out, 1); // integer PCM
    Put16(out, 1); // mono
    Put32(out, sampleRate);
    Put32(out, sampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    // The sign flips after 20 samples, so a full wave takes 40: 200 Hz at a rate of 8000.
    for (unsigned i = 0; i < samples; ++i)
        Put16(out, static_cast<std::uint16_t>((i / 20) % 2 == 0 ? 4000 : -4000));
    // Stream errors stick, so this one check also notices a failed open.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ScratchFolder()
{
    const char* home = std::getenv("HOME");
    const std::filesystem::path folder = std::filesystem::path(home != nullptr ? home : "/tmp") / "audio-test";
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace AudioTest
