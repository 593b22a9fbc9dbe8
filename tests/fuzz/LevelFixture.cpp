/*
 * Builds the sample records that the level harnesses work with, and the surroundings in which a
 * level can be read and run. UseGlAndLevelMedia prepares the process once: it moves into a working
 * folder and writes the media files that the sample level names by relative path, so it has to run
 * before such a level is read. A LevelFixture then registers the sample classes with its own host,
 * and ReadLevel builds a level from a reader, that host and the single application of the process.
 * RunFirstFrames drives the result. The records refer to each other by id and file name, mostly
 * through the constants of the header, so a change to one usually needs its partners changed too.
 */
#include "LevelFixture.h"

#include "FuzzHarness.h"

#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/TimeStep.h"
#include "game/runtime/LevelRuntime.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/TextureGroupWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <boost/filesystem/operations.hpp>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace Fuzz {

namespace {

// The application is constructed on the first call rather than during static initialisation, and
// every later call returns the same object, so all hosts and levels of the process share it.
TorvEngine::Application& TheApplication()
{
    static TorvEngine::Application application;
    return application;
}

DataWriter::TextureRecord SmallTexture()
{
    // Two by two pixels with four one-byte channels need 2 * 2 * 4 = 16 bytes; the vector's length
    // has to follow any change of size or format.
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {std::vector<unsigned char>(16, 200)});
}

// Fills in the fields that all instances share; callers then set the rest on the returned record.
// The rectangle is 16 by 16 around the centre, so a centre of (150, 9) gives (142, 1) to (158,
// 17). The layer is the main one unless the caller replaces it.
DataWriter::InstanceRecord Placed(std::uint64_t id, std::uint64_t classId, std::uint64_t kind, b2Vec2 centre)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.classId = classId;
    record.object.componentKind = kind;
    record.object.rectangle = {centre - b2Vec2(8.0f, 8.0f), centre + b2Vec2(8.0f, 8.0f)};
    record.layerId = kMainLayerId;
    return record;
}

// The level data paths start at the working folder: the application's
// resource folder is empty before initialisation.
void MakeWorkingFolder()
{
    std::string folder;
    if (const char* work = std::getenv("TORV_FUZZ_WORK")) {
        folder = work;
    } else {
        // mkdtemp replaces the six X characters in place, so it needs this writable string, which
        // afterwards holds the name of the folder it created.
        std::string pattern = (boost::filesystem::temp_directory_path() / "nestwarden-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            // Without a folder the process ends here, before anything is written to the folder it
            // was started in.
            std::abort();
        }
        folder = pattern;
    }
    // Accepts a folder that already exists, so TORV_FUZZ_WORK may name one from an earlier run.
    // The working folder changes only afterwards, so a relative name is resolved against the
    // starting folder in both calls.
    boost::filesystem::create_directories(folder);
    boost::filesystem::current_path(folder);
}

// The paths are relative, so the files land in whatever folder is current. The names come from the
// same constants that the sample records use, which is how a level finds the animation set.
void WriteLevelMedia()
{
    boost::filesystem::create_directories("Media/Anims");
    boost::filesystem::create_directories("Media/Texture Groups");
    DataWriter::WriteAnimationSetFile(std::string("Media/Anims/") + kAnimationSetName, SampleAnimationSet());
    DataWriter::WriteTextureGroupFile(std::string("Media/Texture Groups/") + kTextureGroupFile,
                                      {SmallTexture(), SmallTexture()});
}

} // namespace

// The folder has to be current before the media are written; the other way round, the Media folder
// would be created where the process was started. FuzzMain calls a harness's set-up once, so all
// inputs share these files.
void UseGlAndLevelMedia()
{
    UseGl();
    MakeWorkingFolder();
    WriteLevelMedia();
}

// Starts the level, updates it three times with the same step of a sixtieth of a second, and stops
// it, which bounds the work per input. An exception from OnStart or Update goes straight to the
// caller, without OnStop.
void RunFirstFrames(App::LevelRuntime& level)
{
    const TorvUtil::TimeStep step(1.0f / 60.0f, 1, 1.0f / 60.0f);
    level.OnStart();
    for (int frame = 0; frame < 3; ++frame) {
        level.Update(step);
    }
    level.OnStop();
}

DataWriter::AnimationSetFile SampleAnimationSet()
{
    DataWriter::AnimationSetFile set;
    set.textures = {SmallTexture()};
    DataWriter::AnimationRecord idle;
    idle.id = kIdleAnimationId;
    idle.name = "idle";
    idle.rate = 10;
    // The first frame shows the whole texture, the second only a quarter of it, so the frames
    // differ although the set has a single texture.
    idle.frames = {{1, 0, DataWriter::RectangleTexCoords(0.0f, 0.0f, 1.0f, 1.0f)},
                   {2, -1, DataWriter::RectangleTexCoords(0.0f, 0.0f, 0.5f, 0.5f)}};
    DataWriter::AnimationRecord still;
    // This is 901, the id that the sample bird's flyAnimation names. The record sets neither rate
    // nor frames, so those keep the defaults of AnimationRecord.
    still.id = kIdleAnimationId + 1;
    still.name = "still";
    set.animations = {idle, still};
    return set;
}

// The order of the returned list matters: SampleLevel picks the egg by its index, 2. Each call
// builds a new list, so callers may change what they get.
std::vector<DataWriter::SharedObjectRecord> SampleClasses()
{
    DataWriter::SharedObjectRecord bird;
    bird.id = kBirdClassId;
    bird.componentKind = 1;
    bird.rectangle = {{0.0f, 0.0f}, {4.0f, 4.0f}};
    // Only the id is set. The hay and the stone in the sample level both name this class and bring
    // their own body and behaviour.
    DataWriter::SharedObjectRecord hay;
    hay.id = kHayClassId;
    DataWriter::SharedObjectRecord egg;
    egg.id = kEggClassId;
    egg.componentKind = 1;
    egg.animationSet = kAnimationSetName;
    egg.rectangle = {{-7.0f, -8.0f}, {7.0f, 8.0f}};
    // Parameter values are stored as text, numbers included, which is why ids go through
    // std::to_string.
    egg.parameters = {{"defaultAnimation", std::to_string(kIdleAnimationId), 0},
                      {"physics", "Circle", 0},
                      {"physicsType", "Dynamic", 0},
                      {"physicsRadius", "0.9", 0},
                      {"physicsDensity", "2.0", 0},
                      {"physicsFriction", "0.8", 0},
                      {"physicsBullet", "1", 0}};
    // The deathEffect value is the id of the sparkle class below, so that class has to stay in the
    // returned list.
    egg.behaviours = {{40,
                       {{"maxMoveSpeed", "100", 0},
                        {"moveAcceleration", "240", 0},
                        {"stopAcceleration", "120", 0},
                        {"fatalFallHeight", "44", 0},
                        {"deathEffect", std::to_string(kSparkleClassId), 4}},
                       "EggBehaviour",
                       ""}};
    // Named by id from two places: the egg's deathEffect and the effect of the nest in
    // SampleLevel.
    DataWriter::SharedObjectRecord sparkle;
    sparkle.id = kSparkleClassId;
    sparkle.componentKind = 5;
    sparkle.animationSet = kAnimationSetName;
    sparkle.rectangle = {{-4.0f, -4.0f}, {4.0f, 4.0f}};
    sparkle.parameters = {{"emitting", "0", 0}, {"maxParticles", "40", 0}, {"explosionSize", "12", 0}};
    sparkle.behaviours = {{41,
                           {{"animation", std::to_string(kIdleAnimationId), 0},
                            {"lifetimeMean", "0.5", 0},
                            {"velocityMean", "60", 0},
                            {"gravityY", "-200", 0}},
                           "ParticleDefSettings",
                           ""}};
    return {bird, hay, egg, sparkle};
}

// FuzzMain writes seeds without running the harness's set-up, so records meant for seeds have to
// be built without a GL context or the working folder. This function only fills records in memory,
// and the GL names in SmallTexture are plain constants.
DataWriter::LevelFile SampleLevel()
{
    DataWriter::LevelFile file;
    file.level.id = 1;
    // The nextLevel value is this level's own id, so the level names itself as its successor.
    file.level.parameters = {{"prettyName", "The Nest", 0}, {"nextLevel", "1", 4}};
    file.level.fileName = "Nest.plevel";
    file.level.width = 1024.0f;
    file.level.height = 576.0f;
    DataWriter::LayerRecord main;
    main.id = kMainLayerId;
    DataWriter::LayerRecord sky;
    sky.id = kSkyLayerId;
    sky.clipped = 1;
    sky.parallax = {0.5f, 0.5f};
    file.layers = {main, sky};
    file.backdrop.textures = {SmallTexture()};
    file.backdrop.tileSets = {DataWriter::MakeTileSet(kMainLayerId, 0, {{{{0, 0}, {32, 32}}, {{0, 0}, {1, 1}}}})};
    // The first chain is the floor: level at y = 0 up to x = 512, then rising to 64 at the right
    // edge of the level. The second is a triangle written with four points, the last repeating the
    // first. The one-way chains are a level platform at y = 200 and a slope that gets steeper
    // after x = 420.
    file.staticPhysics.chains = {
        {DataWriter::StaticPhysicsChain::kSolid, false, {{0, 0}, {512, 0}, {1024, 64}}},
        {DataWriter::StaticPhysicsChain::kSolid, true, {{600, 300}, {700, 300}, {650, 400}, {600, 300}}},
        {DataWriter::StaticPhysicsChain::kOneWay, false, {{100, 200}, {300, 200}}},
        {DataWriter::StaticPhysicsChain::kOneWay, false, {{320, 120}, {420, 160}, {480, 220}}},
    };
    // The bird starts in the nest, on the floor, which lays the egg at once.
    DataWriter::InstanceRecord bird = Placed(22, kBirdClassId, 1, {150.0f, 9.0f});
    // The bird covers (142, 1) to (158, 17) and the nest (142, 0) to (158, 16), so they overlap
    // from the first frame. Moving either one apart from the other would lose the change into the
    // egg.
    bird.object.animationSet = kAnimationSetName;
    bird.object.parameters = {{"defaultAnimation", std::to_string(kIdleAnimationId), 0},
                              {"physics", "Box", 0},
                              {"physicsType", "Dynamic", 0},
                              {"physicsRotationFixed", "1", 0},
                              {"physicsWidth", "0.6", 0},
                              {"physicsDensity", "1.0", 0}};
    // Behaviour ids are distinct within the level: 30 to 37 here, and 40 for the egg, which takes
    // its behaviour from its class.
    bird.object.behaviours = {{30,
                               {{"activate-priority", "5", 0},
                                {"idleAnimation", std::to_string(kIdleAnimationId), 4},
                                {"walkAnimation", std::to_string(kIdleAnimationId), 4},
                                {"flyAnimation", std::to_string(kIdleAnimationId + 1), 4},
                                {"maxMoveSpeed", "110", 0},
                                {"moveAcceleration", "700", 0},
                                {"stopAcceleration", "1000", 0},
                                {"jumpPower", "10000", 0},
                                {"jumpSustainPower", "500", 0},
                                {"jumpSustainPowerDecayTime", "0.8", 0}},
                               "BirdBehaviour",
                               ""}};
    // Class id 0 matches none of the sample classes; instances created with it carry all their
    // settings themselves.
    DataWriter::InstanceRecord nest = Placed(27, 0, 1, {150.0f, 8.0f});
    nest.object.parameters = {{"physics", "Box", 0},
                              {"physicsType", "Static", 0},
                              {"physicsDetector", "1", 0},
                              {"physicsHeight", "0.5", 0},
                              {"physicsOffsetY", "0.25", 0}};
    // The nest turns the bird's class into the egg's, and the goal below turns the egg's back into
    // the bird's, so the two changes form a round trip.
    nest.object.behaviours = {{32,
                               {{"fromClass", std::to_string(kBirdClassId), 4},
                                {"toClass", std::to_string(kEggClassId), 4},
                                {"effect", std::to_string(kSparkleClassId), 4}},
                               "TransformPlayerBehaviour",
                               ""}};
    // Hidden and switched off until the nest lays it.
    DataWriter::InstanceRecord egg = Placed(33, kEggClassId, 1, {400.0f, 300.0f});
    egg.object.animationSet = kAnimationSetName;
    egg.object.disabled = 1;
    egg.object.visible = 0;
    // Index 2 is the egg in SampleClasses. The members are copied before the temporary list is
    // destroyed at the end of the statement, so the instance has the same body and behaviour as
    // its class. The rectangle is not taken over: the instance keeps the 16 by 16 of Placed, while
    // the class has 14 by 16.
    egg.object.parameters = SampleClasses()[2].parameters;
    egg.object.behaviours = SampleClasses()[2].behaviours;
    // The goal covers x from 182 to 198, clear of the nest and the bird, which end at 158, so the
    // bird does not start in both at once.
    DataWriter::InstanceRecord goal = Placed(28, 0, 1, {190.0f, 8.0f});
    goal.object.parameters = {{"physics", "Box", 0}, {"physicsDetector", "1", 0}, {"physicsWidth", "0.5", 0}};
    goal.object.behaviours = {{33,
                               {{"fromClass", std::to_string(kEggClassId), 4},
                                {"toClass", std::to_string(kBirdClassId), 4},
                                {"endLevel", "1", 0},
                                {"magic", "24", 4}},
                               "TransformPlayerBehaviour",
                               ""}};
    DataWriter::InstanceRecord hay = Placed(29, kHayClassId, 1, {60.0f, 9.0f});
    hay.object.parameters = {{"physics", "Polygon", 0}, {"physicsType", "Dynamic", 0}};
    // The x and y lists pair up by position, so they need equal lengths. Here they give (0.05, 0),
    // (0.95, 0), (1, 0.15) and so on: a square with its corners cut off, listed counter-clockwise.
    // Its eight points are as many as Box2D allows in a polygon by default.
    hay.object.behaviours = {{34,
                              {{"x", "0.05,0.95,1,1,0.95,0.05,0,0", 0},
                               {"y", "0,0,0.15,0.85,1,1,0.85,0.15", 0},
                               {"physicsDensity", "0.6", 0},
                               {"physicsFriction", "0.5", 0},
                               {"physicsRestitution", "0.05", 0}},
                              "HayBehaviour",
                              ""}};
    // The stone shares the hay's class and behaviour type but is a plain square, marked fatal and
    // ten times as dense (6 against 0.6). Its lower edge is at y = 152, above the sloped one-way
    // chain, which is at 120 + 30 * 0.4 = 132 below the stone's centre.
    DataWriter::InstanceRecord stone = Placed(30, kHayClassId, 1, {350.0f, 160.0f});
    stone.object.parameters = {{"physics", "Polygon", 0}, {"physicsType", "Dynamic", 0}};
    stone.object.behaviours = {
        {35, {{"fatal", "1", 0}, {"x", "0,1,1,0", 0}, {"y", "0,0,1,1", 0}, {"physicsDensity", "6", 0}}, "HayBehaviour", ""}};
    DataWriter::InstanceRecord cloud = Placed(31, 0, 1, {300.0f, 250.0f});
    // The one instance that leaves the main layer, so the sky layer with its parallax is not
    // empty.
    cloud.layerId = kSkyLayerId;
    cloud.object.animationSet = kAnimationSetName;
    cloud.object.parameters = {{"defaultAnimation", std::to_string(kIdleAnimationId), 0}};
    cloud.object.behaviours = {
        {36, {{"speed", "6", 0}, {"bobTime", "0.5", 0}, {"bobDist", "6", 0}}, "BackgroundBehaviour", ""}};
    DataWriter::InstanceRecord sign = Placed(32, 0, 3, {256.0f, 300.0f});
    sign.object.parameters = {{"fontSize", "10", 0}, {"anchorX", "0.5", 0}, {"anchorY", "0.5", 0}};
    // The value 26 is the id of the matrix instance, which comes later in the instance list, so
    // the reference points forwards.
    sign.object.behaviours = {{37, {{"background", "26", 4}}, "LevelNameBehaviour", ""}};
    DataWriter::InstanceRecord text = Placed(24, 0, 3, {300.0f, 50.0f});
    text.object.parameters = {{"text", "Hello", 0}, {"fontFace", "VeraBd", 0}, {"multiline", "1", 0}};
    DataWriter::InstanceRecord particles = Placed(25, 0, 5, {400.0f, 50.0f});
    particles.object.animationSet = kAnimationSetName;
    particles.object.parameters = {{"maxParticles", "30", 0}, {"particlesPerSecond", "120", 0}, {"additive", "1", 0}};
    particles.object.behaviours = {{31,
                                    {{"animation", std::to_string(kIdleAnimationId), 0},
                                     {"lifetimeMean", "0.3", 0},
                                     {"velocityMean", "40", 0},
                                     {"thetaMin", "0", 0},
                                     {"thetaMax", "180", 0}},
                                    "ParticleDefSettings",
                                    ""}};
    DataWriter::InstanceRecord matrix = Placed(26, kHayClassId, 7, {450.0f, 80.0f});
    matrix.object.animationSet = kAnimationSetName;
    matrix.object.parameters = {{"actletWidth", "8", 0}, {"actletAngle", "30", 0}};
    // The camera sees the left half of the level, where everything is.
    file.instances = {Placed(20, 0, 4, {256.0f, 150.0f}), bird, nest, egg, goal, hay, stone, cloud, sign, text,
                      particles, matrix};
    // Only records listed in file.instances reach the level; one that is built above but left out
    // of the list is silently dropped.
    return file;
}

// Each fixture has its own host and registers the classes afresh, so nothing that one input does
// to the host carries over to the next fixture. The application behind it is shared.
LevelFixture::LevelFixture() : m_host(&TheApplication())
{
    for (const DataWriter::SharedObjectRecord& record : SampleClasses()) {
        m_host.AddClass(record);
    }
}

// The constructor of LevelRuntime does the reading, so an exception over bad data leaves here with
// no level made. The level is handed a pointer to this fixture's host, so the fixture should
// outlive it.
std::unique_ptr<App::LevelRuntime> LevelFixture::ReadLevel(TorvUtil::BinaryReader& reader)
{
    return std::make_unique<App::LevelRuntime>(&TheApplication(), &m_host, reader);
}

std::unique_ptr<App::LevelRuntime> LevelFixture::MakeLayersOnlyLevel()
{
    // The lambda runs on the first call only, and later calls reuse the encoded bytes. They are
    // still parsed anew each time, so each caller gets a level of its own to read into.
    static const std::string bytes = [] {
        DataWriter::LevelFile file;
        // Only the level's header and its layers are taken from the sample; the other sections
        // stay as a new LevelFile has them. The layer ids are those of the full sample, so a
        // record that names one of them finds it here too.
        file.level = SampleLevel().level;
        file.layers = SampleLevel().layers;
        DataWriter::BinaryWriter writer;
        DataWriter::WriteLevelFile(writer, file);
        return writer.GetBytes();
    }();
    // The stream holds its own copy of the bytes and starts at their beginning, so reading leaves
    // the shared string as it was.
    TorvUtil::BinaryReader reader(std::make_unique<std::istringstream>(bytes));
    return ReadLevel(reader);
}

} // namespace Fuzz
