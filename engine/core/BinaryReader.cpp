#include "engine/core/BinaryReader.h"

#include "engine/core/RegularFile.h"

#include <boost/iostreams/device/file_descriptor.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

namespace TorvUtil {

namespace {

template <typename Unsigned>
Unsigned ReadLittleEndian(BinaryReader& reader)
{
    unsigned char bytes[sizeof(Unsigned)];
    reader.Read(reinterpret_cast<char*>(bytes), sizeof(Unsigned));
    Unsigned value = 0;
    // Goes from the last byte to the first, so the host's byte order does not matter: 01 02 00 00
    // gives 2 * 256 + 1 = 513.
    for (std::size_t i = sizeof(Unsigned); i-- > 0;) {
        value = static_cast<Unsigned>((value << 8) | bytes[i]);
    }
    return value;
}

} // namespace

BinaryReader::BinaryReader(std::unique_ptr<std::istream> stream) : m_stream(std::move(stream))
{
    if (!m_stream) {
        throw ArgumentNullException();
    }
}

BinaryReader::~BinaryReader() = default;

void BinaryReader::Read(char* buffer, int count)
{
    // Zero is refused too, so a caller with nothing to read must skip the call.
    if (count <= 0) {
        throw InvalidDataException();
    }
    // A decompressor that rejects the data leaves the stream failed as well.
    if (!m_stream->read(buffer, count)) {
        throw UnexpectedEndOfFileException();
    }
}

std::int32_t BinaryReader::ReadInt32()
{
    return static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(*this));
}

std::int64_t BinaryReader::ReadInt64()
{
    return static_cast<std::int64_t>(ReadLittleEndian<std::uint64_t>(*this));
}

float BinaryReader::ReadFloat()
{
    // Reinterprets the bits instead of converting the number: 0x3F800000 becomes 1.0.
    return std::bit_cast<float>(ReadLittleEndian<std::uint32_t>(*this));
}

std::uint32_t BinaryReader::ReadCount()
{
    // Compared unsigned, so that every negative count is refused too.
    const auto count = static_cast<std::uint32_t>(ReadInt32());
    // A stored -1 arrives here as 4294967295.
    if (count > kMaxCount) {
        throw InvalidDataException();
    }
    return count;
}

void BinaryReader::ReadString(std::string& out)
{
    ReadInPieces(out, ReadCount());
}

std::vector<unsigned char> BinaryReader::ReadBytes(int count)
{
    // Checked before the cast below, which would turn a negative count into a huge one.
    if (count <= 0) {
        throw ArgumentException();
    }
    std::vector<unsigned char> bytes;
    ReadInPieces(bytes, static_cast<std::size_t>(count));
    return bytes;
}

std::unique_ptr<BinaryReader> OpenReader(const boost::filesystem::path& path)
{
    namespace io = boost::iostreams;
    // Opened here rather than by the file source, whose failure does not say
    // which file it was, and which would wait for ever on a named pipe.
    const int descriptor = RegularFile(path, "data file").Release();
    auto stream = std::make_unique<io::filtering_istream>();
    stream->push(io::gzip_decompressor(15, 4096));
    stream->push(io::file_descriptor_source(descriptor, io::close_handle));
    return std::make_unique<BinaryReader>(std::move(stream));
}

} // namespace TorvUtil
