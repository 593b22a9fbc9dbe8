// The small source set built by the content tool and read back by the game
// itself: the real application and project runtime over the Media folder the
// tool wrote, so that what the game gets is what the sources say.
#include "tools/ContentTestSources.h"

#include "engine/audio/ISoundManager.h"
#include "engine/core/Application.h"
#include "game/model/Animation.h"
#include "game/model/ClassEntity.h"
#include "game/model/EntityId.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/ParameterSet.h"
#include "game/model/ProjectEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/model/SharedObjectData.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"
#include "support/PlayHarness.h"
#include "tools/content/MediaBuild.h"
#include "tools/content/StableId.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <string>

namespace {

using Content::StableId;

// The id in the type that the finders of the project take; IdText gives the same number as the
// text that parameters hold.
App::EntityId Id(const std::string& qualifiedName)
{
    return App::EntityId(StableId(qualifiedName));
}

std::string IdText(const std::string& qualifiedName)
{
    return std::to_string(StableId(qualifiedName));
}

class ContentReadBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The media must be written before Start, because the application reads them as it starts.
        // This runs before each test, so each has its own build and its own application.
        Content::BuildMedia(folder.GetContent(), harness.Path("Media"));
        harness.Start();
    }

    // The full name holds the level, so this finds instances of level one only.
    App::InstanceEntity* Instance(const std::string& name) const
    {
        return harness.GetInstance(StableId("level:one/instance:" + name));
    }

    // Gives the first behaviour only. The instance must exist in the level and have a behaviour,
    // as the pointer is followed without a check.
    const App::SharedBehaviourData& Behaviour(const std::string& instance) const
    {
        return *Instance(instance)->GetData()->GetBehaviourData().at(0);
    }

    // Declared before the harness, so it is made first and outlives it.
    ContentTest::SourceFolder folder;
    TestSupport::PlayHarness harness;
};

TEST_F(ContentReadBack, TheLevelRecordIsTheSameInTheProjectAndInTheLevelFile)
{
    // One record comes from the project's list and the other from the level that is running. Both
    // go through the same expectations, so a value written to only one of the two places fails.
    const App::LevelEntity* listed = harness.GetProject()->FindLevel(Id("level:one"));
    const App::LevelEntity* loaded = harness.GetLevel()->GetLevelEntity();
    ASSERT_NE(listed, nullptr);
    for (const App::LevelEntity* level : {listed, loaded}) {
        EXPECT_EQ(level->GetId().GetValue(), StableId("level:one"));
        EXPECT_EQ(level->GetFileName(), "one.plevel");
        EXPECT_EQ(level->GetSize().x, 320.0f);
        EXPECT_EQ(level->GetSize().y, 240.0f);
        EXPECT_EQ(level->GetParameters().GetString("prettyName", ""), "One");
        EXPECT_EQ(level->GetParameters().GetString("music", ""), IdText("music:tune"));
        // Level one names itself as the next level.
        EXPECT_EQ(level->GetParameters().GetString("nextLevel", ""), IdText("level:one"));
    }
    EXPECT_EQ(harness.GetProject()->GetProjectEntity()->GetParameters().GetEntityId("startLevel").GetValue(),
              StableId("level:one"));
}

TEST_F(ContentReadBack, APlacedInstanceCarriesItsClassDefaultsUnderItsOwnValues)
{
    const App::InstanceEntity* bird = Instance("bird");
    const App::ParameterSet& parameters = bird->GetParameters();
    EXPECT_EQ(parameters.GetString("physics", ""), "Box") << "from the class";
    EXPECT_EQ(parameters.GetInt("physicsRotationFixed", 0), 1) << "a flag reads as 1";
    EXPECT_EQ(parameters.GetFloat("physicsDensity", 0.0f), 0.5f) << "the instance's own value";
    EXPECT_EQ(parameters.GetEntityId("defaultAnimation").GetValue(), StableId("anims:spot/animation:still"));
    ASSERT_NE(bird->GetClass(), nullptr);
    EXPECT_EQ(bird->GetClass()->GetId().GetValue(), StableId("class:Bird"));
    // The class rectangle runs from -8 to 8 around the origin. Placed with its centre at 40, 40 it
    // runs from 40 - 8 = 32 to 40 + 8 = 48 on both axes.
    const b2AABB rectangle = bird->GetData()->GetRectangle();
    EXPECT_EQ(rectangle.lowerBound, b2Vec2(32.0f, 32.0f));
    EXPECT_EQ(rectangle.upperBound, b2Vec2(48.0f, 48.0f));
    EXPECT_EQ(bird->GetData()->GetAnimationSetName(), "spot.panim");

    const App::SharedBehaviourData& steering = Behaviour("bird");
    EXPECT_EQ(steering.GetTypeName(), "BirdBehaviour");
    // The id of a behaviour is made from the level, the instance and the type name, so renaming
    // any of them changes it.
    EXPECT_EQ(steering.GetId().GetValue(), StableId("level:one/instance:bird/behaviour:BirdBehaviour"));
    // The class says 100, as the test of the class records checks; 150 can only come from the
    // instance.
    EXPECT_EQ(steering.GetParameters().GetFloat("maxMoveSpeed", 0.0f), 150.0f) << "the instance's value wins";
    EXPECT_EQ(steering.GetParameters().GetString("walkAnimation", ""), IdText("anims:spot/animation:still"));

    const App::InstanceEntity* egg = Instance("egg");
    EXPECT_TRUE(egg->GetDisabled());
    EXPECT_FALSE(egg->IsVisible());
}

TEST_F(ContentReadBack, ParametersReadAsTheSourcesWroteThem)
{
    const App::ParameterSet& sign = Instance("sign")->GetParameters();
    EXPECT_EQ(sign.GetString("text", ""), "Hello");
    // Compared exactly, though 0.1 has no exact binary form: the text written by the tool must
    // read back as the very float that the literal gives.
    EXPECT_EQ(sign.GetFloat("anchorX", 0.0f), 0.1f);
    const TorvUtil::Colour<unsigned char> orange{255, 128, 0, 255};
    EXPECT_EQ(sign.GetColour("colour", {0, 0, 0, 0}), orange);
    // The fallback of -1 differs from the expected 0, so a speed that was lost on the way would
    // show.
    EXPECT_EQ(Behaviour("sign").GetParameters().GetFloat("speed", -1.0f), 0.0f);
    EXPECT_EQ(Behaviour("block").GetParameters().GetString("x", ""), "0,1,1,0");

    const App::ParameterSet& lay = Behaviour("nest").GetParameters();
    // Follows the id in the parameter to the class record itself, which proves that the reference
    // resolves and not just that the number was copied.
    const App::ClassEntity* egg = harness.GetProject()->FindClass(lay.GetEntityId("toClass"));
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->GetId().GetValue(), StableId("class:Egg"));
    EXPECT_EQ(harness.GetProject()->FindClass(lay.GetEntityId("fromClass"))->GetId().GetValue(),
              StableId("class:Bird"));
}

TEST_F(ContentReadBack, TheClassRecordsOfTheProjectHoldTheClassesDefaults)
{
    const App::ClassEntity* bird = harness.GetProject()->FindClass(Id("class:Bird"));
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->GetParameters().GetString("physics", ""), "Box");
    EXPECT_EQ(bird->GetParameters().GetString("name", ""), "Bird") << "the level probe names classes by it";
    // The fallback serves as the proof of absence: the density of 0.5 seen on the placed bird must
    // not leak back into the record of its class.
    EXPECT_EQ(bird->GetParameters().GetString("physicsDensity", "none"), "none") << "only instances change it";
    const App::SharedObjectData& record = *bird->GetData();
    EXPECT_EQ(record.GetRectangle().lowerBound, b2Vec2(-8.0f, -8.0f));
    EXPECT_EQ(record.GetRectangle().upperBound, b2Vec2(8.0f, 8.0f));
    // An assertion, since the next line indexes the first element and must not run on an empty
    // list.
    ASSERT_EQ(record.GetBehaviourData().size(), 1u);
    EXPECT_EQ(record.GetBehaviourData()[0]->GetParameters().GetFloat("maxMoveSpeed", 0.0f), 100.0f);
}

TEST_F(ContentReadBack, AnimationFramesShowTheirCellOfTheTexture)
{
    const App::Animation* still = Instance("bird")->GetDefaultAnimation();
    ASSERT_NE(still, nullptr);
    // The frame is a pair: the texture first, then eight floats, an x and a y for each of the four
    // corners.
    const float* corners = still->GetFrame(0.0f).second;
    // Left-bottom, right-bottom, left-top, right-top of the whole texture.
    const float expected[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(corners[i], expected[i]) << i;
    }
    EXPECT_NE(still->GetFrame(0.0f).first, 0u) << "the frame has its texture";
}

TEST_F(ContentReadBack, SamplesAndMusicAreWavesThatTheAudioLibraryOpens)
{
    EXPECT_TRUE(harness.GetApplication()->GetSoundManager()->IsLoaded("beep"));
    sf::InputSoundFile beep;
    ASSERT_TRUE(beep.openFromFile(harness.Path("Media/Samples/beep.wav").string()));
    EXPECT_EQ(beep.getChannelCount(), 1u);
    EXPECT_EQ(beep.getSampleRate(), 22050u);
    // One channel at 22050 samples a second for 0.1 s makes 2205 samples.
    EXPECT_EQ(beep.getSampleCount(), 2205u) << "0.1 s";
    sf::InputSoundFile tune;
    ASSERT_TRUE(tune.openFromFile(harness.Path("Media/Music/tune.wav").string()));
    // Four beats at 120 a minute last 4 * 60 / 120 = 2 s, and 44100 samples over 2 s are 22050 a
    // second.
    EXPECT_EQ(tune.getSampleCount(), 44100u) << "four beats at 120 a minute";
}

TEST_F(ContentReadBack, TheFontsAreCopiedBesideTheData)
{
    // The small set names no font among the sources written here, yet both faces must be in the
    // Media folder after a build.
    for (const char* face : {"Media/Font/VeraBd.ttf", "Media/Font/Vera.ttf"}) {
        EXPECT_TRUE(boost::filesystem::is_regular_file(harness.Path(face))) << face;
    }
}

}  // namespace
