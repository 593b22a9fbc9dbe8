#pragma once

#include <array>
#include <cstdint>

namespace TorvUtil {

class BinaryReader;

// The 16 bytes with which a data-file kind or section begins: a GUID in the
// byte order of a Windows GUID in memory (first group as a 32-bit and the next
// two as 16-bit little-endian numbers, the last eight bytes as written), and
// the message reported when a file does not begin with them.
struct DataFileSignature {
    std::array<unsigned char, 16> bytes;
    const char* mismatchMessage;
};

extern const DataFileSignature ProjectFileSignature;
extern const DataFileSignature LevelFileSignature;
extern const DataFileSignature LevelBackdropSignature;
// Reports a mismatch with the level file's message.
extern const DataFileSignature LevelStaticPhysicsSignature;
extern const DataFileSignature AnimationSetFileSignature;
extern const DataFileSignature TextureSignature;

// Reads 16 bytes and throws InvalidDataException with the signature's message
// unless they equal its bytes. Data shorter than that throws
// UnexpectedEndOfFileException instead.
void CheckSignature(BinaryReader& reader, const DataFileSignature& signature);

} // namespace TorvUtil
