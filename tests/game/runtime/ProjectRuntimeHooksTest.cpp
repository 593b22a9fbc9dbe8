// The game's start and stop hooks as the application calls them, and what a
// project runtime leaves behind when it goes: on every way out, nothing that
// could still call into it.
#include "game/runtime/GameHooks.h"

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameHooks.h"
#include "engine/core/LinkedGameHooks.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/FadeTask.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using App::GetStartedProject;
using App::ProjectRuntime;
using ProjectTest::Log;

constexpr std::uint64_t LevelA = 100;
constexpr std::uint64_t LevelB = 101;

// The behaviour classes the game registers by name.
const std::vector<std::string> GameBehaviourNames = {"BirdBehaviour",       "EggBehaviour",
                                                      "HayBehaviour",        "TransformPlayerBehaviour",
                                                      "BackgroundBehaviour", "LevelNameBehaviour",
                                                      "CameraFollowBehaviour"};

// A level with a camera and nothing else, so that no behaviour is asked for.
DataWriter::LevelFile PlainLevel(const DataWriter::LevelRecord& level)
{
    DataWriter::LevelFile file = ProjectTest::LoggedLevel(level, "plain");
    file.instances.resize(1);
    return file;
}

class GameHooksTest : public ::testing::Test {
protected:
    GameHooksTest()
    {
        project.project = ProjectTest::ProjectNaming(LevelA);
        project.levels = {ProjectTest::LevelNamed(LevelA, "A"), ProjectTest::LevelNamed(LevelB, "B")};
        folder.WriteProject(project);
        folder.WriteLevel("A.plevel", PlainLevel(project.levels[0]));
        folder.WriteLevel("B.plevel", ProjectTest::LoggedLevel(project.levels[1], "B"));
    }
    ~GameHooksTest() override { EXPECT_EQ(GetStartedProject(), nullptr) << "a test left the game running"; }

    std::unique_ptr<TorvEngine::Application> StartApplication()
    {
        return ProjectTest::MakeApplication(folder, audio, std::make_unique<TorvEngine::LinkedGameHooks>());
    }

    ProjectTest::MediaFolder folder;
    DataWriter::ProjectFile project;
    Log audio;
    Log log;
};

TEST_F(GameHooksTest, StartGameMakesTheProjectAndLoadsItsStartLevel)
{
    const auto application = StartApplication();
    ProjectRuntime* started = GetStartedProject();
    ASSERT_NE(started, nullptr);
    ASSERT_NE(started->GetCurrentLevel(), nullptr);
    EXPECT_EQ(started->GetCurrentLevel()->GetLevelEntity()->GetId(), App::EntityId(LevelA));
    for (const std::string& name : GameBehaviourNames) {
        EXPECT_NE(started->FindBehaviourFactory(name), nullptr) << name;
    }
    application->Update(ProjectTest::FrameStep);
    application->Shutdown();
    EXPECT_EQ(GetStartedProject(), nullptr);
}

// A start that fails anywhere leaves no project behind and the application
// goes cleanly, under the sanitizers as well.
TEST_F(GameHooksTest, AFailedStartLeavesNothingBehind)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::string names;
    };
    const std::vector<Case> cases = {
        {"the start level's file is missing",
         [&] { boost::filesystem::remove(folder.Path("Media/Levels/A.plevel")); }, "Media/Levels/A.plevel"},
        {"the start level's file is not a level",
         [&] { folder.WriteGzip("Media/Levels/A.plevel", std::string(40, 'x')); }, "Media/Levels/A.plevel"},
        {"the project file is not a project",
         [&] { folder.WriteGzip("Media/project.pgame", std::string(40, 'x')); }, "Media/project.pgame"},
        {"the project file is missing", [&] { boost::filesystem::remove(folder.Path("Media/project.pgame")); },
         "Media/project.pgame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        try {
            StartApplication();
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(folder.Path(c.names).string()), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(GetStartedProject(), nullptr);
        folder.WriteProject(project);
        folder.WriteLevel("A.plevel", PlainLevel(project.levels[0]));
    }
}

// The hook cleans up after itself, whether or not its caller stops the game.
TEST_F(GameHooksTest, AStartGameThatFailsClearsTheProjectItself)
{
    const auto application = ProjectTest::MakeApplication(folder, audio, std::make_unique<TestSupport::NoGameHooks>());
    boost::filesystem::remove(folder.Path("Media/Levels/A.plevel"));
    EXPECT_THROW(StartGame(application.get()), std::ios_base::failure);
    EXPECT_EQ(GetStartedProject(), nullptr);
}

TEST_F(GameHooksTest, StopGameWithoutAGameDoesNothing)
{
    StopGame();
    StopGame();
    EXPECT_EQ(GetStartedProject(), nullptr);
}

// The frame loop failed: the application is destroyed without a shutdown,
// and the game still goes first.
TEST_F(GameHooksTest, AnApplicationDestroyedAfterAFailedFrameStopsTheGame)
{
    auto application = StartApplication();
    application->Update(ProjectTest::FrameStep);
    boost::filesystem::remove(folder.Path("Media/Levels/B.plevel"));
    GetStartedProject()->GotoLevel(App::EntityId(LevelB), false, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_THROW(
        for (int frame = 0; frame < 20; ++frame) { application->Update(ProjectTest::FrameStep); },
        std::ios_base::failure);
    application.reset();
    EXPECT_EQ(GetStartedProject(), nullptr);
}

// A project runtime deleted while the application runs on takes its level
// and its fade out of the task manager: the level is stopped and destroyed at
// the next update, and the level change under way never calls back.
TEST_F(GameHooksTest, ADeletedProjectLeavesNoTaskThatCallsIntoIt)
{
    folder.WriteLevel("A.plevel", ProjectTest::LoggedLevel(project.levels[0], "A"));
    const auto application = ProjectTest::MakeApplication(folder, audio, std::make_unique<TestSupport::NoGameHooks>());
    auto runtime = std::make_unique<ProjectRuntime>(application.get());
    runtime->RegisterBehaviourFactory(ProjectTest::FrameLogType, ProjectTest::MakeFrameLogFactory(log));
    runtime->Start();
    application->Update(ProjectTest::FrameStep);
    runtime->GotoLevel(App::EntityId(LevelB), false, 0.05f, 0.05f, {0.0f, 0.0f, 0.0f, 1.0f});
    const std::weak_ptr<App::FadeTask> fade = runtime->GetFadeTask();
    application->Update(ProjectTest::FrameStep);

    runtime.reset();
    log.clear();
    for (int frame = 0; frame < 40; ++frame) {
        application->Update(ProjectTest::FrameStep);
        application->Render();
    }
    EXPECT_EQ(log, (Log{"A gone"}));
    EXPECT_TRUE(fade.expired());
}

}  // namespace
