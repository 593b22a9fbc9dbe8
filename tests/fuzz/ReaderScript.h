#pragma once

// A little language over BinaryReader for fuzzing the reader itself: the data
// is a sequence of steps, each a 32-bit operation code followed by what that
// operation reads. Every value the reader returns is checked against what it
// promises.

#include <cstdint>
#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace DataWriter {
class BinaryWriter;
}

namespace Fuzz {

enum class ReaderStep : std::int32_t {
    Int32,
    Int64,
    Float,
    String,
    Bytes, // a 32-bit count, then the bytes
    Int32Array,
    FrameArray, // 40-byte records
    Signature, // a 32-bit index into the signatures, then 16 bytes
    Count
};

// Runs steps until the reader throws.
void RunReaderScript(TorvUtil::BinaryReader& reader);

// Seeds: one of each step, with valid data.
void WriteEveryStep(DataWriter::BinaryWriter& writer);

} // namespace Fuzz
