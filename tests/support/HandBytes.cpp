/*
 * Turns numbers, text and hex digits into byte strings, wraps such strings in a reader and prints
 * them as hex. The numeric encoders all go through LittleEndian, and String builds on Int32 for
 * its length.
 */
#include "HandBytes.h"

#include "engine/core/BinaryReader.h"

#include <bit>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace HandBytes {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw std::invalid_argument("not a hex digit");
}

// Takes the lowest byte first: 258 (0x0102) in 4 bytes gives 02 01 00 00.
std::string LittleEndian(std::uint64_t value, int byteCount)
{
    std::string bytes;
    for (int i = 0; i < byteCount; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return bytes;
}

}  // namespace

std::string Hex(std::string_view hex)
{
    std::string bytes;
    // The high digit waiting for its partner, or -1 for none. For "7A" it becomes 7, then 7 * 16 +
    // 10 = 122 is pushed.
    int pending = -1;
    for (const char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        const int digit = HexDigit(c);
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<char>(pending * 16 + digit));
            pending = -1;
        }
    }
    // A high digit left without a partner is an error, not a short byte.
    if (pending >= 0)
        throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

std::string Int32(std::int32_t value)
{
    return LittleEndian(static_cast<std::uint32_t>(value), 4);
}

std::string Int64(std::int64_t value)
{
    return LittleEndian(static_cast<std::uint64_t>(value), 8);
}

std::string UInt64(std::uint64_t value)
{
    return LittleEndian(value, 8);
}

std::string Float(float value)
{
    // Encodes the bit pattern, not the rounded number: 1.0f is 0x3f800000 and gives 00 00 80 3f.
    return LittleEndian(std::bit_cast<std::uint32_t>(value), 4);
}

std::string String(std::string_view text)
{
    // The length counts bytes and no terminator follows: "ab" gives 02 00 00 00 61 62.
    return Int32(static_cast<std::int32_t>(text.size())) + std::string(text);
}

std::unique_ptr<TorvUtil::BinaryReader> ReaderOver(const std::string& bytes)
{
    return std::make_unique<TorvUtil::BinaryReader>(std::make_unique<std::istringstream>(bytes));
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // A plain char may be negative, which would make the shift below index outside the table.
        const auto byte = static_cast<unsigned char>(c);
        if (!text.empty())
            text.push_back(' ');
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xf]);
    }
    return text;
}

}  // namespace HandBytes
