/*
 * Serialises values by appending them to one in-memory byte string, so calls must come in file
 * order. Numbers pass through one little-endian helper as unsigned bit patterns, and string
 * lengths through a checked count.
 */
#include "tools/datawriter/BinaryWriter.h"

#include "engine/core/BinaryReader.h"

#include <stdexcept>

namespace DataWriter {

namespace {

template <typename Unsigned>
void AppendLittleEndian(std::string& bytes, Unsigned value)
{
    // Low byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01.
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(value >> (8 * i))));
    }
}

} // namespace

void BinaryWriter::WriteInt32(std::int32_t value)
{
    AppendLittleEndian(m_bytes, static_cast<std::uint32_t>(value));
}

void BinaryWriter::WriteInt64(std::int64_t value)
{
    AppendLittleEndian(m_bytes, static_cast<std::uint64_t>(value));
}

void BinaryWriter::WriteFloat(float value)
{
    AppendLittleEndian(m_bytes, std::bit_cast<std::uint32_t>(value));
}

void BinaryWriter::WriteCount(std::size_t count)
{
    // Checked before anything is appended, so a refused length leaves the bytes as they were.
    if (count > TorvUtil::BinaryReader::kMaxCount) {
        throw std::length_error("more than 1048576 elements cannot be read back");
    }
    WriteInt32(static_cast<std::int32_t>(count));
}

void BinaryWriter::WriteString(std::string_view text)
{
    WriteCount(text.size());
    m_bytes.append(text);
}

void BinaryWriter::WriteBytes(const void* data, std::size_t size)
{
    m_bytes.append(static_cast<const char*>(data), size);
}

void BinaryWriter::WriteBytes(const std::vector<unsigned char>& bytes)
{
    WriteBytes(bytes.data(), bytes.size());
}

void BinaryWriter::WriteSignature(const TorvUtil::DataFileSignature& signature)
{
    WriteBytes(signature.bytes.data(), signature.bytes.size());
}

} // namespace DataWriter
