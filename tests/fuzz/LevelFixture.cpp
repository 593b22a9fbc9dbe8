/*
 * Builds the surroundings in which level data can be read: files on disk, sample records and a
 * host that knows the sample classes. The set-up runs once per process and changes the working
 * folder, and the relative media paths depend on that. Each fixture then brings its own host,
 * while all levels share one application. The sample records refer to each other by the ids and
 * file names in the header, so a changed id or name must stay the same in the media, the level and
 * the host.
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

// Constructed on the first call and shared by the levels of later inputs, so whatever a level
// changes in it carries over to the next input. Nothing here initialises it.
TorvEngine::Application& TheApplication()
{
    static TorvEngine::Application application;
    return application;
}

DataWriter::TextureRecord SmallTexture()
{
    // Two by two texels of four bytes each need 16 bytes; a change of size or format must change
    // the byte count too.
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {std::vector<unsigned char>(16, 200)});
}

// Makes a 16 by 16 object around the centre: a centre of (100, 50) gives the corners (92, 42) and
// (108, 58). The object goes on the main layer, so a level that holds it needs that layer.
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
        std::string pattern = (boost::filesystem::temp_directory_path() / "nestwarden-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer; afterwards the pattern holds the name of the new folder.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = pattern;
    }
    boost::filesystem::create_directories(folder);
    // From here on relative paths lead into the work folder. A relative TORV_FUZZ_WORK is resolved
    // before this change, against the folder the process started in.
    boost::filesystem::current_path(folder);
}

// Uses relative paths, so it must run after MakeWorkingFolder; otherwise the files would land
// wherever the process was started.
void WriteLevelMedia()
{
    boost::filesystem::create_directories("Media/Anims");
    boost::filesystem::create_directories("Media/Texture Groups");
    DataWriter::WriteAnimationSetFile(std::string("Media/Anims/") + kAnimationSetName, SampleAnimationSet());
    DataWriter::WriteTextureGroupFile(std::string("Media/Texture Groups/") + kTextureGroupFile,
                                      {SmallTexture(), SmallTexture()});
}

} // namespace

void UseGlAndLevelMedia()
{
    UseGl();
    MakeWorkingFolder();
    WriteLevelMedia();
}

void RunFirstFrames(App::LevelRuntime& level)
{
    const TorvUtil::TimeStep step(1.0f / 60.0f, 1, 1.0f / 60.0f);
    level.OnStart();
    // Three steps of 1/60 second cover 0.05 seconds of level time, which keeps the cost of one
    // input small.
    for (int frame = 0; frame < 3; ++frame) {
        level.Update(step);
    }
    level.OnStop();
}

// Gives one animation with two frames and one with none, so that a seed covers both the filled and
// the empty frame list. The idle animation's id is the one that the sample level's bird and
// particle instances name.
DataWriter::AnimationSetFile SampleAnimationSet()
{
    DataWriter::AnimationSetFile set;
    set.textures = {SmallTexture()};
    DataWriter::AnimationRecord idle;
    idle.id = kIdleAnimationId;
    idle.name = "idle";
    idle.rate = 10;
    idle.frames = {{1, 0, DataWriter::RectangleTexCoords(0.0f, 0.0f, 1.0f, 1.0f)},
                   {2, -1, DataWriter::RectangleTexCoords(0.0f, 0.0f, 0.5f, 0.5f)}};
    DataWriter::AnimationRecord still;
    still.id = kIdleAnimationId + 1;
    still.name = "still";
    set.animations = {idle, still};
    return set;
}

// The instances use class ids that the LevelFixture constructor registers, and the animation-set
// name that WriteLevelMedia stores. Both layers are listed here because the tile set and the
// placed objects refer to the main layer by id.
DataWriter::LevelFile SampleLevel()
{
    DataWriter::LevelFile file;
    file.level.id = 1;
    file.level.parameters = {{"prettyName", "The Nest", 0}};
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
    // The second chain repeats its first point, (600, 300), at its end, so its four points
    // describe a triangle. The other two are open lines of three and two points.
    file.staticPhysics.chains = {
        {DataWriter::StaticPhysicsChain::kSolid, false, {{0, 0}, {512, 0}, {1024, 64}}},
        {DataWriter::StaticPhysicsChain::kSolid, true, {{600, 300}, {700, 300}, {650, 400}, {600, 300}}},
        {DataWriter::StaticPhysicsChain::kOneWay, false, {{100, 200}, {300, 200}}},
    };
    DataWriter::InstanceRecord bird = Placed(22, kBirdClassId, 1, {100.0f, 50.0f});
    bird.object.animationSet = kAnimationSetName;
    // Parameter values are stored as text, so the id 900 is written as "900"; it must match an
    // animation in the set named just above.
    bird.object.parameters = {{"defaultAnimation", std::to_string(kIdleAnimationId), 0}};
    bird.object.behaviours = {{30, {{"activate-priority", "5", 0}}, "BirdBehaviour", ""}};
    // Class id 0 is neither of the two classes that the fixture registers, so this instance and
    // the particles get by on their own data.
    DataWriter::InstanceRecord text = Placed(24, 0, 3, {300.0f, 50.0f});
    text.object.parameters = {{"text", "Hello", 0}, {"font", "VeraBd.ttf", 0}};
    DataWriter::InstanceRecord particles = Placed(25, 0, 5, {400.0f, 50.0f});
    particles.object.behaviours = {{31, {{"animation", std::to_string(kIdleAnimationId), 0}}, "ParticleDefSettings", ""}};
    DataWriter::InstanceRecord matrix = Placed(26, kHayClassId, 7, {500.0f, 50.0f});
    matrix.object.animationSet = kAnimationSetName;
    file.instances = {Placed(20, 0, 4, {512.0f, 288.0f}), bird, text, particles, matrix};
    return file;
}

// Registers the classes before a level can be read, so that instances with the class ids 600 and
// 601 find them in the host. The hay class keeps the record's defaults apart from its id, while
// the bird also sets a kind and a rectangle.
LevelFixture::LevelFixture() : m_host(&TheApplication())
{
    DataWriter::SharedObjectRecord bird;
    bird.id = kBirdClassId;
    bird.componentKind = 1;
    bird.rectangle = {{0.0f, 0.0f}, {4.0f, 4.0f}};
    m_host.AddClass(bird);
    DataWriter::SharedObjectRecord hay;
    hay.id = kHayClassId;
    m_host.AddClass(hay);
}

// The level receives the address of this fixture's host, so the fixture must outlive it. The
// harnesses get this by declaring the fixture before the level.
std::unique_ptr<App::LevelRuntime> LevelFixture::ReadLevel(TorvUtil::BinaryReader& reader)
{
    return std::make_unique<App::LevelRuntime>(&TheApplication(), &m_host, reader);
}

std::unique_ptr<App::LevelRuntime> LevelFixture::MakeLayersOnlyLevel()
{
    // The bytes are written once per process, but each call parses them again from a new stream,
    // so every input starts with a fresh level instead of one that an earlier input has altered.
    static const std::string bytes = [] {
        DataWriter::LevelFile file;
        file.level = SampleLevel().level;
        file.layers = SampleLevel().layers;
        DataWriter::BinaryWriter writer;
        DataWriter::WriteLevelFile(writer, file);
        return writer.GetBytes();
    }();
    TorvUtil::BinaryReader reader(std::make_unique<std::istringstream>(bytes));
    return ReadLevel(reader);
}

} // namespace Fuzz
