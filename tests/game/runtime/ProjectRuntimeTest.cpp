// The project runtime: its project file, from hand-written and writer-made
// bytes and damaged; its samples, behaviour factories, start level, level
// music, texture-group cache and the level lookups behaviours ask for.
#include "game/runtime/ProjectRuntime.h"

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/model/ClassEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/ModuleEntity.h"
#include "game/model/MusicEntity.h"
#include "game/model/ProjectEntity.h"
#include "game/model/SampleEntity.h"
#include "game/runtime/FadeTask.h"
#include "game/runtime/LevelRuntime.h"
#include "storage/PersistentData.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/TextureGroupWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include "ProjectTestSupport.h"
#include "support/HandBytes.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <functional>
#include <ios>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using App::EntityId;
using App::ProjectRuntime;
using ProjectTest::Log;
using ProjectTest::MediaFolder;

// The sixteen bytes that open a project file, and below them those of a level file. They are
// spelled out here instead of being taken from the writer, so that a hand-built file tests the
// reader on its own.
const char* const ProjectSignatureHex = "49 ed d5 f7 2b 4e 7b 45 ad 7d 51 00 dc 53 65 34";
const char* const LevelSignatureHex = "b4 59 77 a9 a4 a9 ac 48 91 4c 49 c6 91 b3 01 6e";
// Opaque black in floats from 0 to 1, passed wherever a level load or change asks for a colour.
const ProjectRuntime::Colour Black{0.0f, 0.0f, 0.0f, 1.0f};

// HandWrittenProject and the startLevel cases spell this id out as the text "100", so a change
// here has to be made there too.
constexpr std::uint64_t StartLevelId = 100;
constexpr std::uint64_t BirdClassId = 200;

// Lays out a parameter set as the reader expects it: a 32-bit count, then for each entry its name,
// a 32-bit zero and its value. One entry {"name", "theme"} becomes the count 1, the string "name",
// the zero and the string "theme".
std::string HandParameters(const std::vector<std::pair<std::string, std::string>>& entries)
{
    using namespace HandBytes;
    std::string bytes = Int32(static_cast<std::int32_t>(entries.size()));
    for (const auto& [name, value] : entries) {
        bytes += String(name) + Int32(0) + String(value);
    }
    return bytes;
}

// Samples, music and modules share this layout: a 64-bit id, a parameter set holding the name,
// then the file name. A level record starts the same way but has two floats after its file name.
std::string HandFileRecord(std::int64_t id, const std::string& name, const std::string& file)
{
    using namespace HandBytes;
    return Int64(id) + HandParameters({{"name", name}}) + String(file);
}

// No classes (a negative count), then one record of every other kind, then
// bytes that must never be read.
std::string HandWrittenProject()
{
    using namespace HandBytes;
    // The order of the sections is fixed, because nothing in the bytes marks where one begins. Any
    // count read wrongly shifts everything after it. The -3 must therefore be taken as no classes,
    // with the level count read straight after it.
    return Hex(ProjectSignatureHex) + Int64(1) + HandParameters({{"startLevel", "100"}}) +
           Int32(-3) +                                                                       // classes
           Int32(1) + Int64(100) + HandParameters({{"music", "300"}}) + String("Nest.plevel") +  // levels
           Float(800.0f) + Float(600.0f) +
           Int32(1) + HandFileRecord(400, "bird_jump", "jump.wav") +                         // samples
           Int32(1) + HandFileRecord(300, "theme", "Nest.ogg") +                             // music
           Int32(1) + HandFileRecord(500, "main", "Main.pmod") +                             // modules
           Hex("de ad be ef");
}

// The smallest complete project, 48 bytes long: 16 of signature, 8 of id, then six 4-byte counts
// for parameters, classes, levels, samples, music and modules. A damage case below cuts it at byte
// 40 and relies on these sizes.
std::string AllCountsZero()
{
    using namespace HandBytes;
    return Hex(ProjectSignatureHex) + Int64(7) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + Int32(0);
}

// The project most tests start from: class 200 with one behaviour, and levels 100 and 101, of
// which 100 is the start level. It has no samples, music or modules, so its bytes end in three
// zero counts. Only records are made here; a test that loads a level must also write that level's
// file.
DataWriter::ProjectFile TwoLevelProject()
{
    DataWriter::ProjectFile project;
    project.project = ProjectTest::ProjectNaming(StartLevelId);
    DataWriter::ClassRecord bird;
    bird.id = BirdClassId;
    bird.parameters = {{"name", "Bird"}};
    bird.behaviours = {{201, {}, "BirdBehaviour", ""}};
    project.classes = {bird};
    project.levels = {ProjectTest::LevelNamed(StartLevelId, "Nest"), ProjectTest::LevelNamed(101, "Meadow")};
    return project;
}

// Gives the project's bytes before compression, so that a test can cut or change them at a known
// place and then compress the result. Damage done after compression would hit the gzip stream
// instead of the project's fields.
std::string WriterBytes(const DataWriter::ProjectFile& project)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteProjectFile(writer, project);
    return writer.GetBytes();
}

// Two by two pixels at four bytes each need 16 bytes, which is the size of the vector.
DataWriter::TextureRecord SmallTexture()
{
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {std::vector<unsigned char>(16, 90)});
}

// Tells when it is deleted.
class WatchedFactory : public App::BehaviourComponentFactory {
public:
    explicit WatchedFactory(bool& deleted) : m_deleted(deleted) {}
    ~WatchedFactory() override { m_deleted = true; }
    // Returns null because the tests using this factory register it and look it up, but load no
    // level that would create a behaviour.
    App::BehaviourComponent* Create(App::LevelRuntime*, App::InstanceEntity*, App::SharedBehaviourData*) override
    {
        return nullptr;
    }

private:
    bool& m_deleted;
};

class ProjectRuntimeTest : public ::testing::Test {
protected:
    // The project runtime over the folder's project file, with the frame-log
    // behaviours registered.
    std::unique_ptr<ProjectRuntime> Open()
    {
        // The constructor already reads the project file and loads the samples, so a test must
        // write the file before calling Open. Registering the factory afterwards is early enough,
        // since no level is loaded until Start, LoadLevel or GotoLevel.
        auto project = std::make_unique<ProjectRuntime>(application.get());
        project->RegisterBehaviourFactory(ProjectTest::FrameLogType, ProjectTest::MakeFrameLogFactory(frames));
        return project;
    }

    // The full path as the runtime puts it into its error messages.
    std::string ProjectPath() const { return folder.Path("Media/project.pgame").string(); }

    // The order of these members matters: the application is built from the folder and the audio
    // log, so it comes after them and is destroyed before them. A runtime made by a test is a
    // local of that test and so is gone before any of these.
    MediaFolder folder;
    Log audio;
    Log frames;
    std::unique_ptr<TorvEngine::Application> application =
        ProjectTest::MakeApplication(folder, audio, std::make_unique<TestSupport::NoGameHooks>());
};

TEST_F(ProjectRuntimeTest, ReadsEveryRecordKindFromHandWrittenBytesAndLoadsTheSamples)
{
    // These bytes do not come from the project writer, so a mistake made alike in writer and
    // reader cannot hide here.
    folder.WriteGzip("Media/project.pgame", HandWrittenProject());
    const auto project = Open();

    ASSERT_NE(project->GetProjectEntity(), nullptr);
    EXPECT_EQ(project->GetProjectEntity()->GetId(), EntityId(1));
    // The project's own record is found by id in the same way as the records it holds.
    EXPECT_EQ(project->Find<App::ProjectEntity>(EntityId(1)), project->GetProjectEntity());
    App::LevelEntity* level = project->FindLevel(EntityId(100));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetFileName(), "Nest.plevel");
    EXPECT_EQ(level->GetSize(), b2Vec2(800.0f, 600.0f));
    ASSERT_NE(project->FindMusic(EntityId(300)), nullptr);
    EXPECT_EQ(project->FindMusic(EntityId(300))->GetFileName(), "Nest.ogg");
    EXPECT_NE(project->Find<App::SampleEntity>(EntityId(400)), nullptr);
    EXPECT_NE(project->Find<App::ModuleEntity>(EntityId(500)), nullptr);
    // Each record is its own kind: the music is not a sample.
    EXPECT_EQ(project->Find<App::SampleEntity>(EntityId(300)), nullptr);
    EXPECT_NE(project->GetPersistentData(), nullptr);
    // Opening the project loads its samples but plays no music, so this is the whole log. The path
    // is relative because the recording manager strips the folder's root.
    EXPECT_EQ(audio, (Log{"load bird_jump Media/Samples/jump.wav"}));
    // Nothing is loaded until Start.
    EXPECT_EQ(project->GetCurrentLevel(), nullptr);
}

TEST_F(ProjectRuntimeTest, AProjectWithNoRecordsHoldsOnlyItsOwnRecordAndTheStore)
{
    // The zero parameter count also means that there is no startLevel, which is why Start below
    // has nothing to load and must return quietly.
    folder.WriteGzip("Media/project.pgame", AllCountsZero());
    const auto project = Open();
    EXPECT_EQ(project->GetProjectEntity()->GetId(), EntityId(7));
    EXPECT_NE(project->GetPersistentData(), nullptr);
    EXPECT_TRUE(audio.empty());
    std::vector<App::SampleEntity*> samples;
    project->CollectSampleEntities(samples);
    EXPECT_TRUE(samples.empty());
    project->Start();
    EXPECT_EQ(project->GetCurrentLevel(), nullptr);
}

TEST_F(ProjectRuntimeTest, ReadsClassesWithTheirRecordsFromTheWriter)
{
    folder.WriteProject(TwoLevelProject());
    const auto project = Open();
    // The class is written by the data writer and read by the runtime, so this checks that the two
    // agree on the class section, which the hand-written project leaves empty.
    App::ClassEntity* bird = project->FindClass(EntityId(BirdClassId));
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->GetParameters().GetString("name", ""), "Bird");
    EXPECT_NE(project->FindLevel(EntityId(101)), nullptr);
}

// The audio library's readers never finish reading a folder.
TEST_F(ProjectRuntimeTest, SamplesAndMusicWhoseFileNamesNameAFolderAreNeitherLoadedNorPlayed)
{
    DataWriter::ProjectFile file = TwoLevelProject();
    // One usable sample among two that name a folder: an empty file name leaves just the samples
    // folder as the path, and "Sub" is made as a real folder below. Only the usable one may reach
    // the sound manager.
    file.samples = {{400, {{"name", "bird_jump"}}, "jump.wav"},
                    {401, {{"name", "unnamed"}}, ""},
                    {402, {{"name", "folder"}}, "Sub"}};
    file.music = {{300, {}, ""}, {301, {}, "Sub"}};
    // These replace the two standard levels, one for each unusable music record. The start level
    // 100 no longer exists, which does no harm because the test loads its levels by path and never
    // calls Start.
    file.levels = {ProjectTest::LevelNamed(110, "Unnamed", 300), ProjectTest::LevelNamed(111, "Folder", 301)};
    for (const auto& level : file.levels) {
        // Both level files are complete, so a load that failed could not be mistaken for music
        // that was rightly left alone.
        folder.WriteLevel(level.fileName, ProjectTest::LoggedLevel(level, "level"));
    }
    boost::filesystem::create_directories(folder.Path("Media/Samples/Sub"));
    boost::filesystem::create_directories(folder.Path("Media/Music/Sub"));
    folder.WriteProject(file);
    const auto project = Open();
    EXPECT_EQ(audio, (Log{"load bird_jump Media/Samples/jump.wav"}));
    for (const auto& level : file.levels) {
        SCOPED_TRACE(level.fileName);
        // Drops the sample line logged by Open, or whatever the previous level left, so that the
        // check below sees this load alone.
        audio.clear();
        project->LoadLevel(folder.Path("Media/Levels/" + level.fileName), 0.35f, Black);
        // The first line is taken only when the check fails, and then the log is not empty.
        EXPECT_TRUE(audio.empty()) << audio.front();
        EXPECT_EQ(project->GetPlayingMusic(), nullptr);
    }
}

TEST_F(ProjectRuntimeTest, WithoutAudioManagersNothingIsLoadedOrPlayed)
{
    // The fixture's application has audio managers, so this test builds a second application
    // without them, over its own folder and log.
    Log silent;
    MediaFolder quiet;
    const auto noAudio =
        ProjectTest::MakeApplication(quiet, silent, std::make_unique<TestSupport::NoGameHooks>(), false);
    DataWriter::ProjectFile file = TwoLevelProject();
    file.samples = {{400, {{"name", "bird_jump"}}, "jump.wav"}};
    file.music = {{300, {}, "Nest.ogg"}};
    // The start level names real music, so the silence checked below comes from the missing
    // manager and not from a level without music.
    file.levels[0] = ProjectTest::LevelNamed(StartLevelId, "Nest", 300);
    quiet.WriteProject(file);
    quiet.WriteLevel("Nest.plevel", ProjectTest::LoggedLevel(file.levels[0], "nest"));

    // Built by hand instead of through Open, which is tied to the fixture's application. The level
    // holds a FrameLog behaviour, so that factory is registered here as well.
    ProjectRuntime project(noAudio.get());
    project.RegisterBehaviourFactory(ProjectTest::FrameLogType, ProjectTest::MakeFrameLogFactory(frames));
    project.Start();
    // The level must load as usual; missing audio may cost the sound but not the level.
    EXPECT_NE(project.GetCurrentLevel(), nullptr);
    EXPECT_EQ(project.GetPlayingMusic(), nullptr);
    EXPECT_TRUE(silent.empty());
}

// Every damaged project file is refused with a message that names it.
TEST_F(ProjectRuntimeTest, ADamagedProjectFileIsRefusedNamingIt)
{
    const std::string good = WriterBytes(TwoLevelProject());
    std::string wrongSignature = good;
    // Flips the lowest bit of the sixteenth byte, turning 34 into 35. With the first fifteen bytes
    // right, only a comparison of the full signature notices it.
    wrongSignature[15] = static_cast<char>(wrongSignature[15] ^ 0x01);
    // Each case carries a function that writes its file, because every case uses the same path and
    // must write just before its runtime is built.
    struct Case {
        const char* name;
        std::function<void()> write;
        const char* says;
    };
    // The cuts are chosen by layout. The good file ends in three 4-byte zero counts, so dropping 6
    // bytes leaves the sample count whole and stops two bytes into the music count. Keeping 40 of
    // the 48 zero-count bytes keeps everything up to the sample count, so the 1000 is read as the
    // music count with no record after it. Uncompressed bytes are reported as an early end as
    // well.
    const std::vector<Case> cases = {
        {"the last signature byte differs", [&] { folder.WriteGzip("Media/project.pgame", wrongSignature); },
         "Supplied file is not a project for this platform."},
        {"the file is shorter than a signature",
         [&] { folder.WriteGzip("Media/project.pgame", good.substr(0, 10)); }, "UnexpectedEndOfFileException"},
        {"the file ends inside a count",
         [&] { folder.WriteGzip("Media/project.pgame", good.substr(0, good.size() - 6)); },
         "UnexpectedEndOfFileException"},
        {"a count promises more records than follow",
         [&] { folder.WriteGzip("Media/project.pgame", AllCountsZero().substr(0, 40) + HandBytes::Int32(1000)); },
         "UnexpectedEndOfFileException"},
        {"the file is not gzip-compressed", [&] { folder.WriteRaw("Media/project.pgame", good); },
         "UnexpectedEndOfFileException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        try {
            // The constructor itself has to throw, so the failure on the next line is reached only
            // if the damage went unnoticed. An exception of another type is not caught here and
            // fails the test too.
            ProjectRuntime project(application.get());
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::InvalidDataException& error) {
            // The whole message is compared: the path in quotes, then the reason, which for a file
            // that ends early is the name of the reader's exception.
            EXPECT_EQ(std::string(error.what()), "Project file '" + ProjectPath() + "': " + c.says);
        }
    }
}

TEST_F(ProjectRuntimeTest, AMissingProjectFileIsRefusedNamingIt)
{
    try {
        // The fixture's folder starts without a project file, so there is nothing to remove first.
        // A file that cannot be opened is a stream failure, a different type from the one for
        // damaged data.
        ProjectRuntime project(application.get());
        ADD_FAILURE() << "no exception";
    } catch (const std::ios_base::failure& error) {
        // Only the path is looked for; the rest of the wording is left open.
        EXPECT_NE(std::string(error.what()).find(ProjectPath()), std::string::npos) << error.what();
    }
}

TEST_F(ProjectRuntimeTest, TheFirstFactoryRegisteredUnderANameStays)
{
    folder.WriteProject(TwoLevelProject());
    const auto project = Open();
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto first = std::make_unique<WatchedFactory>(firstDeleted);
    // The raw pointer is kept before ownership moves away, to tell later which of the two
    // factories was stored.
    App::BehaviourComponentFactory* registered = first.get();
    project->RegisterBehaviourFactory("BirdBehaviour", std::move(first));
    project->RegisterBehaviourFactory("BirdBehaviour", std::make_unique<WatchedFactory>(secondDeleted));

    // The runtime takes ownership of the refused factory too and deletes it during the call, while
    // the first stays registered.
    EXPECT_TRUE(secondDeleted);
    EXPECT_FALSE(firstDeleted);
    EXPECT_EQ(project->FindBehaviourFactory("BirdBehaviour"), registered);
    // Exactly that name: no case folding, no prefixes.
    EXPECT_EQ(project->FindBehaviourFactory("birdbehaviour"), nullptr);
    EXPECT_EQ(project->FindBehaviourFactory("Bird"), nullptr);
    EXPECT_EQ(project->FindBehaviourFactory(""), nullptr);
}

TEST_F(ProjectRuntimeTest, StartLoadsTheLevelThatStartLevelNamesAndNothingElse)
{
    struct Case {
        const char* name;
        DataWriter::Parameters parameters;
        bool loads;
    };
    // The value is text that has to be an id, and the id has to belong to a level: 200 exists but
    // is a class, and 999 belongs to nothing. Each of these leaves the project without a level and
    // throws nothing.
    const std::vector<Case> cases = {
        {"a level's id", {{"startLevel", "100"}}, true},
        {"no startLevel", {}, false},
        {"an empty startLevel", {{"startLevel", ""}}, false},
        {"the id of a class", {{"startLevel", std::to_string(BirdClassId)}}, false},
        {"an id that names nothing", {{"startLevel", "999"}}, false},
    };
    DataWriter::ProjectFile file = TwoLevelProject();
    // The level file is written once and stays for all cases, so what differs between them is the
    // project's parameters alone.
    folder.WriteLevel("Nest.plevel", ProjectTest::LoggedLevel(file.levels[0], "nest"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.project.parameters = c.parameters;
        folder.WriteProject(file);
        // The parameters are read when the runtime is built, so each case needs a new one after
        // its project file is written.
        const auto project = Open();
        project->Start();
        if (!c.loads) {
            EXPECT_EQ(project->GetCurrentLevel(), nullptr);
            continue;
        }
        ASSERT_NE(project->GetCurrentLevel(), nullptr);
        EXPECT_EQ(project->GetCurrentLevel()->GetLevelEntity()->GetId(), EntityId(StartLevelId));
        // The level's parent is the project: it finds the project's classes.
        EXPECT_NE(project->GetCurrentLevel()->FindClass(EntityId(BirdClassId)), nullptr);
        EXPECT_EQ(project->GetCurrentLevel()->GetProjectRuntime(), project.get());
        EXPECT_EQ(project->GetCurrentLevel()->GetPersistentData(), project->GetPersistentData());
        EXPECT_EQ(project->GetCurrentLevel()->GetKeyboardInput(), project->GetKeyboardInput());
    }
}

// A damaged or missing level is refused naming its file, and nothing of it
// is kept.
TEST_F(ProjectRuntimeTest, ADamagedLevelFileIsRefusedNamingIt)
{
    DataWriter::ProjectFile file = TwoLevelProject();
    folder.WriteProject(file);
    DataWriter::BinaryWriter writer;
    DataWriter::WriteLevelFile(writer, ProjectTest::LoggedLevel(file.levels[0], "nest"));
    const std::string good = writer.GetBytes();
    std::string wrongSignature = good;
    // Flips the top bit of the first byte, turning b4 into 34. Together with the project test,
    // which changes the last byte, this covers both ends of a signature.
    wrongSignature[0] = static_cast<char>(wrongSignature[0] ^ 0x80);
    struct Case {
        const char* name;
        std::string bytes;
        bool gzip;
        const char* says;
    };
    // The instances are the last thing in a level file, so dropping 20 bytes cuts into the final
    // one after the earlier sections were read whole. The lone signature ends before the first
    // field.
    const std::vector<Case> cases = {
        {"the first signature byte differs", wrongSignature, true, "Supplied file is not a level for this platform."},
        {"the file ends inside an instance", good.substr(0, good.size() - 20), true, "UnexpectedEndOfFileException"},
        {"the file is not gzip-compressed", good, false, "UnexpectedEndOfFileException"},
        {"only the signature", HandBytes::Hex(LevelSignatureHex), true, "UnexpectedEndOfFileException"},
    };
    // One runtime serves every case, since the project file is sound throughout. Each Start
    // therefore also shows that the failure before it did not stop the runtime from trying the
    // level again.
    const auto project = Open();
    const std::string path = folder.Path("Media/Levels/Nest.plevel").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.gzip) {
            folder.WriteGzip("Media/Levels/Nest.plevel", c.bytes);
        } else {
            folder.WriteRaw("Media/Levels/Nest.plevel", c.bytes);
        }
        try {
            project->Start();
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::InvalidDataException& error) {
            EXPECT_EQ(std::string(error.what()), "Level file '" + path + "': " + c.says);
        }
        // A level that failed halfway must not become the current one, not even with the parts
        // that were read.
        EXPECT_EQ(project->GetCurrentLevel(), nullptr);
    }
    // With the file gone, the same call reports a stream failure in place of damaged data, as the
    // project file does.
    boost::filesystem::remove(path);
    try {
        project->Start();
        ADD_FAILURE() << "no exception";
    } catch (const std::ios_base::failure& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

TEST_F(ProjectRuntimeTest, AnIdThatNamesNoLevelOnlyPrintsAWarning)
{
    folder.WriteProject(TwoLevelProject());
    const auto project = Open();
    ::testing::internal::CaptureStdout();
    // Id 12 belongs to nothing and 200 to a class. Both get the same warning, because the lookup
    // asks for a level with that id.
    project->GotoLevel(EntityId(12), false, 0.35f, 0.35f, Black);
    project->GotoLevel(EntityId(BirdClassId), false, 0.35f, 0.35f, Black);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Warning: no such level '12'\nWarning: no such level '200'\n");
    // No fade was started: the task manager's start leaves the fade idle and
    // the next update keeps it so.
    application->Update(ProjectTest::FrameStep);
    EXPECT_EQ(project->GetFadeTask()->GetFadeState(), App::FadeState::Idle);
    // The cast picks the overload that takes a level. A null level is the caller's mistake and
    // throws, whereas an unknown id, which may come from data, only warns.
    EXPECT_THROW(project->GotoLevel(static_cast<App::LevelEntity*>(nullptr), false, 0.35f, 0.35f, Black),
                 TorvUtil::ArgumentNullException);
}

// Music plays when a level names music that is not already playing; a level
// without music leaves the last one playing.
TEST_F(ProjectRuntimeTest, LevelMusicRestartsOnlyWhenItChanges)
{
    DataWriter::ProjectFile file = TwoLevelProject();
    file.music = {{300, {}, "Nest.ogg"}, {301, {}, "Meadow.ogg"}};
    // A music id of 0 makes LevelNamed leave the parameter out, while 999 is written but matches
    // no music record. The two reach the runtime differently and must both leave the music alone.
    const std::vector<std::pair<std::string, std::uint64_t>> levels = {
        {"First", 300}, {"SameMusic", 300}, {"NoMusic", 0}, {"UnknownMusic", 999}, {"OtherMusic", 301}, {"Back", 300}};
    file.levels.clear();
    // The levels get the ids 110 to 115 in the order of the list.
    std::uint64_t id = 110;
    for (const auto& [name, music] : levels) {
        file.levels.push_back(ProjectTest::LevelNamed(id, name, music));
        folder.WriteLevel(name + ".plevel", ProjectTest::LoggedLevel(file.levels.back(), name));
        ++id;
    }
    folder.WriteProject(file);
    const auto project = Open();

    // What one load should add to the audio log, and the id of the music that should be playing
    // after it.
    struct Step {
        std::string level;
        Log plays;
        std::uint64_t playing;
    };
    // The steps build on each other and cannot be reordered. After First, the next three levels
    // add no line and 300 plays on. OtherMusic switches to 301, so Back has to start 300 again
    // although it was played before: only the music now playing counts.
    const std::vector<Step> steps = {
        {"First", {"play Media/Music/Nest.ogg looped"}, 300},
        {"SameMusic", {}, 300},
        {"NoMusic", {}, 300},
        {"UnknownMusic", {}, 300},
        {"OtherMusic", {"play Media/Music/Meadow.ogg looped"}, 301},
        {"Back", {"play Media/Music/Nest.ogg looped"}, 300},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        audio.clear();
        project->LoadLevel(folder.Path("Media/Levels/" + step.level + ".plevel"), 0.35f, Black);
        EXPECT_EQ(audio, step.plays);
        ASSERT_NE(project->GetPlayingMusic(), nullptr);
        EXPECT_EQ(project->GetPlayingMusic()->GetId(), EntityId(step.playing));
    }
}

TEST_F(ProjectRuntimeTest, TheTextureGroupIsReadOncePerKey)
{
    folder.WriteProject(TwoLevelProject());
    const auto project = Open();
    const auto groupPath = [this](const std::string& file) { return folder.Path("Media/Texture Groups/" + file); };
    // An empty file name leaves the path ending in a slash, whose parent is the texture folder
    // itself. MediaFolder makes only the levels folder, so this one is made here.
    boost::filesystem::create_directories(groupPath("").parent_path());

    // At start the empty key names the empty group: no file is opened.
    EXPECT_TRUE(project->GetTextureGroup("", "missing.ptex").empty());

    DataWriter::WriteTextureGroupFile(groupPath("a.ptex"), {SmallTexture(), SmallTexture()});
    // Keeps its own copy of the group, which holds the textures after the runtime's cache has
    // moved on to another key.
    const ProjectRuntime::TextureGroup first = project->GetTextureGroup("forest", "a.ptex");
    ASSERT_EQ(first.size(), 2u);
    // The same key gives the cached textures, whatever file it names.
    boost::filesystem::remove(groupPath("a.ptex"));
    // The named file does not exist, so a second read would throw; getting the same group back
    // proves that the key alone was looked at.
    EXPECT_EQ(project->GetTextureGroup("forest", "missing.ptex"), first);

    // Another key reads its file, replacing the cache; the first group's
    // textures live on while someone still holds them.
    DataWriter::WriteTextureGroupFile(groupPath("b.ptex"), {SmallTexture()});
    EXPECT_EQ(project->GetTextureGroup("cave", "b.ptex").size(), 1u);
    EXPECT_NE(first[0]->GetName(), 0u);
    // Only the latest group is cached. Loading "cave" pushed "forest" out, so asking for it again
    // opens a.ptex, which was removed above, and fails.
    EXPECT_THROW(project->GetTextureGroup("forest", "a.ptex"), std::ios_base::failure);
}

TEST_F(ProjectRuntimeTest, ADamagedTextureGroupIsRefusedNamingItAndNotCached)
{
    folder.WriteProject(TwoLevelProject());
    const auto project = Open();
    DataWriter::BinaryWriter writer;
    DataWriter::WriteTextureGroup(writer, {SmallTexture(), SmallTexture()});
    // Three bytes short, the group breaks off near its very end, after most of the texture data
    // has been read.
    const std::string cut = writer.GetBytes().substr(0, writer.GetBytes().size() - 3);
    folder.WriteGzip("Media/Texture Groups/cut.ptex", cut);
    const std::string path = folder.Path("Media/Texture Groups/cut.ptex").string();

    // The second round uses the same key on purpose. Had the failed read stored that key, the call
    // would find it cached and return a group instead of throwing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first read" : "same key again");
        try {
            project->GetTextureGroup("cut", "cut.ptex");
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::InvalidDataException& error) {
            EXPECT_EQ(std::string(error.what()), "Texture group '" + path + "': UnexpectedEndOfFileException");
        }
    }
}

}  // namespace
