// The level file and instance record writers against bytes spelled out by hand.
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include "support/HandBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace DataWriter;
using HandBytes::Hex;
using HandBytes::ToHex;

// With nothing in its lists the file still keeps its whole frame: a 16-byte signature, the level
// record, a zero count, then two more signatures with zero words behind them and a last zero
// count. Numbers are stored low byte first, so 1.0f, which is 0x3f800000, appears as 00 00 80 3f.
TEST(LevelFileWriter, AnEmptyLevelIsSignatureRecordEmptySectionsAndZeroCounts)
{
    LevelFile file;
    file.level.id = 5;
    file.level.fileName = "a";
    file.level.width = 1.0f;
    file.level.height = 2.0f;
    BinaryWriter writer;
    WriteLevelFile(writer, file);
    EXPECT_EQ(ToHex(writer.GetBytes()),
              ToHex(Hex("b4 59 77 a9 a4 a9 ac 48 91 4c 49 c6 91 b3 01 6e"
                        "05 00 00 00 00 00 00 00  00 00 00 00  01 00 00 00 61  00 00 80 3f  00 00 00 40"
                        "00 00 00 00"
                        "d5 ee 91 8f 62 28 e1 47 bf c7 70 7a 08 8f 4e 80  00 00 00 00  00 00 00 00"
                        "ab 37 d2 ec b6 12 f2 40 be 43 d9 e2 9e 56 0a 24  00 00 00 00"
                        "00 00 00 00")));
}

// The test leaves visible unset yet expects 01 00 00 00 for it, so it also fixes that default. The
// empty parameters, animation set and behaviours each shrink to a zero count or length.
TEST(LevelFileWriter, AnInstanceIsItsObjectRecordThenItsLayer)
{
    InstanceRecord record;
    record.object.id = 7;
    record.object.classId = 8;
    record.object.componentKind = 1;
    record.object.depth = -1;
    // Eight different bytes make a wrong byte order or a lost half show up: the value is stored
    // with 08 first and 01 last.
    record.layerId = 0x0102030405060708;
    BinaryWriter writer;
    WriteInstanceRecord(writer, record);
    EXPECT_EQ(ToHex(writer.GetBytes()),
              ToHex(Hex("07 00 00 00 00 00 00 00  00 00 00 00"
                        "08 00 00 00 00 00 00 00  01 00 00 00 00 00 00 00  00 00 00 00"
                        "00 00 00 00  01 00 00 00  ff ff ff ff"
                        "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
                        "00 00 00 00"
                        "08 07 06 05 04 03 02 01")));
}

}  // namespace
