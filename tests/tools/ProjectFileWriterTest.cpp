// The project file writer against bytes spelled out by hand.
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include "support/HandBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace DataWriter;
using HandBytes::Hex;
using HandBytes::ToHex;

// The 16 bytes that both expected files below start with; the project record follows them
// directly.
const char* const ProjectSignatureHex = "49 ed d5 f7 2b 4e 7b 45 ad 7d 51 00 dc 53 65 34";

// A list without entries still writes its 32-bit count, so a reader can walk the five lists
// without knowing which are empty.
TEST(ProjectFileWriter, EmptyProjectIsSignatureRecordAndFiveZeroCounts)
{
    ProjectFile file;
    file.project.id = 7;
    BinaryWriter writer;
    WriteProjectFile(writer, file);
    EXPECT_EQ(ToHex(writer.GetBytes()), ToHex(Hex(std::string(ProjectSignatureHex) +
                                                  "07 00 00 00 00 00 00 00  00 00 00 00"
                                                  "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00")));
}

// Three of the five lists get one entry with its own id and name, so a list written in the wrong
// place changes the bytes. The first and fourth lists stay empty and must show as zero counts
// between the others.
TEST(ProjectFileWriter, ListsFollowInFileOrderEachAfterItsCount)
{
    ProjectFile file;
    file.project.id = 1;
    // The inner braces fill the id, parameters and name that the level shares with the other
    // entries; width and height come after them in the bytes too.
    file.levels.push_back({{2, {}, "a"}, 1.0f, 2.0f});
    file.samples.push_back({3, {}, "s"});
    file.modules.push_back({4, {}, "m"});
    BinaryWriter writer;
    WriteProjectFile(writer, file);
    EXPECT_EQ(ToHex(writer.GetBytes()),
        ToHex(Hex(std::string(ProjectSignatureHex) +
                  "01 00 00 00 00 00 00 00  00 00 00 00"
                  "00 00 00 00"
                  "01 00 00 00  02 00 00 00 00 00 00 00  00 00 00 00  01 00 00 00 61  00 00 80 3f  00 00 00 40"
                  "01 00 00 00  03 00 00 00 00 00 00 00  00 00 00 00  01 00 00 00 73"
                  "00 00 00 00"
                  "01 00 00 00  04 00 00 00 00 00 00 00  00 00 00 00  01 00 00 00 6d")));
}

}  // namespace
