/*
 * Pins the stored format down from two sides: the writer's output is compared with bytes spelled
 * out by hand, and a compressed file is written and then read back through the engine's reader.
 * The hand-written bytes catch a mistake that writer and reader share, which a round trip alone
 * would let pass. Other tests fix the size limit and the error for a path that cannot be written.
 */
#include "tools/datawriter/BinaryWriter.h"

#include "engine/core/BinaryReader.h"
#include "tools/datawriter/GzipFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using DataWriter::BinaryWriter;

namespace {

// The expected bytes, spelled out by hand rather than by the reader.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values) {
        // The list holds ints because a value such as 0xFE would be a narrowing error in a list of
        // signed char; the cast keeps its low eight bits.
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// The fields take 4 + 4 + 8 = 16 bytes with id at offset 8, so the usual alignment rules add no
// padding and the size in memory agrees with kStoredSize.
struct Record {
    std::int32_t kind;
    float x;
    std::int64_t id;
    static constexpr std::size_t kStoredSize = 16;
};

} // namespace

TEST(BinaryWriter, EncodesValuesLittleEndian)
{
    BinaryWriter writer;
    writer.WriteInt32(0x04030201);
    writer.WriteInt32(-2);
    // The eight bytes all differ, so any swap shows, and the top bit is set to cover a negative
    // value.
    writer.WriteInt64(static_cast<std::int64_t>(0x8102030405060708ull));
    writer.WriteFloat(1.0f);
    writer.WriteFloat(-2.5f);
    EXPECT_EQ(writer.GetBytes(), Bytes({0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF,
                                        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81,
                                        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
}

TEST(BinaryWriter, StringsBytesAndArrays)
{
    BinaryWriter writer;
    writer.WriteString("");
    // The explicit length of 3 keeps the embedded zero; from the literal alone the string would
    // end after the a.
    writer.WriteString(std::string("a\0\xFF", 3));
    writer.WriteBytes(std::vector<unsigned char>{0xDE, 0xAD});
    writer.WriteArray(std::vector<Record>{{1, 1.0f, 0x1122334455667788}});
    writer.WriteArray(std::vector<Record>{});
    EXPECT_EQ(writer.GetBytes(), Bytes({0, 0, 0, 0,                                       // empty string
                                        3, 0, 0, 0, 'a', 0, 0xFF,                         // string
                                        0xDE, 0xAD,                                       // block: no length
                                        1, 0, 0, 0,                                       // one record
                                        1, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F,               //   kind, x
                                        0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,   //   id
                                        0, 0, 0, 0}));                                    // no records
}

TEST(BinaryWriter, SignaturesAreTheStoredGuidBytes)
{
    // Two signatures in a row give exactly 32 bytes, 16 each, with no length or separator.
    BinaryWriter writer;
    writer.WriteSignature(TorvUtil::LevelFileSignature);
    writer.WriteSignature(TorvUtil::TextureSignature);
    EXPECT_EQ(writer.GetBytes(), Bytes({0xB4, 0x59, 0x77, 0xA9, 0xA4, 0xA9, 0xAC, 0x48,
                                        0x91, 0x4C, 0x49, 0xC6, 0x91, 0xB3, 0x01, 0x6E,
                                        0xDA, 0xDA, 0xBB, 0xD9, 0x7A, 0xED, 0xF4, 0x4B,
                                        0x9C, 0x91, 0xB4, 0x4F, 0xFA, 0x4B, 0x84, 0xD1}));
}

TEST(BinaryWriter, RefusesWhatTheReaderWouldRefuse)
{
    BinaryWriter writer;
    // 1048576 is the longest length accepted. If a refused call had left its four-byte count
    // behind before throwing, the final size would be 1048584 or more instead of 1048580.
    EXPECT_NO_THROW(writer.WriteString(std::string(1048576, 'x')));
    EXPECT_THROW(writer.WriteString(std::string(1048577, 'x')), std::length_error);
    EXPECT_THROW(writer.WriteArray(std::vector<char>(1048577)), std::length_error);
    EXPECT_EQ(writer.GetBytes().size(), 4u + 1048576u) << "a refused value writes nothing";
}

TEST(GzipFile, CompressesAsGzip)
{
    const std::string compressed = DataWriter::GzipCompress("hello");
    // A gzip header takes 10 bytes and the trailer 8. The assertion also stops the test before
    // size() - 4 could wrap around on a shorter result.
    ASSERT_GE(compressed.size(), 18u);
    EXPECT_EQ(compressed.substr(0, 3), Bytes({0x1F, 0x8B, 0x08})) << "gzip magic and deflate";
    // The trailer ends with the uncompressed size.
    EXPECT_EQ(compressed.substr(compressed.size() - 4), Bytes({5, 0, 0, 0}));
}

TEST(GzipFile, UnwritablePathThrowsNamingIt)
{
    const boost::filesystem::path path("/nonexistent-folder/out.level");
    try {
        DataWriter::WriteGzipFile(path, "x");
        // FAIL returns from the test rather than throwing, so the handler below cannot swallow it.
        FAIL() << "no exception";
    } catch (const std::ios_base::failure& failure) {
        EXPECT_NE(std::string(failure.what()).find(path.string()), std::string::npos) << failure.what();
    }
}

TEST(GzipFile, RoundTripThroughTheReader)
{
    // The test program's main points HOME at a temporary folder and removes it after the run, so
    // no cleanup is needed here.
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "round-trip";
    std::filesystem::create_directories(folder);
    const boost::filesystem::path file = (folder / "all.bin").string();

    const std::vector<Record> records = {{1, 0.5f, -1}, {2, -7.25f, std::numeric_limits<std::int64_t>::max()}};
    const std::vector<unsigned char> block = {0, 1, 2, 254, 255};
    BinaryWriter writer;
    writer.WriteSignature(TorvUtil::AnimationSetFileSignature);
    writer.WriteInt32(std::numeric_limits<std::int32_t>::min());
    writer.WriteInt64(-1234567890123);
    writer.WriteFloat(0.016666668f);
    writer.WriteString("bird_jump");
    writer.WriteBytes(block);
    writer.WriteArray(records);
    DataWriter::WriteGzipFile(file, writer.GetBytes());

    // The reads must follow the order of the writes. The block carries no length, so its size of 5
    // has to come from the caller, while the string and the array bring their own.
    auto reader = TorvUtil::OpenReader(file);
    EXPECT_NO_THROW(TorvUtil::CheckSignature(*reader, TorvUtil::AnimationSetFileSignature));
    EXPECT_EQ(reader->ReadInt32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reader->ReadInt64(), -1234567890123);
    EXPECT_EQ(reader->ReadFloat(), 0.016666668f);
    std::string text;
    reader->ReadString(text);
    EXPECT_EQ(text, "bird_jump");
    EXPECT_EQ(reader->ReadBytes(5), block);
    std::vector<Record> readBack;
    ASSERT_EQ(reader->ReadArray(readBack), 2);
    EXPECT_EQ(readBack[1].kind, 2);
    EXPECT_EQ(readBack[1].x, -7.25f);
    EXPECT_EQ(readBack[1].id, std::numeric_limits<std::int64_t>::max());
    // Everything written has been consumed by now, so one more read has to run into the end of the
    // file.
    EXPECT_THROW(reader->ReadInt32(), TorvUtil::UnexpectedEndOfFileException);
}
