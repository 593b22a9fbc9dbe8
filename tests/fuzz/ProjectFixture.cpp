/*
 * Extends the level set-up to whole projects: it stores the sample level, starts a full
 * application over the work folder and reads project files with it. UseGlAndProjectMedia must run
 * before a fixture reads or runs anything, since both go through the one application it creates.
 * For each input, WriteProjectFile comes first, then ReadProject, then RunFrames, and the
 * fixture's destructor runs a last frame.
 */
#include "ProjectFixture.h"

#include "FuzzHarness.h"
#include "LevelFixture.h"

#include "engine/core/Application.h"
#include "engine/core/IGameHooks.h"
#include "engine/core/ServiceFactory.h"
#include "engine/core/TaskManager.h"
#include "engine/core/TimeStep.h"
#include "game/runtime/ProjectRuntime.h"
#include "tools/datawriter/GzipFile.h"

#include <boost/filesystem/operations.hpp>

namespace Fuzz {

namespace {

// The harness makes the project runtimes itself.
class NoGame : public TorvEngine::IGameHooks {
public:
    void Start(TorvEngine::Application*) override {}
    void Stop() override {}
};

// Never deleted, as the OpenGL test context that its renderer uses is not:
// nothing is left to tear down in the right order when the process exits.
TorvEngine::Application* g_application = nullptr;

// Usable only after UseGlAndProjectMedia; an earlier call aborts with a message instead of
// dereferencing null.
TorvEngine::Application& TheApplication()
{
    if (g_application == nullptr) {
        BrokenPromise("the project harness set up its application");
    }
    return *g_application;
}

} // namespace

void UseGlAndProjectMedia()
{
    // Must come first: it changes the working folder, on which both the relative path below and
    // the folder given to the application depend.
    UseGlAndLevelMedia();
    boost::filesystem::create_directories("Media/Levels");
    DataWriter::WriteLevelFile(std::string("Media/Levels/") + kSampleLevelFile, SampleLevel());
    const boost::filesystem::path folder = boost::filesystem::current_path();
    boost::filesystem::create_directories(folder / "user");
    g_application = new TorvEngine::Application(std::make_unique<TorvEngine::ServiceFactory>(),
                                                std::make_unique<NoGame>());
    g_application->Initialise(1024.0f, 768.0f, folder.string(), (folder / "user").string());
}

DataWriter::ProjectFile SampleProject()
{
    DataWriter::ProjectFile project;
    const DataWriter::LevelFile level = SampleLevel();
    project.project.id = 1000;
    // The start level is named by its id as text, here "1", so it is taken from the level record
    // itself to keep the two equal.
    project.project.parameters = {{"startLevel", std::to_string(level.level.id), 4}};
    DataWriter::ClassRecord bird;
    bird.id = kBirdClassId;
    bird.componentKind = 1;
    bird.rectangle = {{0.0f, 0.0f}, {4.0f, 4.0f}};
    DataWriter::ClassRecord hay;
    hay.id = kHayClassId;
    project.classes = {bird, hay};
    DataWriter::LevelRecord levelRecord = level.level;
    // The same constant names the file that the set-up wrote, so the start level can be found on
    // disk.
    levelRecord.fileName = kSampleLevelFile;
    // Refers to the piece of music with the id 1200 below; change both together.
    levelRecord.parameters.push_back({"music", "1200", 4});
    project.levels = {levelRecord};
    project.samples = {{1100, {{"name", "jump", 0}}, "jump.wav"}};
    project.music = {{1200, {}, "theme.ogg"}};
    project.modules = {{1300, {}, "module.bin"}};
    return project;
}

// The last update comes after the project runtimes are gone only if they were declared after the
// fixture, because locals are destroyed in reverse order.
ProjectFixture::~ProjectFixture()
{
    RunFrames(1);
}

void ProjectFixture::WriteProjectFile(const std::string& bytes)
{
    DataWriter::WriteGzipFile("Media/project.pgame", bytes);
}

// Takes no bytes or path, so the input must already have been stored with WriteProjectFile.
std::unique_ptr<App::ProjectRuntime> ProjectFixture::ReadProject()
{
    return std::make_unique<App::ProjectRuntime>(&TheApplication());
}

void ProjectFixture::RunFrames(int count)
{
    const TorvUtil::TimeStep step(1.0f / 60.0f, 1, 1.0f / 60.0f);
    for (int frame = 0; frame < count; ++frame) {
        TheApplication().GetTaskManager()->Update(step);
    }
}

} // namespace Fuzz
