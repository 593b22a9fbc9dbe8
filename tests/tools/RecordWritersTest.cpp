// Each record writer against bytes spelled out by hand.
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ClassRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/FileRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"
#include "tools/datawriter/ParameterSetWriter.h"
#include "tools/datawriter/ProjectRecordWriter.h"
#include "tools/datawriter/SharedBehaviourDataWriter.h"
#include "tools/datawriter/SharedObjectDataWriter.h"

#include "support/HandBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace DataWriter;
using HandBytes::Hex;
using HandBytes::ToHex;

// Runs one record writer on a fresh BinaryWriter and returns a copy of the bytes, which outlives
// the local writer.
std::string Written(const std::function<void(BinaryWriter&)>& write)
{
    BinaryWriter writer;
    write(writer);
    return writer.GetBytes();
}

// Both sides pass through ToHex, so a mismatch prints as readable hex and the spacing of the
// expected text does not matter. As a macro it reports the line of the calling test.
#define EXPECT_BYTES(actual, expectedHex) EXPECT_EQ(ToHex(actual), ToHex(Hex(expectedHex)))

// {"ab" (type 2) = "xyz"}
const Parameters OneParameter = {{"ab", "xyz", 2}};
// The bytes hold the type between name and value, while the initializer above gives it last: count
// 1, length 2 and "ab", type 2, length 3 and "xyz".
const char* const OneParameterHex =
    "01 00 00 00"
    "02 00 00 00 61 62"
    "02 00 00 00"
    "03 00 00 00 78 79 7a";

// Strings are a 32-bit length followed by their bytes without a terminator, so an empty name or
// value is just four zero bytes. The type is a signed 32-bit number, and -1 becomes ff ff ff ff.
TEST(ParameterSetWriter, WritesCountThenNameTypeAndValue)
{
    struct Case {
        const char* label;
        Parameters parameters;
        const char* hex;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "00 00 00 00"},
        {"one", OneParameter, OneParameterHex},
        {"empty name and value, negative type",
         {{"", "", -1}, {"k", "v", 0}},
         "02 00 00 00"
         "00 00 00 00  ff ff ff ff  00 00 00 00"
         "01 00 00 00 6b  00 00 00 00  01 00 00 00 76"},
    };
    for (const Case& c : cases) {
        // Adds the case's label to a failure, since all the cases share one expectation line.
        SCOPED_TRACE(c.label);
        EXPECT_BYTES(Written([&](BinaryWriter& w) { WriteParameterSet(w, c.parameters); }), c.hex);
    }
}

TEST(RecordWriters, ProjectRecord)
{
    // Every byte of the id differs, so the expected 08 to 01 proves both its full 64-bit width and
    // its low-byte-first order.
    const ProjectRecord record{0x0102030405060708, OneParameter};
    EXPECT_BYTES(Written([&](BinaryWriter& w) { WriteProjectRecord(w, record); }),
                 std::string("08 07 06 05 04 03 02 01") + OneParameterHex);
}

TEST(RecordWriters, FileRecordWritesIdParametersAndName)
{
    // The id 42 is 0x2a and fills eight bytes; the name comes after the parameters, with its
    // length of 5 in front of "a.ogg".
    const std::string expected = std::string("2a 00 00 00 00 00 00 00") + OneParameterHex + "05 00 00 00 61 2e 6f 67 67";
    EXPECT_BYTES(Written([](BinaryWriter& w) { WriteFileRecord(w, {42, OneParameter, "a.ogg"}); }), expected);
}

TEST(RecordWriters, LevelRecord)
{
    // An id with all bits set must pass through unchanged. 1024.0f is 0x44800000 and 576.0f is
    // 0x44100000, which gives 00 00 80 44 and 00 00 10 44.
    const LevelRecord record{{0xffffffffffffffff, {}, "L1"}, 1024.0f, 576.0f};
    EXPECT_BYTES(Written([&](BinaryWriter& w) { WriteLevelRecord(w, record); }),
                 "ff ff ff ff ff ff ff ff"
                 "00 00 00 00"
                 "02 00 00 00 4c 31"
                 "00 00 80 44  00 00 10 44");
}

TEST(RecordWriters, LayerRecord)
{
    // The four flags are stored as 32-bit numbers exactly as given: the 2 and the 7 would come out
    // as 1 if the writer reduced them to true or false. The three vectors have different values in
    // x and y, so swapped parts or fields are noticed.
    LayerRecord record;
    record.id = 3;
    record.parameters = OneParameter;
    record.parallax = b2Vec2(0.5f, 0.25f);
    record.size = b2Vec2(1024.0f, 576.0f);
    record.viewSize = b2Vec2(320.0f, 240.0f);
    record.clipped = 0;
    record.disabled = 2;
    record.visible = 0;
    record.usesViewSize = 7;
    record.alpha = -2.0f;
    EXPECT_BYTES(Written([&](BinaryWriter& w) { WriteLayerRecord(w, record); }),
                 std::string("03 00 00 00 00 00 00 00") + OneParameterHex +
                     "00 00 00 3f  00 00 80 3e"
                     "00 00 80 44  00 00 10 44"
                     "00 00 a0 43  00 00 70 43"
                     "00 00 00 00  02 00 00 00  00 00 00 00  07 00 00 00"
                     "00 00 00 c0");
}

TEST(RecordWriters, SharedBehaviourData)
{
    // The id has its single set bit just above the lower 32 bits, so a writer that cut it to 32
    // bits would store zero and fail.
    const SharedBehaviourRecord record{0x100000000, {}, "Hay", "x"};
    EXPECT_BYTES(Written([&](BinaryWriter& w) { WriteSharedBehaviourData(w, record); }),
                 "00 00 00 00 01 00 00 00"
                 "00 00 00 00"
                 "03 00 00 00 48 61 79"
                 "01 00 00 00 78");
}

// Fills the record with values that differ from field to field, shared by the object and class
// record tests. A change here must be matched in SampleObjectHeadHex or SampleObjectHex.
SharedObjectRecord SampleObject()
{
    SharedObjectRecord record;
    record.id = 100;
    record.parameters = OneParameter;
    // Both halves of the class id are non-zero, giving 04 00 00 00 01 00 00 00, so a dropped or
    // swapped half is visible.
    record.classId = 0x0000000100000004;
    record.componentKind = 7;
    record.animationSet = "A";
    record.disabled = 1;
    record.visible = 0;
    // A negative depth checks the signed form: -20 is stored as ec ff ff ff.
    record.depth = -20;
    record.rectangle = b2AABB{b2Vec2(-10.0f, -1.0f), b2Vec2(10.0f, 3.0f)};
    record.angleDegrees = 90.0f;
    // One behaviour has an empty last string and the other does not, so the second record starts
    // at the right byte only if the empty string still writes its length.
    record.behaviours = {{5, {}, "B", ""}, {6, {}, "C", "d"}};
    return record;
}

// Everything of SampleObject() before its behaviour count.
const std::string SampleObjectHeadHex = std::string("64 00 00 00 00 00 00 00") + OneParameterHex +
                                        "04 00 00 00 01 00 00 00"  // class id
                                        "07 00 00 00 00 00 00 00"  // component kind
                                        "01 00 00 00 41"           // animation set
                                        "01 00 00 00  00 00 00 00  ec ff ff ff"
                                        "00 00 20 c1  00 00 80 bf  00 00 20 41  00 00 40 40"
                                        "00 00 b4 42";             // 90 degrees
// This must stay below SampleObjectHeadHex, because strings at namespace scope in one file are
// built in the order of their definitions. It adds the count of 2 and the two behaviour records.
const std::string SampleObjectHex = SampleObjectHeadHex +
                                    "02 00 00 00"
                                    "05 00 00 00 00 00 00 00  00 00 00 00  01 00 00 00 42  00 00 00 00"
                                    "06 00 00 00 00 00 00 00  00 00 00 00  01 00 00 00 43  01 00 00 00 64";

TEST(RecordWriters, SharedObjectDataWithBehaviours)
{
    EXPECT_BYTES(Written([](BinaryWriter& w) { WriteSharedObjectData(w, SampleObject()); }), SampleObjectHex);
}

// The same bytes are expected as for the shared object, so a class record has no prefix or suffix
// of its own.
TEST(RecordWriters, ClassRecordIsOneSharedObjectRecord)
{
    EXPECT_BYTES(Written([](BinaryWriter& w) { WriteClassRecord(w, SampleObject()); }), SampleObjectHex);
}

// Clearing the list must change nothing before the count, which is why the shared head is reused
// and just four zero bytes are added.
TEST(RecordWriters, SharedObjectDataWithoutBehavioursEndsWithZeroCount)
{
    SharedObjectRecord record = SampleObject();
    record.behaviours.clear();
    const std::string bytes = Written([&](BinaryWriter& w) { WriteSharedObjectData(w, record); });
    EXPECT_BYTES(bytes, SampleObjectHeadHex + "00 00 00 00");
}

}  // namespace
