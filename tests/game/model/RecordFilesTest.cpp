// The record readers on data files that the project's writer makes.
#include "game/model/ClassEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/ModuleEntity.h"
#include "game/model/MusicEntity.h"
#include "game/model/ProjectEntity.h"
#include "game/model/SampleEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/model/SharedObjectData.h"
#include "game/runtime/Runtime.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ClassRecordWriter.h"
#include "tools/datawriter/GzipFile.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/FileRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"
#include "tools/datawriter/ParameterSetWriter.h"
#include "tools/datawriter/ProjectRecordWriter.h"
#include "tools/datawriter/SharedBehaviourDataWriter.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Takes the bytes of the project's own writers through a real compressed file before the game's
// readers see them, so a writer and a reader that disagree on the layout fail here.
class RecordFiles : public ::testing::Test {
protected:
    // Stores what the writer holds as a data file and opens it for reading.
    std::unique_ptr<TorvUtil::BinaryReader> WriteAndOpen(const DataWriter::BinaryWriter& writer)
    {
        // The name is fixed and shared by all tests of this fixture, so a second call within one
        // test would write to the path its first reader was opened on.
        const boost::filesystem::path path = boost::filesystem::path(std::getenv("HOME")) / "records.bin";
        DataWriter::WriteGzipFile(path, writer.GetBytes());
        return TorvUtil::OpenReader(path);
    }
};

TEST_F(RecordFiles, ParameterSetValuesSurviveTheFile)
{
    DataWriter::BinaryWriter writer;
    // Each entry is given as name, value, type, although the type comes before the value in the
    // stored record.
    DataWriter::WriteParameterSet(writer, {{"maxMoveSpeed", "120.5", 2},
                                           {"colour", "rgba(10,20,30,40)", 5},
                                           {"nextLevel", "18446744073709551615", 6},
                                           {"empty", "", 0},
                                           {"activate-priority", "-3", 1}});
    // The 7 sits directly behind the set; reading it back at the end shows that Read took exactly
    // the bytes the writer produced.
    writer.WriteInt32(7);
    auto reader = WriteAndOpen(writer);
    App::ParameterSet set;
    set.Read(*reader);
    // 120.5 has an exact binary form, so no tolerance is needed.
    EXPECT_EQ(set.GetFloat("maxMoveSpeed", 0.0f), 120.5f);
    EXPECT_EQ(set.GetColour("colour", {}), (App::ParameterSet::Colour{10, 20, 30, 40}));
    // This is 2^64 - 1, the largest id there is; passing through a signed or a floating-point type
    // on the way would show here.
    EXPECT_EQ(set.GetEntityId("nextLevel").GetValue(), 18446744073709551615u);
    EXPECT_EQ(set.GetString("empty", "x"), "");
    EXPECT_EQ(set.GetInt("activate-priority", 0), -3);
    EXPECT_EQ(reader->ReadInt32(), 7);
}

TEST_F(RecordFiles, ProjectEntityRecordsReadBackInSequence)
{
    // Six records go into one stream with nothing between them. The constructors below have to run
    // in the same order as these writes, because each begins where the one before stopped; a
    // record read too short or too long spoils all that follow.
    DataWriter::BinaryWriter writer;
    DataWriter::WriteProjectRecord(writer, {1, {{"startLevel", "10"}}});
    // The inner braces hold the same id, parameters and file name as a plain file record; a level
    // adds its width and height.
    DataWriter::WriteLevelRecord(writer, {{10, {{"prettyName", "The Nest"}, {"music", "20"}}, "Level 1.plevel"}, 1024.0f, 576.0f});
    // Module, music and sample share one layout, so one writer serves all three, and only the
    // order of the constructors decides which bytes become which entity.
    DataWriter::WriteFileRecord(writer, {11, {}, "module.bin"});
    DataWriter::WriteFileRecord(writer, {20, {}, "theme.ogg"});
    DataWriter::WriteFileRecord(writer, {30, {{"name", "bird_jump"}}, "jump.wav"});
    // The last string has no check of its own below. It still has to be consumed, or the 12345
    // behind it would not be found.
    DataWriter::WriteSharedBehaviourData(writer, {40, {{"activate-priority", "5"}}, "BirdBehaviour", "unused"});
    writer.WriteInt32(12345);
    auto reader = WriteAndOpen(writer);

    // The entities are built with a null first argument, so reading their records must not depend
    // on it. The class record further down is read with a real Runtime instead.
    const App::ProjectEntity project(nullptr, *reader);
    EXPECT_EQ(project.GetId().GetValue(), 1u);
    // The reference to the level is stored as the text "10" and becomes an id only in the getter;
    // it matches the id of the level record that follows.
    EXPECT_EQ(project.GetParameters().GetEntityId("startLevel").GetValue(), 10u);

    const App::LevelEntity level(nullptr, *reader);
    EXPECT_EQ(level.GetId().GetValue(), 10u);
    EXPECT_EQ(level.GetParameters().GetString("prettyName", ""), "The Nest");
    EXPECT_EQ(level.GetParameters().GetEntityId("music").GetValue(), 20u);
    EXPECT_EQ(level.GetFileName(), "Level 1.plevel");
    EXPECT_EQ(level.GetSize(), b2Vec2(1024.0f, 576.0f));

    const App::ModuleEntity module(nullptr, *reader);
    EXPECT_EQ(module.GetId().GetValue(), 11u);
    EXPECT_EQ(module.GetFileName(), "module.bin");

    const App::MusicEntity music(nullptr, *reader);
    EXPECT_EQ(music.GetId().GetValue(), 20u);
    EXPECT_EQ(music.GetFileName(), "theme.ogg");

    const App::SampleEntity sample(nullptr, *reader);
    EXPECT_EQ(sample.GetId().GetValue(), 30u);
    EXPECT_EQ(sample.GetParameters().GetString("name", ""), "bird_jump");
    EXPECT_EQ(sample.GetFileName(), "jump.wav");

    const App::SharedBehaviourData behaviour(nullptr, *reader);
    EXPECT_EQ(behaviour.GetId().GetValue(), 40u);
    EXPECT_EQ(behaviour.GetTypeName(), "BirdBehaviour");
    EXPECT_EQ(behaviour.GetParameters().GetInt("activate-priority", 0), 5);

    // The first read shows that the last record ended where it should, the second that nothing is
    // left in the file after the marker.
    EXPECT_EQ(reader->ReadInt32(), 12345);
    EXPECT_THROW(reader->ReadInt32(), TorvUtil::UnexpectedEndOfFileException);
}

TEST_F(RecordFiles, ClassRecordReadsBackWithItsBehaviours)
{
    // Nothing here sets a disabled state, so the false expected for it below comes from the
    // record's own default.
    DataWriter::SharedObjectRecord cls;
    cls.id = 700;
    cls.parameters = {{"physics", "Dynamic"}};
    // A class id of 0 stands for no class and has to read back as a null id, even though the
    // object's own id, 700, is valid.
    cls.classId = 0;
    cls.componentKind = 1;
    cls.animationSet = "Bird.panim";
    cls.visible = 1;
    cls.depth = 4;
    cls.rectangle = b2AABB{b2Vec2(-16.0f, -8.0f), b2Vec2(16.0f, 24.0f)};
    cls.angleDegrees = 180.0f;
    // The two behaviours differ in id, parameters and type name, so a swapped order or a mix-up
    // between them fails. The second also carries a non-empty last string, which has to be
    // consumed before the marker can be read.
    cls.behaviours = {{701, {{"activate-priority", "2"}}, "BirdBehaviour", ""},
                      {702, {{"rate", "30"}}, "ParticleDefSettings", "emitter"}};

    DataWriter::BinaryWriter writer;
    DataWriter::WriteClassRecord(writer, cls);
    writer.WriteInt32(4321);
    auto reader = WriteAndOpen(writer);

    // Declared before the class entity, so it is destroyed after it and the pointer handed over
    // stays valid for the entity's whole life.
    App::Runtime runtime(nullptr, nullptr);
    const App::ClassEntity classEntity(&runtime, *reader);
    const App::SharedObjectData& data = *classEntity.GetData();
    EXPECT_EQ(classEntity.GetId().GetValue(), 700u);
    EXPECT_EQ(classEntity.GetParameters().GetString("physics", ""), "Dynamic");
    EXPECT_TRUE(data.GetClassId().IsNull());
    EXPECT_TRUE(data.GetComponentType() == App::EntityId(1));
    EXPECT_EQ(data.GetAnimationSetName(), "Bird.panim");
    EXPECT_FALSE(data.IsDisabled());
    EXPECT_TRUE(data.IsVisible());
    EXPECT_EQ(data.GetDepth(), 4);
    EXPECT_EQ(data.GetRectangle().lowerBound, b2Vec2(-16.0f, -8.0f));
    EXPECT_EQ(data.GetRectangle().upperBound, b2Vec2(16.0f, 24.0f));
    // Repeats the conversion as one single-precision multiplication, so exact equality holds; a
    // double-precision pi could differ in the last bit.
    EXPECT_EQ(data.GetRotation(), 180.0f * 0.017453292f);
    // Has to stop the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(data.GetBehaviourData().size(), 2u);
    EXPECT_EQ(data.GetBehaviourData()[0]->GetTypeName(), "BirdBehaviour");
    EXPECT_EQ(data.GetBehaviourData()[0]->GetParameters().GetInt("activate-priority", 0), 2);
    EXPECT_EQ(data.GetBehaviourData()[1]->GetId().GetValue(), 702u);
    EXPECT_EQ(data.GetBehaviourData()[1]->GetTypeName(), "ParticleDefSettings");

    EXPECT_EQ(reader->ReadInt32(), 4321);
}

TEST_F(RecordFiles, LayerRecordReadsBack)
{
    // Parallax, size and view size all differ, so swapping any two of them fails. The view size is
    // filled in although its flag is off: it is stored and read back regardless of the flag.
    DataWriter::LayerRecord layer;
    layer.id = 800;
    layer.parameters = {{"name", "front"}};
    layer.parallax = b2Vec2(0.5f, 1.0f);
    layer.size = b2Vec2(2048.0f, 576.0f);
    layer.viewSize = b2Vec2(640.0f, 480.0f);
    layer.clipped = 1;
    layer.disabled = 0;
    layer.visible = 1;
    layer.usesViewSize = 0;
    // 0.75 is exact in binary, as are the sizes and the parallax, which allows plain equality
    // below.
    layer.alpha = 0.75f;

    DataWriter::BinaryWriter writer;
    DataWriter::WriteLayerRecord(writer, layer);
    writer.WriteInt32(4321);
    auto reader = WriteAndOpen(writer);

    App::LevelLayerEntity layerEntity(nullptr, *reader);
    EXPECT_EQ(layerEntity.GetId().GetValue(), 800u);
    EXPECT_EQ(layerEntity.GetParameters().GetString("name", ""), "front");
    EXPECT_EQ(layerEntity.GetParallax(), b2Vec2(0.5f, 1.0f));
    EXPECT_EQ(layerEntity.GetSize(), b2Vec2(2048.0f, 576.0f));
    EXPECT_EQ(layerEntity.GetViewSize(), b2Vec2(640.0f, 480.0f));
    EXPECT_TRUE(layerEntity.IsClipped());
    EXPECT_FALSE(layerEntity.IsDisabled());
    EXPECT_TRUE(layerEntity.IsVisible());
    EXPECT_FALSE(layerEntity.UsesViewSize());
    EXPECT_EQ(layerEntity.GetAlpha(), 0.75f);

    // As in the other tests, the marker fails if the layer's reader and writer disagree on the
    // record's length.
    EXPECT_EQ(reader->ReadInt32(), 4321);
}

}  // namespace
