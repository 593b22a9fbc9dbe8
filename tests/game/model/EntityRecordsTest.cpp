/*
 * Reads project, level, module, music and sample records from hand-built bytes and checks what
 * each constructor took from the stream. They all start with the same id and parameter block, so
 * the tests share that prefix and append what a record adds: nothing, a file name, or a file name
 * and a size. A marker int after the record shows where reading stopped. Further cases cut records
 * short at each length or damage the file name.
 */
#include "game/model/LevelEntity.h"
#include "game/model/ModuleEntity.h"
#include "game/model/MusicEntity.h"
#include "game/model/ProjectEntity.h"
#include "game/model/SampleEntity.h"

#include "support/HandBytes.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace HandBytes;

// id 0x0000000300000007 and the parameters {"startLevel" = "12"}.
const std::string IdAndParameters = Hex("07 00 00 00 03 00 00 00") + Int32(1) + String("startLevel") + Int32(0) + String("12");
// Placed right behind a record. Reading it back intact proves the constructor consumed its own
// bytes, no more and no fewer.
const std::string Sentinel = Int32(-559038737);

// These records never call their owner.
class EntityRecords : public ::testing::Test {
protected:
    App::Runtime* const m_owner = nullptr;
};

TEST_F(EntityRecords, ProjectReadsIdAndParametersOnly)
{
    auto reader = ReaderOver(IdAndParameters + Sentinel);
    const App::ProjectEntity project(m_owner, *reader);
    EXPECT_EQ(project.GetId().GetValue(), 0x0000000300000007u);
    // Parameter values are stored as text and converted on request: the same "12" is read as an id
    // here, as a string by the level test and as an int by the file record test.
    EXPECT_EQ(project.GetParameters().GetEntityId("startLevel").GetValue(), 12u);
    EXPECT_EQ(reader->ReadInt32(), -559038737);
}

TEST_F(EntityRecords, LevelSizeIsTwoLittleEndianFloats)
{
    // Low byte first, 00 00 80 44 is 0x44800000, the float 1024, and 00 00 10 44 is 0x44100000,
    // the float 576.
    auto reader = ReaderOver(IdAndParameters + String("Level 1.plevel") + Hex("00 00 80 44 00 00 10 44") + Sentinel);
    const App::LevelEntity level(m_owner, *reader);
    EXPECT_EQ(level.GetId().GetValue(), 0x0000000300000007u);
    EXPECT_EQ(level.GetParameters().GetString("startLevel", ""), "12");
    EXPECT_EQ(level.GetFileName(), "Level 1.plevel");
    EXPECT_EQ(level.GetSize().x, 1024.0f);
    EXPECT_EQ(level.GetSize().y, 576.0f);
    EXPECT_EQ(reader->ReadInt32(), -559038737);
}

// Module, music and sample records share one layout: id, parameters, file name.
template <typename T>
class FileRecords : public EntityRecords {
};

using FileRecordTypes = ::testing::Types<App::ModuleEntity, App::MusicEntity, App::SampleEntity>;
// Runs each FileRecords test once per listed type, so another record with this layout needs just
// an entry in the list.
TYPED_TEST_SUITE(FileRecords, FileRecordTypes);

TYPED_TEST(FileRecords, ReadIdParametersAndFileName)
{
    // A name is kept exactly as stored, whatever it holds.
    for (const std::string name : {"jump.wav", "", "../outside/../x.ogg", "/abs\\olute.flac"}) {
        SCOPED_TRACE(name);
        auto reader = ReaderOver(IdAndParameters + String(name) + Sentinel);
        // The base class depends on the template parameter, so m_owner is found only through
        // this->.
        const TypeParam record(this->m_owner, *reader);
        EXPECT_EQ(record.GetId().GetValue(), 0x0000000300000007u);
        EXPECT_EQ(record.GetParameters().GetInt("startLevel", 0), 12);
        EXPECT_EQ(record.GetFileName(), name);
        EXPECT_EQ(reader->ReadInt32(), -559038737);
    }
}

TYPED_TEST(FileRecords, ShortRecordThrows)
{
    const std::string full = IdAndParameters + String("jump.wav");
    // Tries each strict prefix, from no bytes to one byte short, so a cut inside any field must
    // throw.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        auto reader = ReaderOver(full.substr(0, length));
        EXPECT_THROW(TypeParam(this->m_owner, *reader), TorvUtil::UnexpectedEndOfFileException);
    }
}

TEST_F(EntityRecords, ShortLevelRecordThrows)
{
    // Ends with the size, so the prefixes also cover cuts inside the two floats.
    const std::string full = IdAndParameters + String("a") + Hex("00 00 80 44 00 00 10 44");
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        auto reader = ReaderOver(full.substr(0, length));
        EXPECT_THROW(App::LevelEntity(m_owner, *reader), TorvUtil::UnexpectedEndOfFileException);
    }
}

TEST_F(EntityRecords, OverlongFileNameThrowsInvalidData)
{
    // Four ff bytes stand where the file name starts. They must raise the invalid data error, not
    // the end of file error of a truncated record.
    auto reader = ReaderOver(IdAndParameters + Int32(-1));
    EXPECT_THROW(App::MusicEntity(m_owner, *reader), TorvUtil::InvalidDataException);
}

}  // namespace
