/*
 * Feeds hand-made byte strings through BinaryReader and checks both the values that come out and
 * the exact exception when the data is short, the count is out of bounds or the argument is
 * unusable. Each input is assembled from Count32, HandBytes::Int32 and raw strings, then wrapped
 * by ReaderOver. Reads on one reader share its position, so the order of calls follows the order
 * of the stored bytes. A trailing 77 after a string or array shows that the read stopped exactly
 * where its data ends.
 */
#include "engine/core/BinaryReader.h"
#include "support/HandBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace TorvUtil;

namespace {

using HandBytes::ReaderOver;

// A 32-bit count or length as stored, from its unsigned value.
std::string Count32(std::uint32_t value)
{
    // The cast keeps the bit pattern, so 0xFFFFFFFF is handed over as -1 and still gives four FF
    // bytes.
    return HandBytes::Int32(static_cast<std::int32_t>(value));
}

// Runs the call and checks that it throws exactly E with the message.
template <typename E>
void ExpectExactly(const std::function<void()>& call, const std::string& message)
{
    try {
        call();
        ADD_FAILURE() << "nothing thrown, expected " << message;
    } catch (const std::exception& e) {
        // Catching the base class and comparing typeid demands the dynamic type itself.
        // UnexpectedEndOfFileException derives from InvalidDataException, so EXPECT_THROW would
        // accept an end of file where a refused length is expected.
        EXPECT_EQ(typeid(e), typeid(E)) << "thrown: " << typeid(e).name();
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Four bytes of id and four of weight leave no padding, so kStoredSize equals the size in memory
// and the stored bytes can be written field after field.
struct Record {
    std::int32_t id;
    float weight;
    static constexpr std::size_t kStoredSize = 8;
};

} // namespace

TEST(BinaryReader, NullStreamIsRefused)
{
    ExpectExactly<ArgumentNullException>([] { BinaryReader reader(nullptr); }, "ArgumentNullException");
}

TEST(BinaryReader, ReadsLittleEndianValues)
{
    // The explicit lengths matter: without them a literal such as 00 00 80 3F would end at its
    // first zero byte. The last group is the bit pattern 0xFFC00000, a NaN, and after it nothing
    // is left for the final ReadInt32.
    const std::string bytes = std::string("\x01\x02\x03\x04", 4) + std::string("\xFE\xFF\xFF\xFF", 4)
                              + std::string("\x08\x07\x06\x05\x04\x03\x02\x81", 8) + std::string("\x00\x00\x80\x3F", 4)
                              + std::string("\x00\x00\xC0\xFF", 4);
    auto reader = ReaderOver(bytes);
    EXPECT_EQ(reader->ReadInt32(), 0x04030201);
    EXPECT_EQ(reader->ReadInt32(), -2);
    EXPECT_EQ(reader->ReadInt64(), static_cast<std::int64_t>(0x8102030405060708ull));
    EXPECT_EQ(reader->ReadFloat(), 1.0f);
    EXPECT_TRUE(std::isnan(reader->ReadFloat()));
    ExpectExactly<UnexpectedEndOfFileException>([&] { reader->ReadInt32(); }, "UnexpectedEndOfFileException");
}

TEST(BinaryReader, ShortDataIsAnEndOfFile)
{
    // Each source is one byte short of what is asked: 3 of 4, 7 of 8 and 4 of 5.
    ExpectExactly<UnexpectedEndOfFileException>([] { ReaderOver("\x01\x02\x03")->ReadInt32(); },
                                                "UnexpectedEndOfFileException");
    ExpectExactly<UnexpectedEndOfFileException>([] { ReaderOver(std::string(7, 'x'))->ReadInt64(); },
                                                "UnexpectedEndOfFileException");
    ExpectExactly<UnexpectedEndOfFileException>([] { ReaderOver("abcd")->ReadBytes(5); },
                                                "UnexpectedEndOfFileException");
}

TEST(BinaryReader, ReadOfNothingIsInvalid)
{
    char buffer[4] = {};
    for (const int count : {0, -1}) {
        auto reader = ReaderOver("abcd");
        // The two calls refuse the same counts with different types, and both must do so before
        // touching the stream, because the same reader still has to deliver all four bytes
        // afterwards.
        ExpectExactly<InvalidDataException>([&] { reader->Read(buffer, count); }, "InvalidDataException");
        ExpectExactly<ArgumentException>([&] { reader->ReadBytes(count); }, "ArgumentException");
        EXPECT_EQ(reader->ReadBytes(4), (std::vector<unsigned char>{'a', 'b', 'c', 'd'})) << "nothing was consumed";
    }
}

TEST(BinaryReader, StringLengthBounds)
{
    struct Case {
        std::uint32_t length;
        bool readable;
    };
    // 1048576 is the last length accepted and 1048577 the first refused. The two largest values
    // are -1 and -2147483648 when read as signed, so they must not slip under an upper limit.
    const std::vector<Case> cases = {
        {0, true}, {1, true}, {1048576, true}, {1048577, false}, {0xFFFFFFFFu, false}, {0x80000000u, false},
    };
    for (const auto& c : cases) {
        // A refused length gets only 16 bytes behind it. A reader that tried to read anyway would
        // run out and throw the end of file type, which ExpectExactly tells apart from the
        // refusal.
        const std::size_t available = c.readable ? c.length : 16;
        auto reader = ReaderOver(Count32(c.length) + std::string(available, 'q') + Count32(77));
        std::string text = "previous";
        if (c.readable) {
            reader->ReadString(text);
            EXPECT_EQ(text.size(), c.length);
            EXPECT_EQ(text.find_first_not_of('q'), std::string::npos);
            EXPECT_EQ(reader->ReadInt32(), 77) << "the string took exactly its length";
        } else {
            ExpectExactly<InvalidDataException>([&] { reader->ReadString(text); }, "InvalidDataException");
        }
    }
}

TEST(BinaryReader, StringBytesAreTakenAsTheyAre)
{
    const std::string raw("a\0\xFF\xC3\xA9\n", 6);
    auto reader = ReaderOver(Count32(6) + raw);
    std::string text;
    reader->ReadString(text);
    EXPECT_EQ(text, raw);
}

TEST(BinaryReader, ArrayCountBounds)
{
    struct Case {
        std::uint32_t count;
        bool readable;
    };
    const std::vector<Case> cases = {
        {0, true}, {1, true}, {1048576, true}, {1048577, false}, {0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        // The greatest readable count needs 1048576 * 4 = 4194304 bytes here.
        const std::size_t available = c.readable ? c.count * sizeof(std::int32_t) : 16;
        auto reader = ReaderOver(Count32(c.count) + std::string(available, '\x01') + Count32(77));
        // The vector starts with three elements so that a read which appended, or left old values
        // for a count of 0, would show in the size.
        std::vector<std::int32_t> values(3, 5);
        if (c.readable) {
            EXPECT_EQ(reader->ReadArray(values), static_cast<int>(c.count));
            ASSERT_EQ(values.size(), c.count);
            if (c.count > 0) {
                // Four bytes of 01 give this value in either byte order, so this test depends on
                // the element size and not on endianness.
                EXPECT_EQ(values.back(), 0x01010101);
            }
            EXPECT_EQ(reader->ReadInt32(), 77) << "the array took exactly its records";
        } else {
            ExpectExactly<InvalidDataException>([&] { reader->ReadArray(values); }, "InvalidDataException");
        }
    }
}

TEST(BinaryReader, ArrayRecordsAreStoredAsLaidOut)
{
    // The second record ends in 00 00 00 C0, which is 0xC0000000 or -2.0f.
    const std::string bytes = Count32(2) + Count32(7) + std::string("\x00\x00\x80\x3F", 4)
                              + HandBytes::Int32(-9) + std::string("\x00\x00\x00\xC0", 4);
    auto reader = ReaderOver(bytes);
    std::vector<Record> records;
    ASSERT_EQ(reader->ReadArray(records), 2);
    EXPECT_EQ(records[0].id, 7);
    EXPECT_EQ(records[0].weight, 1.0f);
    EXPECT_EQ(records[1].id, -9);
    EXPECT_EQ(records[1].weight, -2.0f);

    ExpectExactly<UnexpectedEndOfFileException>(
        [] {
            // Two records need 16 bytes but 12 follow the count: the first is whole and the second
            // has only its id.
            std::vector<Record> truncated;
            ReaderOver(Count32(2) + std::string(12, '\0'))->ReadArray(truncated);
        },
        "UnexpectedEndOfFileException");
}
