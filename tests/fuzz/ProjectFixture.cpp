#include "ProjectFixture.h"

#include "FuzzHarness.h"
#include "LevelFixture.h"

#include "engine/core/Application.h"
#include "engine/core/GameHooks.h"
#include "engine/core/IGameHooks.h"
#include "engine/core/ServiceFactory.h"
#include "engine/core/TaskManager.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontCharacters.h"
#include "game/runtime/ProjectRuntime.h"
#include "tools/content/WavFile.h"
#include "tools/datawriter/GzipFile.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace Fuzz {

namespace {

const char* const kSystemFont = "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraBd.ttf";
// Under "Media/Samples/": one short sound for every name the behaviours play.
const char* const kSampleFile = "blip.wav";
const char* const kSampleNames[] = {"bird_jump", "egg",      "win",       "egg_roll",   "egg_minor_hit",
                                    "egg_death", "hay_fall", "hay_push", "stone_fall", "stone_push"};

// The harnesses start and stop the game themselves.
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

// The user folder, where the game keeps its dictionary: in memory where the
// system has a memory file system, as the dictionary is written every frame.
// It lives for one input at a time (the fuzzer leaves without running exit
// handlers), so only an input that stops the process leaves it behind.
const boost::filesystem::path& UserFolder()
{
    static const boost::filesystem::path folder = [] {
        if (boost::filesystem::is_directory("/dev/shm")) {
            std::string pattern = "/dev/shm/nestwarden-fuzz-user-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                return boost::filesystem::path(pattern);
            }
        }
        return boost::filesystem::current_path() / "user";
    }();
    return folder;
}

void RemoveUserFolder()
{
    boost::system::error_code ignored;
    boost::filesystem::remove_all(UserFolder(), ignored);
}

// Building a font takes longer than playing a level's first frames. Text
// finds these in the font cache for as long as they live: the face at every
// pixel size that small texts on the harness's screen ask for.
void KeepFontsAlive(const boost::filesystem::path& face)
{
    static std::vector<std::shared_ptr<TorvEngine::Font>> fonts;
    for (int pixelSize = 1; pixelSize <= 32; ++pixelSize) {
        fonts.push_back(TorvEngine::Font::Get(face, pixelSize, TorvEngine::FontCharacters));
    }
}

// What the player does, the same for every input: walks right, jumps while
// walking, lets go, then turns left.
struct KeyChange {
    int frame;
    int key;
    bool down;
};
const KeyChange kPlayer[] = {
    {2, 'rght', true}, {6, 'up', true}, {14, 'up', false}, {20, 'rght', false}, {20, 'left', true},
};

// Every frame as the main loop runs it while the window is active: the
// frame's key events, then the update and the drawing.
void RunFrame(TorvEngine::Application& application, int frame)
{
    const float time = static_cast<float>(frame) / 60.0f;
    for (const KeyChange& change : kPlayer) {
        if (change.frame == frame) {
            change.down ? application.KeyPressed(change.key, time) : application.KeyReleased(change.key, time);
        }
    }
    application.Update(TorvUtil::TimeStep(1.0f / 60.0f, 1, 1.0f / 60.0f));
    application.Render();
}

} // namespace

void UseGlAndProjectMedia()
{
    UseGlAndLevelMedia();
    boost::filesystem::create_directories("Media/Levels");
    DataWriter::WriteLevelFile(std::string("Media/Levels/") + kSampleLevelFile, SampleLevel());
    boost::filesystem::create_directories("Media/Font");
    boost::filesystem::copy_file(kSystemFont, "Media/Font/VeraBd.ttf",
                                 boost::filesystem::copy_option::overwrite_if_exists);
    boost::filesystem::create_directories("Media/Samples");
    Content::WriteWavFile(std::string("Media/Samples/") + kSampleFile, std::vector<float>(64, 0.25f), 22050);
    const boost::filesystem::path folder = boost::filesystem::current_path();
    boost::filesystem::create_directories(UserFolder());
    g_application = new TorvEngine::Application(std::make_unique<TorvEngine::ServiceFactory>(),
                                                std::make_unique<NoGame>());
    g_application->Initialise(1024.0f, 768.0f, folder.string(), UserFolder().string());
    RemoveUserFolder();
    KeepFontsAlive(folder / "Media/Font/VeraBd.ttf");
}

DataWriter::ProjectFile SampleProject(const std::string& levelFile)
{
    DataWriter::ProjectFile project;
    const DataWriter::LevelFile level = SampleLevel();
    project.project.id = 1000;
    project.project.parameters = {{"startLevel", std::to_string(level.level.id), 4}};
    project.classes = SampleClasses();
    DataWriter::LevelRecord levelRecord = level.level;
    levelRecord.fileName = levelFile;
    levelRecord.parameters.push_back({"music", "1200", 4});
    project.levels = {levelRecord};
    std::uint64_t id = 1100;
    for (const char* name : kSampleNames) {
        project.samples.push_back({id++, {{"name", name, 0}}, kSampleFile});
    }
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

void ProjectFixture::WriteLevelFile(const std::string& fileName, const std::string& bytes)
{
    DataWriter::WriteGzipFile("Media/Levels/" + fileName, bytes);
}

void ProjectFixture::PlayGame(int frames)
{
    boost::filesystem::create_directories(UserFolder());
    TorvEngine::Application& application = TheApplication();
    // Also when the start or a frame throws; the keys held are let go for
    // the next input, which starts with an empty dictionary.
    struct Stop {
        TorvEngine::Application& application;
        bool started = false;
        ~Stop()
        {
            if (started) {
                StopGame();
            }
            application.ReleaseAllInputs(0.0f);
            RemoveUserFolder();
        }
    } stop{application};
    StartGame(&application);
    stop.started = true;
    for (int frame = 0; frame < frames; ++frame) {
        RunFrame(application, frame);
    }
}

std::unique_ptr<App::ProjectRuntime> ProjectFixture::ReadProject()
{
    boost::filesystem::create_directories(UserFolder());
    auto project = std::make_unique<App::ProjectRuntime>(&TheApplication());
    // The dictionary stays open on the removed file; nothing that reads
    // texture groups writes to it.
    RemoveUserFolder();
    return project;
}

void ProjectFixture::RunFrames(int count)
{
    const TorvUtil::TimeStep step(1.0f / 60.0f, 1, 1.0f / 60.0f);
    for (int frame = 0; frame < count; ++frame) {
        TheApplication().GetTaskManager()->Update(step);
    }
}

} // namespace Fuzz
