#pragma once

#include "engine/core/DataFileSignature.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace DataWriter {

// Builds the uncompressed bytes of a data file in memory, in exactly the
// encodings that TorvUtil::BinaryReader reads: little-endian 32- and 64-bit
// integers and floats, length-prefixed strings, byte blocks and record arrays.
// WriteGzipFile then stores the bytes as a data file.
class BinaryWriter {
public:
    void WriteInt32(std::int32_t value);
    void WriteInt64(std::int64_t value);
    void WriteFloat(float value);

    // A 32-bit length then the bytes as they are; a string longer than the
    // reader accepts throws std::length_error.
    void WriteString(std::string_view text);

    // The bytes as they are, with no length in front.
    void WriteBytes(const void* data, std::size_t size);
    void WriteBytes(const std::vector<unsigned char>& bytes);

    void WriteSignature(const TorvUtil::DataFileSignature& signature);

    // A 32-bit count then the records as T is laid out in memory; more records
    // than the reader accepts throws std::length_error.
    template <typename T>
    void WriteArray(const std::vector<T>& records);

    // A 32-bit count then each record as `writeOne(*this, record)` writes it.
    template <typename Record, typename WriteOne>
    void WriteEach(const std::vector<Record>& records, WriteOne writeOne);

    const std::string& GetBytes() const { return m_bytes; }

private:
    void WriteCount(std::size_t count);

    std::string m_bytes;
};

template <typename T>
void BinaryWriter::WriteArray(const std::vector<T>& records)
{
    static_assert(std::is_trivially_copyable_v<T>, "records are stored as raw bytes");
    static_assert(std::endian::native == std::endian::little, "records are stored little-endian");
    WriteCount(records.size());
    if (!records.empty()) {
        WriteBytes(records.data(), records.size() * sizeof(T));
    }
}

template <typename Record, typename WriteOne>
void BinaryWriter::WriteEach(const std::vector<Record>& records, WriteOne writeOne)
{
    WriteInt32(static_cast<std::int32_t>(records.size()));
    for (const Record& record : records)
        writeOne(*this, record);
}

} // namespace DataWriter
