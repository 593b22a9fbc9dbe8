/*
 * Defines the 16-byte marks of the data-file kinds and the check that compares one of them with
 * the next bytes of a reader. The marks are written as GUID groups and laid out at compile time;
 * constinit guarantees this, so static objects elsewhere can use them during their own
 * initialisation. A successful check leaves the reader just past the mark, at the data that
 * follows it.
 */
#include "engine/core/DataFileSignature.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"

#include <algorithm>

namespace TorvUtil {

namespace {

// Lays out {data1-data2-data3-tail} as a Windows GUID sits in memory.
constexpr std::array<unsigned char, 16> GuidBytes(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                                                  std::array<unsigned char, 8> tail)
{
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        // Shifting takes the lowest byte first whatever the machine's byte order: 0xF7D5ED49 is
        // laid out as 49 ED D5 F7.
        bytes[i] = static_cast<unsigned char>(data1 >> (8 * i));
    }
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<unsigned char>(data2 >> (8 * i));
        bytes[6 + i] = static_cast<unsigned char>(data3 >> (8 * i));
    }
    std::copy(tail.begin(), tail.end(), bytes.begin() + 8);
    return bytes;
}

// Shared by two signatures, so the text alone does not tell which of the two checks failed.
constexpr const char* kLevelMismatch = "Supplied file is not a level for this platform.";

} // namespace

constinit const DataFileSignature ProjectFileSignature{
    GuidBytes(0xF7D5ED49, 0x4E2B, 0x457B, {0xAD, 0x7D, 0x51, 0x00, 0xDC, 0x53, 0x65, 0x34}),
    "Supplied file is not a project for this platform."};

constinit const DataFileSignature LevelFileSignature{
    GuidBytes(0xA97759B4, 0xA9A4, 0x48AC, {0x91, 0x4C, 0x49, 0xC6, 0x91, 0xB3, 0x01, 0x6E}), kLevelMismatch};

constinit const DataFileSignature LevelBackdropSignature{
    GuidBytes(0x8F91EED5, 0x2862, 0x47E1, {0xBF, 0xC7, 0x70, 0x7A, 0x08, 0x8F, 0x4E, 0x80}),
    "Supplied file is not a level backdrop for this platform."};

constinit const DataFileSignature LevelStaticPhysicsSignature{
    GuidBytes(0xECD237AB, 0x12B6, 0x40F2, {0xBE, 0x43, 0xD9, 0xE2, 0x9E, 0x56, 0x0A, 0x24}), kLevelMismatch};

constinit const DataFileSignature AnimationSetFileSignature{
    GuidBytes(0x81D160A8, 0x0F3F, 0x4C30, {0x88, 0xA7, 0xD7, 0x6B, 0x1A, 0x5D, 0x47, 0x46}),
    "Supplied file is not an animation set for this platform."};

constinit const DataFileSignature TextureSignature{
    GuidBytes(0xD9BBDADA, 0xED7A, 0x4BF4, {0x9C, 0x91, 0xB4, 0x4F, 0xFA, 0x4B, 0x84, 0xD1}),
    "Supplied file is not a texture for this platform."};

void CheckSignature(BinaryReader& reader, const DataFileSignature& signature)
{
    std::array<unsigned char, 16> read{};
    reader.Read(reinterpret_cast<char*>(read.data()), static_cast<int>(read.size()));
    // The 16 bytes are consumed even when they differ, and the reader cannot step back, so a
    // second signature cannot be tried on the same bytes.
    if (read != signature.bytes) {
        throw InvalidDataException(signature.mismatchMessage);
    }
}

} // namespace TorvUtil
