#pragma once

// Builds data-file bytes by hand, independently of the project's writer, so
// that a fault shared by the writer and the readers cannot hide in a test.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace TorvUtil {
class BinaryReader;
}

namespace HandBytes {

// "01 ff 7A" -> the three bytes; white space between bytes is ignored.
std::string Hex(std::string_view hex);

// Little-endian encodings, each built byte by byte.
std::string Int32(std::int32_t value);
std::string Int64(std::int64_t value);
std::string UInt64(std::uint64_t value);
std::string Float(float value);
// A 32-bit length, then the bytes.
std::string String(std::string_view text);

// An uncompressed reader over the bytes.
std::unique_ptr<TorvUtil::BinaryReader> ReaderOver(const std::string& bytes);

// The bytes as spaced lower-case hex, for readable failure messages.
std::string ToHex(const std::string& bytes);

}  // namespace HandBytes
