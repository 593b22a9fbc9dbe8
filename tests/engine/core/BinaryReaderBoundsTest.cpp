// Counts and lengths in a data file are claims until the bytes arrive: a false
// one must fail at the end of the data without the reader first taking memory
// for all that it claims. The largest single allocation made during a read is
// watched through a replaced operator new.
#include "engine/core/BinaryReader.h"
#include "support/AllocationCounter.h"
#include "support/HandBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the read while watching allocations.
struct WatchedRead {
    std::size_t largestAllocation = 0;
    bool endOfFile = false; // it threw UnexpectedEndOfFileException
};

WatchedRead Watch(const std::function<void()>& read)
{
    WatchedRead result;
    AllocationCounter::ResetLargest();
    try {
        read();
    } catch (const TorvUtil::UnexpectedEndOfFileException&) {
        result.endOfFile = true;
    }
    result.largestAllocation = AllocationCounter::Largest();
    return result;
}

using TorvUtil::BinaryReader;

struct FrameSizedRecord {
    unsigned char bytes[40];
    static constexpr std::size_t kStoredSize = 40;
};

// Bytes that differ from their neighbours, so a piece read to the wrong place shows.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 251) % 256);
    return bytes;
}

struct FalseCountCase {
    const char* what;
    std::uint32_t count; // as stored
    std::size_t heldBytes; // what really follows the count
    std::function<void(BinaryReader&)> read; // reads the count and what it counts
};

TEST(BinaryReaderBounds, AFalseCountFailsAtTheEndOfTheDataWithoutTakingWhatItClaims)
{
    const auto readBlock = [](BinaryReader& r) { r.ReadBytes(r.ReadInt32()); };
    const auto readString = [](BinaryReader& r) {
        std::string text;
        r.ReadString(text);
    };
    const auto readRecords = [](BinaryReader& r) {
        std::vector<FrameSizedRecord> records;
        r.ReadArray(records);
    };
    const std::vector<FalseCountCase> cases = {
        {"a texture level of 2^31 - 1 bytes in a 56-byte record", INT_MAX, 52, readBlock},
        {"a byte block of 2^31 - 1 bytes after a megabyte", INT_MAX, 1048576, readBlock},
        {"a string of the greatest length in 10 bytes", BinaryReader::kMaxCount, 10, readString},
        {"the greatest count of 40-byte records in 10 bytes", BinaryReader::kMaxCount, 10, readRecords},
        {"the greatest count of 40-byte records in 400 kB", BinaryReader::kMaxCount, 400000, readRecords},
    };
    for (const auto& c : cases) {
        auto reader = HandBytes::ReaderOver(HandBytes::Int32(static_cast<std::int32_t>(c.count)) + Pattern(c.heldBytes));
        const WatchedRead watched = Watch([&] { c.read(*reader); });
        EXPECT_TRUE(watched.endOfFile) << c.what;
        // Pieces grow with what has arrived: at worst the next piece doubles it.
        EXPECT_LE(watched.largestAllocation, 2 * c.heldBytes + 2 * BinaryReader::kFirstPieceBytes) << c.what;
    }
}

struct ExactCountCase {
    const char* what;
    std::size_t count; // as stored
    std::size_t elementSize; // bytes of what is counted
    std::function<std::string(BinaryReader&)> read; // reads the count and returns the data as bytes
};

// Data read in several pieces must come out whole and in order, and the read
// must stop exactly at its end.
TEST(BinaryReaderBounds, DataReadInPiecesIsExactlyWhatWasStored)
{
    const auto readBlock = [](BinaryReader& r) {
        const std::vector<unsigned char> bytes = r.ReadBytes(r.ReadInt32());
        return std::string(bytes.begin(), bytes.end());
    };
    const auto readString = [](BinaryReader& r) {
        std::string text = "left over from before";
        r.ReadString(text);
        return text;
    };
    const auto readRecords = [](BinaryReader& r) {
        std::vector<FrameSizedRecord> records(3);
        r.ReadArray(records);
        return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(FrameSizedRecord));
    };
    const std::size_t piece = BinaryReader::kFirstPieceBytes;
    const std::vector<ExactCountCase> cases = {
        {"a byte block of one piece", piece, 1, readBlock},
        {"a byte block one byte past a piece", piece + 1, 1, readBlock},
        {"a byte block of several pieces", 5 * piece + 17, 1, readBlock},
        {"a string of the greatest length", BinaryReader::kMaxCount, 1, readString},
        {"a string one byte past a piece", piece + 1, 1, readString},
        {"records that do not fill the last piece", 4321, sizeof(FrameSizedRecord), readRecords},
        {"the greatest count of records", BinaryReader::kMaxCount, sizeof(FrameSizedRecord), readRecords},
    };
    for (const auto& c : cases) {
        const std::string data = Pattern(c.count * c.elementSize);
        auto reader = HandBytes::ReaderOver(HandBytes::Int32(static_cast<std::int32_t>(c.count)) + data
                                            + HandBytes::Int32(77));
        EXPECT_TRUE(c.read(*reader) == data) << c.what;
        EXPECT_EQ(reader->ReadInt32(), 77) << c.what << ": the read took exactly its data";
    }
}

} // namespace
