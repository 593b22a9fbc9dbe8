#pragma once

#include "engine/core/Exceptions.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace TorvUtil {

// Reads the little-endian values of a data file from a stream it owns. Every
// fault in the data is thrown as InvalidDataException or, when the data runs
// short or cannot be decompressed, as UnexpectedEndOfFileException.
class BinaryReader {
public:
    // The largest string length and array count that a data file may hold.
    static constexpr std::uint32_t kMaxCount = 1048576;
    // Long strings, byte blocks and arrays are read in pieces, the first of
    // this size and each later one as large as all that came before it, so
    // that a false count fails at the end of the data having taken no more
    // memory than a small multiple of what the data really held.
    static constexpr std::size_t kFirstPieceBytes = 64 * 1024;

    // Takes ownership of the stream; a null stream throws ArgumentNullException.
    explicit BinaryReader(std::unique_ptr<std::istream> stream);
    ~BinaryReader();

    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    // Reads exactly count bytes; a count of zero or less throws InvalidDataException.
    void Read(char* buffer, int count);

    std::int32_t ReadInt32();
    std::int64_t ReadInt64();
    float ReadFloat();

    // A 32-bit length (at most kMaxCount) followed by that many bytes, taken as they are.
    void ReadString(std::string& out);

    // count bytes; a count of zero or less throws ArgumentException.
    std::vector<unsigned char> ReadBytes(int count);

    // A 32-bit count (at most kMaxCount) followed by the records exactly as T is
    // laid out in memory; returns the count. A record struct declares the size
    // its format gives it, which must be its size in memory:
    //     struct FrameRecord { ...; static constexpr std::size_t kStoredSize = 40; };
    template <typename T>
    int ReadArray(std::vector<T>& out);

private:
    std::uint32_t ReadCount();

    // Makes out hold exactly count elements read from the stream, in pieces
    // (kFirstPieceBytes), as raw bytes.
    template <typename Container>
    void ReadInPieces(Container& out, std::size_t count);

    std::unique_ptr<std::istream> m_stream;
};

// Opens a gzip-compressed data file. A file that cannot be opened, or that is
// not a regular file (a named pipe, a folder, a device), throws
// std::ios_base::failure naming the file, without waiting on it; data that is
// not gzip fails on the first read as UnexpectedEndOfFileException.
std::unique_ptr<BinaryReader> OpenReader(const boost::filesystem::path& path);

// The size of one record in the file: a number's own size, or the kStoredSize
// that a record struct declares.
template <typename T>
constexpr std::size_t StoredRecordSize()
{
    if constexpr (std::is_arithmetic_v<T>) {
        return sizeof(T);
    } else {
        static_assert(requires { T::kStoredSize; },
                      "a record struct declares static constexpr std::size_t kStoredSize, its size in the file");
        return T::kStoredSize;
    }
}

template <typename T>
int BinaryReader::ReadArray(std::vector<T>& out)
{
    static_assert(std::is_trivially_copyable_v<T>, "records are copied from the file as raw bytes");
    static_assert(sizeof(T) == StoredRecordSize<T>(), "the record's layout in memory differs from its size in the file");
    static_assert(std::endian::native == std::endian::little, "records are stored little-endian");
    static_assert(sizeof(T) <= INT_MAX / kMaxCount, "the bytes of the largest array must fit an int");

    const std::uint32_t count = ReadCount();
    ReadInPieces(out, count);
    return static_cast<int>(count);
}

template <typename Container>
void BinaryReader::ReadInPieces(Container& out, std::size_t count)
{
    constexpr std::size_t elementSize = sizeof(typename Container::value_type);
    constexpr std::size_t firstPiece = std::max<std::size_t>(1, kFirstPieceBytes / elementSize);
    out.clear();
    std::size_t done = 0;
    while (done < count) {
        const std::size_t piece = std::min(count - done, std::max(firstPiece, done));
        out.resize(done + piece);
        // Callers bound count so that all of it fits one int of bytes.
        Read(reinterpret_cast<char*>(out.data() + done), static_cast<int>(piece * elementSize));
        done += piece;
    }
}

} // namespace TorvUtil
