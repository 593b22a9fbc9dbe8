// Loading a level: the level file read through the level's factories, the
// order in which its objects start, its lookups and caches, and damaged files.
#include "game/runtime/LevelRuntime.h"

#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "game/components/CameraComponent.h"
#include "game/components/SpriteComponent.h"
#include "game/model/AnimationInstance.h"
#include "game/model/AnimationSet.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/LevelStaticPhysics.h"
#include "game/runtime/LevelTimerManager.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"
#include "tools/datawriter/LevelFileWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include "support/FakeLevelHost.h"
#include "support/GlTestContext.h"
#include "support/HandBytes.h"
#include "support/RecordingBehaviour.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using App::EntityId;
using App::InstanceEntity;
using App::LevelRuntime;
using TestSupport::RecordingBehaviour;

constexpr std::uint64_t BirdClassId = 600;
// Two more class ids are derived from this one: SetUp gives HayClassId + 1 (602) to the egg, and
// the early-spawn test takes HayClassId + 2 (603). A further constant must keep clear of both.
constexpr std::uint64_t HayClassId = 601;
// Placed puts its instances on this layer, and FullLevel numbers its second layer one higher, 11.
constexpr std::uint64_t MainLayerId = 10;
// Also goes into the first bird's "defaultAnimation" parameter, there as the text "900".
constexpr std::uint64_t IdleAnimationId = 900;

// Sixteen bytes, spelled out here and not taken from the writer, so a level built by
// HandWrittenLevel checks the reader without relying on the writer being right. The signature test
// depends on the length: it flips bytes 0 to 15 and cuts the file at 15.
const char* const LevelSignatureHex = "b4 59 77 a9 a4 a9 ac 48 91 4c 49 c6 91 b3 01 6e";
const char* const BackdropSignatureHex = "d5 ee 91 8f 62 28 e1 47 bf c7 70 7a 08 8f 4e 80";
const char* const StaticPhysicsSignatureHex = "ab 37 d2 ec b6 12 f2 40 be 43 d9 e2 9e 56 0a 24";

// A behaviour as both level files and classes store it. The type name picks the factory registered
// with the host under that name; the plain name is what turns up in the log. Class behaviours pass
// 0 as id.
DataWriter::SharedBehaviourRecord Behaviour(std::uint64_t id, const std::string& name, int activatePriority = 0,
                                            const std::string& typeName = "Recording")
{
    // The priority travels as text among the parameters, so -2500 is stored as "-2500".
    return {id, {{"name", name}, {"activate-priority", std::to_string(activatePriority)}}, typeName, ""};
}

// An instance record with a 16 by 16 rectangle around the centre: (100, 50) gives (92, 42) to
// (108, 58), and once the instance is reset its position is the centre again. In these tests kind
// 1 brings a sprite component, kind 4 a camera component, and kind 0 no component at all.
DataWriter::InstanceRecord Placed(std::uint64_t id, std::uint64_t classId, std::uint64_t kind, b2Vec2 centre)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.classId = classId;
    record.object.componentKind = kind;
    record.object.rectangle = {centre - b2Vec2(8.0f, 8.0f), centre + b2Vec2(8.0f, 8.0f)};
    // The file has to hold a layer with this id as well; otherwise the instance loads but has no
    // layer.
    record.layerId = MainLayerId;
    return record;
}

// 2 x 2 pixels of four channels take 16 bytes, which is the length of the pixel vector; another
// size needs another length.
DataWriter::TextureRecord SmallTexture()
{
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {std::vector<unsigned char>(16, 200)});
}

// One animation with one frame is enough for the sharing and lookup tests. The same set is written
// whole to Bird.panim and, cut after 40 bytes, serves as the damaged one.
DataWriter::AnimationSetFile BirdAnimations()
{
    DataWriter::AnimationSetFile set;
    set.textures = {SmallTexture()};
    DataWriter::AnimationRecord idle;
    idle.id = IdleAnimationId;
    idle.name = "idle";
    idle.rate = 10;
    idle.frames = {{1, 0, DataWriter::RectangleTexCoords(0.0f, 0.0f, 1.0f, 1.0f)}};
    set.animations = {idle};
    return set;
}

// Everything a level file can hold: two layers, a backdrop with a texture and
// a tile set, solid and one-way chains, two cameras, sprites that share an
// animation set, and behaviours at several activation priorities.
DataWriter::LevelFile FullLevel()
{
    // Several tests expect exact numbers from this level: three layers once the default one is
    // added, one one-way edge, and four activations in a fixed order. Whatever is added here can
    // change them.
    DataWriter::LevelFile file;
    file.level = {{1, {{"prettyName", "The Nest"}}, "Nest.plevel"}, 1024.0f, 576.0f};
    DataWriter::LayerRecord main;
    main.id = MainLayerId;
    DataWriter::LayerRecord sky;
    sky.id = MainLayerId + 1;
    // The one thing that tells the sky from the main layer when the loaded layers are checked.
    sky.clipped = 1;
    file.layers = {main, sky};
    file.backdrop.textures = {SmallTexture()};
    file.backdrop.tileSets = {DataWriter::MakeTileSet(MainLayerId, 0, {{{{0, 0}, {32, 32}}, {{0, 0}, {1, 1}}}})};
    // The second chain has two vertices and so makes a single one-way edge. The solid chain's two
    // segments must not be counted with it.
    file.staticPhysics.chains = {{DataWriter::StaticPhysicsChain::kSolid, false, {{0, 0}, {512, 0}, {1024, 64}}},
                                 {DataWriter::StaticPhysicsChain::kOneWay, false, {{100, 200}, {300, 200}}}};

    DataWriter::InstanceRecord camera = Placed(20, 0, 4, {512.0f, 288.0f});
    DataWriter::InstanceRecord secondCamera = Placed(21, 0, 4, {0.0f, 0.0f});
    // The first instance of the bird class in the file, and so the one that a lookup by class has
    // to return.
    DataWriter::InstanceRecord bird = Placed(22, BirdClassId, 1, {100.0f, 50.0f});
    bird.object.animationSet = "Bird.panim";
    bird.object.parameters = {{"defaultAnimation", std::to_string(IdleAnimationId)}};
    // Listed against their priorities: the later activation stands first. Together with the second
    // bird's, the order by priority is -3500, -2500, 0, 5, while the file order is 5, -2500, 0,
    // -3500, so a level that activated in file order would be noticed.
    bird.object.behaviours = {Behaviour(30, "bird late", 5), Behaviour(31, "bird early", -2500)};
    DataWriter::InstanceRecord secondBird = Placed(23, BirdClassId, 1, {200.0f, 50.0f});
    secondBird.object.animationSet = "Bird.panim";
    secondBird.object.behaviours = {Behaviour(32, "second bird", 0), Behaviour(33, "before resets", -3500)};
    DataWriter::InstanceRecord hay = Placed(24, HayClassId, 1, {300.0f, 50.0f});
    // Hay names the bird's file on purpose: sharing has to go by file name, not by class.
    hay.object.animationSet = "Bird.panim";
    // The order matters: the first camera becomes the level's camera, and the first bird is the
    // one found by class.
    file.instances = {camera, secondCamera, bird, secondBird, hay};
    return file;
}

// A whole uncompressed level, field by field in file order. Counts are passed apart from the
// records they announce, so a test can make the two disagree: a count of zero with a record after
// it, or INT32_MAX with a single record.
std::string HandWrittenLevel(const std::string& layerCount, const std::string& layers,
                             const std::string& instanceCount, const std::string& instances)
{
    using namespace HandBytes;
    return Hex(LevelSignatureHex) +
           Int64(1) + Int32(0) + String("Nest.plevel") + Float(800.0f) + Float(600.0f) +  // level record
           layerCount + layers +
           Hex(BackdropSignatureHex) + Int32(0) + Int32(0) +                              // no textures, no tile sets
           Hex(StaticPhysicsSignatureHex) + Int32(0) +                                    // no chains
           instanceCount + instances;
}

// After the id comes a parameter count of zero; the rest are fixed values that no test looks at.
// Two tests depend on this record having the exact length the reader expects, because the backdrop
// signature follows straight after.
std::string HandWrittenLayer(std::int64_t id)
{
    using namespace HandBytes;
    return Int64(id) + Int32(0) + Float(1.0f) + Float(1.0f) + Float(0.0f) + Float(0.0f) + Float(0.0f) +
           Float(0.0f) + Int32(0) + Int32(0) + Int32(1) + Int32(0) + Float(1.0f);
}

// The rectangle runs from (-1, -1) to (3, 5), so the instance ends up at its centre, (1, 2). The
// Int32 just before the layer id is the behaviour count; it starts at byte 64, and the
// corrupt-data test cuts the record there. A field added or resized before it moves that offset.
std::string HandWrittenInstance(std::int64_t id, std::int64_t layerId)
{
    using namespace HandBytes;
    return Int64(id) + Int32(0) + Int64(0) + Int64(0) + String("") + Int32(0) + Int32(1) + Int32(0) +
           Float(-1.0f) + Float(-1.0f) + Float(3.0f) + Float(5.0f) + Float(0.0f) + Int32(0) + Int64(layerId);
}

// Gives the tests a host with a recording factory and three classes, and two ways to load: from
// bytes in memory or through a file on disk. A level keeps using the application and the host, so
// it must go before the fixture does; levels held in locals of the test body do.
class LevelRuntimeTest : public ::testing::Test {
protected:
    // Each test gets a resource folder of its own: the application's folder is
    // empty before initialisation, so data paths start at the working folder.
    void SetUp() override
    {
        // Comes before any load, since the level files here carry textures.
        TestSupport::ActivateGlTestContext();
        m_previousFolder = std::filesystem::current_path();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Named after the running test, so tests don't read each other's files. Nothing deletes
        // the folder afterwards; create_directories accepts one left by an earlier run.
        const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / ("level-" + name);
        std::filesystem::create_directories(folder / "Media" / "Anims");
        // From here on the relative "Media/..." paths of the writers and of the level's own
        // lookups lead to the same place.
        std::filesystem::current_path(folder);
        host.AddBehaviourFactory("Recording", TestSupport::MakeRecordingFactory(log));
        DataWriter::SharedObjectRecord birdClass;
        birdClass.id = BirdClassId;
        birdClass.componentKind = 1;
        // Applies to birds made by CreateInstance. Birds read from a level file bring the
        // behaviours of their own record, which is why "spawned bird" is missing from the log of a
        // plain load.
        birdClass.behaviours = {Behaviour(0, "spawned bird")};
        // Centred on (2, 2): the position of a spawned bird after its reset, as against (0, 0)
        // before it.
        birdClass.rectangle = {{0.0f, 0.0f}, {4.0f, 4.0f}};
        bird = host.AddClass(birdClass);
        DataWriter::SharedObjectRecord hayClass;
        hayClass.id = HayClassId;
        hay = host.AddClass(hayClass);
        // FullLevel places no egg, so a lookup for this class starts out empty.
        DataWriter::SharedObjectRecord eggClass;
        eggClass.id = HayClassId + 1;
        egg = host.AddClass(eggClass);
    }

    // The working folder belongs to the whole process, so without this the next tests would start
    // inside this test's folder.
    void TearDown() override { std::filesystem::current_path(m_previousFolder); }

    // Has to run before a level that names Bird.panim is loaded. The level looks for the set under
    // Media/Anims, so the path here must match.
    void WriteBirdAnimations() { DataWriter::WriteAnimationSetFile("Media/Anims/Bird.panim", BirdAnimations()); }

    // The reader is gone when this returns: the level has to take everything it needs while it is
    // being constructed. The bytes go in uncompressed, without the gzip step of LoadFile.
    std::unique_ptr<LevelRuntime> LoadBytes(const std::string& bytes)
    {
        const auto reader = HandBytes::ReaderOver(bytes);
        return std::make_unique<LevelRuntime>(&application, &host, *reader);
    }

    // The round trip through the writer and a compressed file. Activations run inside the
    // constructor, so their log is complete on return, even where a test drops the level at once.
    std::unique_ptr<LevelRuntime> LoadFile(const DataWriter::LevelFile& file)
    {
        DataWriter::WriteLevelFile("Media/level.plevel", file);
        const auto reader = TorvUtil::OpenReader("Media/level.plevel");
        return std::make_unique<LevelRuntime>(&application, &host, *reader);
    }

    TorvEngine::Application application;
    // Declared after the application because its initialiser takes that member's address.
    TestSupport::FakeLevelHost host{&application};
    std::vector<std::string> log;
    App::ClassEntity* bird = nullptr;
    App::ClassEntity* hay = nullptr;
    App::ClassEntity* egg = nullptr;

private:
    std::filesystem::path m_previousFolder;
};

TEST_F(LevelRuntimeTest, ReadsAHandWrittenLevelAndNothingAfterItsLastInstance)
{
    using namespace HandBytes;
    // The four bytes after the last instance belong to no record. The load must succeed with them
    // there, so the reader may not insist on the end of the data.
    const auto level = LoadBytes(HandWrittenLevel(Int32(1), HandWrittenLayer(10), Int32(1),
                                                  HandWrittenInstance(20, 10)) +
                                 Hex("de ad be ef"));
    EXPECT_TRUE(level->IsLoaded());
    ASSERT_NE(level->GetLevelEntity(), nullptr);
    EXPECT_EQ(level->GetLevelEntity()->GetFileName(), "Nest.plevel");
    EXPECT_EQ(level->GetLevelEntity()->GetSize(), b2Vec2(800.0f, 600.0f));
    EXPECT_EQ(level->FindLevel(EntityId(1)), level->GetLevelEntity());
    EXPECT_NE(level->GetPhysicsWorld(), nullptr);
    EXPECT_NE(level->GetTimerManager(), nullptr);
    ASSERT_NE(level->GetStaticPhysics(), nullptr);

    // One layer from the file, then the default layer, which the level adds itself at the end and
    // which has a null id.
    ASSERT_EQ(level->GetLayers().size(), 2u);
    EXPECT_EQ(level->GetLayers()[0], level->FindLevelLayer(EntityId(10)));
    EXPECT_EQ(level->GetLayers()[1], level->GetDefaultLayer());
    EXPECT_TRUE(level->GetDefaultLayer()->GetId().IsNull());

    InstanceEntity* instance = level->FindInstance(EntityId(20));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetLayer(), level->GetLayers()[0]);
    EXPECT_EQ(instance->GetPosition(), b2Vec2(1.0f, 2.0f));
    // The static physics' own instance has no class.
    EXPECT_EQ(level->FindInstanceOfClass(nullptr), level->GetStaticPhysics()->GetInstance());
    EXPECT_EQ(level->GetCamera(), nullptr);
}

TEST_F(LevelRuntimeTest, CountsOfZeroOrLessMeanNone)
{
    using namespace HandBytes;
    struct Case {
        const char* name;
        std::int32_t layerCount;
        std::int32_t instanceCount;
    };
    // INT32_MIN has no positive counterpart, so a check that negates the count or takes its
    // absolute value would go wrong on it while passing -1 and -7.
    const Case cases[] = {{"zero counts", 0, 0}, {"negative counts", -1, -7}, {"the most negative", INT32_MIN, INT32_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records after a count that reads as none are never read.
        const auto level = LoadBytes(HandWrittenLevel(Int32(c.layerCount), "", Int32(c.instanceCount), "") +
                                     HandWrittenInstance(20, 0));
        ASSERT_EQ(level->GetLayers().size(), 1u);
        EXPECT_EQ(level->GetLayers()[0], level->GetDefaultLayer());
        EXPECT_EQ(level->FindInstance(EntityId(20)), nullptr);
    }
}

TEST_F(LevelRuntimeTest, AnInstanceNamingALayerOfALevelWithoutLayersHasNone)
{
    using namespace HandBytes;
    // The instance asks for layer 10. A failed lookup gives no layer; it does not fall back to the
    // default one, which exists here too.
    const auto level = LoadBytes(HandWrittenLevel(Int32(0), "", Int32(1), HandWrittenInstance(20, 10)));
    ASSERT_NE(level->FindInstance(EntityId(20)), nullptr);
    EXPECT_EQ(level->FindInstance(EntityId(20))->GetLayer(), nullptr);
}

TEST_F(LevelRuntimeTest, AFileThatDiffersInAnySignatureByteIsNotALevel)
{
    const std::string good = HandWrittenLevel(HandBytes::Int32(0), "", HandBytes::Int32(0), "");
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE("byte " + std::to_string(i));
        std::string bytes = good;
        // Flipping the lowest bit changes the byte whatever its value is, and starting from a
        // fresh copy keeps the difference to exactly one byte.
        bytes[i] = static_cast<char>(bytes[i] ^ 0x01);
        try {
            LoadBytes(bytes);
            ADD_FAILURE() << "loaded";
        } catch (const TorvUtil::InvalidDataException& error) {
            EXPECT_STREQ(error.what(), "Supplied file is not a level for this platform.");
        }
    }
    // One byte short of a signature is reported as the data ending, not as a wrong signature.
    EXPECT_THROW(LoadBytes(good.substr(0, 15)), TorvUtil::UnexpectedEndOfFileException);
}

TEST_F(LevelRuntimeTest, AWriterMadeLevelBuildsEveryObject)
{
    WriteBirdAnimations();
    const auto level = LoadFile(FullLevel());
    EXPECT_EQ(level->GetLevelEntity()->GetParameters().GetString("prettyName", ""), "The Nest");
    ASSERT_EQ(level->GetLayers().size(), 3u);
    EXPECT_TRUE(level->GetLayers()[1]->IsClipped());
    EXPECT_EQ(level->GetStaticPhysics()->GetOneWayEdges().size(), 1u);

    // The first camera made is the level's; the second still exists.
    InstanceEntity* camera = level->FindInstance(EntityId(20));
    InstanceEntity* secondCamera = level->FindInstance(EntityId(21));
    ASSERT_NE(camera->GetCameraComponent(), nullptr);
    ASSERT_NE(secondCamera->GetCameraComponent(), nullptr);
    EXPECT_EQ(level->GetCamera(), camera->GetCameraComponent());

    // Three instances name one animation-set file: they share one set.
    InstanceEntity* firstBird = level->FindInstance(EntityId(22));
    InstanceEntity* secondBird = level->FindInstance(EntityId(23));
    InstanceEntity* hayBlock = level->FindInstance(EntityId(24));
    ASSERT_NE(firstBird->GetAnimationSet(), nullptr);
    EXPECT_EQ(secondBird->GetAnimationSet(), firstBird->GetAnimationSet());
    EXPECT_EQ(hayBlock->GetAnimationSet(), firstBird->GetAnimationSet());
    // Asking by name hands out the set that loading has already read, not a second copy.
    EXPECT_EQ(level->GetAnimationSet("Bird.panim"), firstBird->GetAnimationSet());
    App::Animation* idle = level->FindAnimation(EntityId(IdleAnimationId));
    ASSERT_NE(idle, nullptr);
    // Comes from the "defaultAnimation" parameter, which the first bird alone carries. The sprite
    // then plays an animation instance of its own that refers to the shared animation.
    EXPECT_EQ(firstBird->GetDefaultAnimation(), idle);
    ASSERT_NE(firstBird->GetSpriteComponent()->GetAnimation(), nullptr);
    EXPECT_EQ(firstBird->GetSpriteComponent()->GetAnimation()->GetAnimation(), idle);
}

TEST_F(LevelRuntimeTest, LoadingEndsWithResetsThenComponentsThenBehavioursByPriority)
{
    WriteBirdAnimations();
    const auto level = LoadFile(FullLevel());
    // Sorted across instances, not instance by instance: the second bird's two behaviours stand on
    // either side of the first bird's -2500.
    EXPECT_EQ(log, (std::vector<std::string>{"activate before resets", "activate bird early",
                                             "activate second bird", "activate bird late"}));
    // Looks a behaviour up by its own record's id and gives null when there is none or it is of
    // another type.
    auto behaviourOf = [&level](std::uint64_t id) {
        return dynamic_cast<RecordingBehaviour*>(level->Find<App::BehaviourComponent>(EntityId(id)));
    };
    ASSERT_NE(behaviourOf(33), nullptr);
    // Below -3000 a behaviour activates before any instance is reset; from
    // -3000 on every instance has its recorded pose.
    EXPECT_EQ(behaviourOf(33)->GetPositionAtActivation(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(behaviourOf(31)->GetPositionAtActivation(), b2Vec2(100.0f, 50.0f));
    EXPECT_EQ(behaviourOf(32)->GetPositionAtActivation(), b2Vec2(200.0f, 50.0f));
}

TEST_F(LevelRuntimeTest, ComponentsActivateBeforeABehaviourAtTheDefaultPriority)
{
    std::vector<bool> spriteActive;
    // The callback runs during the behaviour's activation, so it sees the sprite as it is at that
    // priority. The factory must be registered before LoadFile, which makes and activates the
    // behaviours.
    host.AddBehaviourFactory("Watcher", TestSupport::MakeRecordingFactory(log, [&spriteActive](RecordingBehaviour& b) {
        spriteActive.push_back(b.GetInstance()->GetSpriteComponent()->IsActive());
    }));
    DataWriter::LevelFile file;
    DataWriter::InstanceRecord watched = Placed(20, 0, 1, {0.0f, 0.0f});
    // Components activate at -2000. One step earlier, at -2001, the sprite is still inactive; at 0
    // it is active. Both behaviours watch the same sprite, which gives false, then true.
    watched.object.behaviours = {Behaviour(30, "early", -2001, "Watcher"), Behaviour(31, "default", 0, "Watcher")};
    file.layers.push_back({});
    file.layers[0].id = MainLayerId;
    file.instances = {watched};
    LoadFile(file);
    EXPECT_EQ(spriteActive, (std::vector<bool>{false, true}));
}

TEST_F(LevelRuntimeTest, TheFirstInstanceOfAClassInTheFileIsTheOneFound)
{
    WriteBirdAnimations();
    const auto level = LoadFile(FullLevel());
    InstanceEntity* firstBird = level->FindInstance(EntityId(22));
    EXPECT_EQ(level->FindInstanceOfClass(bird), firstBird);
    EXPECT_EQ(level->FindInstanceOfClass(hay), level->FindInstance(EntityId(24)));

    // A later bird does not displace the first; an egg is found once spawned.
    InstanceEntity* spawnedBird = level->CreateInstance(bird, level->GetDefaultLayer());
    ASSERT_NE(spawnedBird, nullptr);
    EXPECT_EQ(level->FindInstanceOfClass(bird), firstBird);
    // This lookup comes before the spawn on purpose: if the level remembered that it had found
    // nothing, the next one would still miss the new egg.
    EXPECT_EQ(level->FindInstanceOfClass(egg), nullptr);
    InstanceEntity* spawnedEgg = level->CreateInstance(egg, level->GetDefaultLayer());
    EXPECT_EQ(level->FindInstanceOfClass(egg), spawnedEgg);
    // A second egg is a different instance, and the first stays the one found by class.
    EXPECT_EQ(level->CreateInstance(egg, level->GetDefaultLayer()) == spawnedEgg, false);
    EXPECT_EQ(level->FindInstanceOfClass(egg), spawnedEgg);
}

TEST_F(LevelRuntimeTest, ASpawnFromInsideAnActivationActivatesItsComponentsAtOnce)
{
    InstanceEntity* spawned = nullptr;
    std::vector<bool> seen;
    // Captures the test's locals by reference, which holds because the callback runs inside
    // LoadFile below.
    host.AddBehaviourFactory("Spawner", TestSupport::MakeRecordingFactory(log, [&](RecordingBehaviour& b) {
        spawned = b.GetLevelRuntime()->CreateInstance(bird, b.GetInstance()->GetLayer());
        // Copies out what is to be checked. The level returned by LoadFile is dropped at once and
        // its instances go with it, so the pointer must not be followed after that call.
        seen = {spawned->GetSpriteComponent()->IsActive(), spawned->GetPosition() == b2Vec2(2.0f, 2.0f)};
    }));
    DataWriter::LevelFile file;
    file.layers.push_back({});
    file.layers[0].id = MainLayerId;
    DataWriter::InstanceRecord spawner = Placed(20, 0, 0, {0.0f, 0.0f});
    spawner.object.behaviours = {Behaviour(30, "spawner", 0, "Spawner")};
    file.instances = {spawner};
    LoadFile(file);
    // Inside the spawner's activation at 0, the new sprite activates (-2000)
    // and the new instance is reset (-3000) before the factory returns; the
    // new behaviour (0 too) waits until the spawner's activation is over.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    // A queued call runs inside the one in progress if it sorts before it. The spawned bird has
    // the same priority as the spawner, 0, so it has to wait its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"activate spawner", "activate spawned bird"}));
}

// A behaviour's activation, queued while it is made, runs as soon as the
// level owns the behaviour wherever it sorts before what is running: before
// the new instance is reset, which is queued only after its behaviours.
TEST_F(LevelRuntimeTest, ASpawnedBehaviourActivatesAsSoonAsTheLevelOwnsIt)
{
    // Activates at -2500: inside an activation at 0 that still sorts first.
    DataWriter::SharedObjectRecord earlyClass;
    earlyClass.id = HayClassId + 2;
    earlyClass.componentKind = 1;
    earlyClass.behaviours = {Behaviour(0, "early spawned", -2500)};
    earlyClass.rectangle = {{0.0f, 0.0f}, {4.0f, 4.0f}};
    App::ClassEntity* early = host.AddClass(earlyClass);
    std::vector<std::pair<std::string, b2Vec2>> positions;
    // Registered again under the name SetUp used, so behaviours made from now on also note their
    // position. The spawner has its own factory and leaves no entry in the list.
    host.AddBehaviourFactory("Recording", TestSupport::MakeRecordingFactory(log, [&](RecordingBehaviour& b) {
        positions.push_back({b.GetName(), b.GetInstance()->GetPosition()});
    }));
    host.AddBehaviourFactory("Spawner", TestSupport::MakeRecordingFactory(log, [&](RecordingBehaviour& b) {
        b.GetLevelRuntime()->CreateInstance(early, b.GetInstance()->GetLayer());
        // Marks the moment CreateInstance has returned. An activation logged before this mark ran
        // inside the call, one logged after it was put off.
        log.push_back("spawned");
    }));
    DataWriter::LevelFile file;
    file.layers.push_back({});
    file.layers[0].id = MainLayerId;
    DataWriter::InstanceRecord spawner = Placed(20, 0, 0, {0.0f, 0.0f});
    spawner.object.behaviours = {Behaviour(30, "spawner", 0, "Spawner")};
    file.instances = {spawner};
    const auto level = LoadFile(file);
    // After loading, from outside any deferred call.
    InstanceEntity* spawnedBird = level->CreateInstance(bird, level->GetDefaultLayer());
    log.push_back("spawned");

    EXPECT_EQ(log, (std::vector<std::string>{"activate spawner", "activate early spawned", "spawned",
                                             "activate spawned bird", "spawned"}));
    // Both at the origin when they activated: their instances were not reset
    // yet. Each class rectangle centres its instances on (2, 2).
    using Seen = std::vector<std::pair<std::string, b2Vec2>>;
    EXPECT_EQ(positions, (Seen{{"early spawned", {0.0f, 0.0f}}, {"spawned bird", {0.0f, 0.0f}}}));
    // The reset has run by the time the caller gets the instance; it only came after the
    // behaviour's activation.
    EXPECT_EQ(spawnedBird->GetPosition(), b2Vec2(2.0f, 2.0f));
}

TEST_F(LevelRuntimeTest, ABehaviourWithoutFactoryIsReportedAndTheLevelLoadsWithoutIt)
{
    // Two ways to get no behaviour: a factory that returns null, and a type name with no factory
    // at all. Both must end in the same warning.
    host.AddBehaviourFactory("Refusing", TestSupport::MakeNullFactory());
    DataWriter::LevelFile file;
    DataWriter::InstanceRecord record = Placed(20, 0, 0, {0.0f, 0.0f});
    // The good behaviour stands between the two bad ones, so a load that gave up at the first
    // failure would lose it.
    record.object.behaviours = {Behaviour(30, "unknown", 0, "ParticleDefSettings"), Behaviour(31, "kept"),
                                Behaviour(32, "refused", 0, "Refusing")};
    file.instances = {record};
    ::testing::internal::CaptureStdout();
    const auto level = LoadFile(file);
    // Compared as a whole, so anything else printed during the load fails the test as well. The
    // warnings name the type, not the behaviour.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Warning: Failed to create behaviour 'ParticleDefSettings'\n"
              "Warning: Failed to create behaviour 'Refusing'\n");
    // The one component is the kept behaviour: kind 0 adds none, and the failed ones leave no
    // empty entries.
    EXPECT_EQ(level->FindInstance(EntityId(20))->GetComponents().size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"activate kept"}));
    // Behaviours are found under their own record's id.
    EXPECT_NE(level->Find<App::BehaviourComponent>(EntityId(31)), nullptr);
    EXPECT_EQ(level->Find<App::BehaviourComponent>(EntityId(30)), nullptr);
}

TEST_F(LevelRuntimeTest, AnimationSetsAreReadOncePerLevelAndNamedWhenDamaged)
{
    WriteBirdAnimations();
    DataWriter::LevelFile file;
    const auto level = LoadFile(file);
    EXPECT_EQ(level->GetAnimationSet(""), nullptr);
    App::AnimationSet* set = level->GetAnimationSet("Bird.panim");
    ASSERT_NE(set, nullptr);
    // With the file gone, the next request can succeed only from the level's cache.
    std::filesystem::remove("Media/Anims/Bird.panim");
    EXPECT_EQ(level->GetAnimationSet("Bird.panim"), set);

    DataWriter::BinaryWriter writer;
    DataWriter::WriteAnimationSet(writer, BirdAnimations());
    // Cut before compressing: the gzip file itself is intact and the set's records end early, so
    // the error comes from parsing, and still has to name the file.
    DataWriter::WriteGzipFile("Media/Anims/Short.panim", writer.GetBytes().substr(0, 40));
    try {
        level->GetAnimationSet("Short.panim");
        ADD_FAILURE() << "read a short set";
    } catch (const TorvUtil::InvalidDataException& error) {
        EXPECT_NE(std::string(error.what()).find("Media/Anims/Short.panim"), std::string::npos) << error.what();
    }
    try {
        level->GetAnimationSet("Missing.panim");
        ADD_FAILURE() << "read a missing set";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Missing.panim"), std::string::npos) << error.what();
    }
}

TEST_F(LevelRuntimeTest, AnimationInstancesNeedAnAnimation)
{
    WriteBirdAnimations();
    const auto level = LoadFile({});
    EXPECT_EQ(level->CreateAnimationInstance(nullptr), nullptr);
    App::AnimationSet* set = level->GetAnimationSet("Bird.panim");
    App::AnimationInstance* playing = level->CreateAnimationInstance(set->FindAnimation(EntityId(IdleAnimationId)));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->GetAnimation()->GetId().GetValue(), IdleAnimationId);
}

TEST_F(LevelRuntimeTest, TheRandomEngineIsSeededFromTheCalendarTime)
{
    const std::time_t before = std::time(nullptr);
    const auto level = LoadFile({});
    const std::time_t after = std::time(nullptr);
    // The first number drawn has to be compared, so nothing may draw from the engine before this
    // line.
    const std::uint32_t first = level->GetRandom()();
    bool matched = false;
    // The clock may tick during the load, so each second from before to after is tried as a seed.
    // Equal seeds give equal first numbers.
    for (std::time_t t = before; t <= after; ++t) {
        matched = matched || std::mt19937(static_cast<std::uint32_t>(t))() == first;
    }
    EXPECT_TRUE(matched);
}

TEST_F(LevelRuntimeTest, CallsStillQueuedWhenTheLevelGoesAreDroppedUnrun)
{
    int runs = 0;
    {
        // Made without a reader, so no level has been loaded. RunDeferredCalls then leaves the
        // call in the queue, and the inner scope destroys the level with the call still waiting.
        LevelRuntime level(&application, &host);
        level.AddDeferredCall([&runs] { ++runs; }, 0);
        level.RunDeferredCalls();
    }
    EXPECT_EQ(runs, 0);
}

TEST_F(LevelRuntimeTest, ALevelNeedsAHost)
{
    EXPECT_THROW(LevelRuntime(&application, nullptr), TorvUtil::ArgumentNullException);
}

// Any failure of the data must be one of the program's own exceptions.
void ExpectOwnFailure(const std::function<void()>& load, const std::string& what)
{
    // Data and not-supported exceptions are the accepted outcomes. A successful load fails the
    // test, and so does another standard exception such as std::bad_alloc or std::length_error,
    // reported with its type and with the input that caused it.
    try {
        load();
        ADD_FAILURE() << what << " loaded";
    } catch (const TorvUtil::DataException&) {
    } catch (const TorvUtil::NotSupportedException&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << what << " threw " << typeid(error).name() << ": " << error.what();
    }
}

TEST_F(LevelRuntimeTest, EveryTruncatedLevelFailsWithTheProgramsOwnException)
{
    // Without this file, a prefix long enough to reach the first bird would fail for want of the
    // set, and the test would pass without checking the truncation.
    WriteBirdAnimations();
    DataWriter::BinaryWriter writer;
    DataWriter::WriteLevelFile(writer, FullLevel());
    const std::string bytes = writer.GetBytes();
    // Goes from the empty file up to one byte short of the whole: even the last byte is part of a
    // record the level reads.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ExpectOwnFailure([&] { LoadBytes(bytes.substr(0, length)); }, "a prefix of " + std::to_string(length));
    }
    // The gzip trailer (checksum and size, 8 bytes) follows the last record,
    // which is as far as the level reads: without it the level still loads.
    const std::string compressed = DataWriter::GzipCompress(bytes);
    // The longest prefix tried lacks the trailer and one byte more: with 1000 compressed bytes,
    // lengths run from 0 to 991. Adding 8 on the left avoids an unsigned subtraction.
    for (std::size_t length = 0; length + 8 < compressed.size(); ++length) {
        ExpectOwnFailure(
            [&] {
                const std::string path = "Media/short.plevel";
                std::FILE* out = std::fopen(path.c_str(), "wb");
                std::fwrite(compressed.data(), 1, length, out);
                // Closed before the reader opens the file, so that the buffered bytes are on disk.
                // Each round's "wb" empties the file first.
                std::fclose(out);
                const auto reader = TorvUtil::OpenReader(path);
                LevelRuntime level(&application, &host, *reader);
            },
            "a compressed prefix of " + std::to_string(length));
    }
}

TEST_F(LevelRuntimeTest, CorruptLevelsFailWithTheProgramsOwnException)
{
    using namespace HandBytes;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A reader that set aside room for this many records before reading them could run out of
    // memory, and that is not one of the program's own exceptions.
    const std::string huge = Int32(INT32_MAX);
    // Each case is valid up to the damaged field. For the behaviour count, the first 64 bytes of
    // the instance are kept and the huge number takes the count's place. The long string claims
    // 1000000 bytes where the data ends. In the last case a layer count of zero is followed by the
    // static-physics signature where the backdrop's is due.
    const Case cases[] = {
        {"a huge layer count", HandWrittenLevel(huge, HandWrittenLayer(10), Int32(0), "")},
        {"a huge instance count", HandWrittenLevel(Int32(0), "", huge, HandWrittenInstance(20, 0))},
        {"a huge behaviour count", HandWrittenLevel(Int32(0), "", Int32(1),
                                                    HandWrittenInstance(20, 0).substr(0, 64) + huge)},
        {"a huge parameter count", HandWrittenLevel(Int32(0), "", Int32(1), Int64(20) + huge)},
        {"a string longer than the data", HandWrittenLevel(Int32(0), "", Int32(1),
                                                           Int64(20) + Int32(0) + Int64(0) + Int64(0) + Int32(1000000))},
        {"a damaged backdrop signature", Hex(LevelSignatureHex) + Int64(1) + Int32(0) + String("x") + Float(1.0f) +
                                             Float(1.0f) + Int32(0) + Hex(StaticPhysicsSignatureHex)},
    };
    for (const Case& c : cases) {
        ExpectOwnFailure([&] { LoadBytes(c.bytes); }, c.name);
    }
    // The same bytes would load through LoadBytes; what is wrong here is that the file was not
    // compressed. Opening happens inside the checked call, so the failure may come from there or
    // from the first read.
    const std::string path = "Media/plain.plevel";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const std::string plain = HandWrittenLevel(Int32(0), "", Int32(0), "");
    std::fwrite(plain.data(), 1, plain.size(), out);
    std::fclose(out);
    ExpectOwnFailure(
        [&] {
            const auto reader = TorvUtil::OpenReader(path);
            LevelRuntime level(&application, &host, *reader);
        },
        "a file that is not gzip");
}

}  // namespace
