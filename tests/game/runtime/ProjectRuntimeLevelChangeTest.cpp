// Level changes frame by frame: the application's update and drawing run one
// fixed step at a time, and each frame records the fade task's state and the
// alpha it shows, which level updated, drew, was destroyed or was read.
#include "game/runtime/ProjectRuntime.h"

#include "engine/core/Application.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/FadeTask.h"
#include "game/runtime/LevelRuntime.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <ios>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace App {
static std::ostream& operator<<(std::ostream& out, FadeState state)
{
    static const char* const names[] = {"None", "Idle", "Delay", "Fade", "Hold", "Done"};
    return out << names[static_cast<int>(state) + 1];
}
}  // namespace App

namespace {

using App::FadeState;
using App::ProjectRuntime;
using ProjectTest::Log;

constexpr std::uint64_t LevelA = 100;
constexpr std::uint64_t LevelB = 101;
constexpr std::uint64_t LevelC = 102;
// A asks for B on its third update, in frame 3.
constexpr int ChangeFrame = 3;
// Frames of a 0.35 s fade at 1/60 s a frame.
constexpr float FadeFrames = 21.0f;

using Colour = App::FadeTask::Colour;

struct Frame {
    FadeState state;
    // What the fade shows: nothing while idle.
    float alpha;
    Colour colour;
    // The prettyName of the current level, "-" for none.
    std::string current;
    Log events;
};

// A run of frames that look alike: offsets from the frame of the change
// request, the alpha of the first frame and its change per frame.
struct Span {
    int first;
    int last;
    FadeState state;
    float alpha;
    float alphaStep;
    const char* current;
    Log events;
};

const Log UpdatesA{"A update", "A draw"};
const Log UpdatesB{"B update", "B draw"};

class LevelChangeTest : public ::testing::Test {
protected:
    LevelChangeTest()
    {
        DataWriter::ProjectFile file;
        file.project = ProjectTest::ProjectNaming(LevelA);
        file.levels = {ProjectTest::LevelNamed(LevelA, "A"), ProjectTest::LevelNamed(LevelB, "B"),
                       ProjectTest::LevelNamed(LevelC, "C")};
        folder.WriteProject(file);
        folder.WriteLevel("A.plevel", ProjectTest::LoggedLevel(file.levels[0], "A", ChangeFrame, LevelB));
        folder.WriteLevel("B.plevel", ProjectTest::LoggedLevel(file.levels[1], "B"));
        folder.WriteLevel("C.plevel", ProjectTest::LoggedLevel(file.levels[2], "C"));
    }

    // As the start hook does: the first level is loaded before the task
    // manager's first update.
    void StartGame()
    {
        project = std::make_unique<ProjectRuntime>(application.get());
        project->RegisterBehaviourFactory(ProjectTest::FrameLogType, ProjectTest::MakeFrameLogFactory(log));
        project->Start();
    }

    Frame RunFrame()
    {
        log.clear();
        application->Update(ProjectTest::FrameStep);
        application->Render();
        const App::FadeTask& fade = *project->GetFadeTask();
        const FadeState state = fade.GetFadeState();
        const auto& level = project->GetCurrentLevel();
        return {state, state == FadeState::Idle ? 0.0f : fade.GetColour().a, fade.GetColour(),
                level ? level->GetLevelEntity()->GetParameters().GetString("prettyName", "") : "-", log};
    }

    // Starts the game and runs the spans' frames one after the other; in
    // every state but idle the fade holds the red, green and blue of `colour`.
    void ExpectSpans(const std::vector<Span>& spans, const Colour& colour)
    {
        StartGame();
        EXPECT_EQ(log, (Log{"A activate"}));
        for (const Span& span : spans) {
            for (int offset = span.first; offset <= span.last; ++offset) {
                SCOPED_TRACE("frame F" + (offset < 0 ? std::to_string(offset) : "+" + std::to_string(offset)));
                const Frame frame = RunFrame();
                EXPECT_EQ(frame.state, span.state);
                EXPECT_NEAR(frame.alpha, span.alpha + span.alphaStep * static_cast<float>(offset - span.first),
                            1e-5f);
                if (frame.state != FadeState::Idle) {
                    EXPECT_NEAR(frame.colour.r, colour.r, 1e-6f);
                    EXPECT_NEAR(frame.colour.g, colour.g, 1e-6f);
                    EXPECT_NEAR(frame.colour.b, colour.b, 1e-6f);
                }
                EXPECT_EQ(frame.current, span.current);
                EXPECT_EQ(frame.events, span.events);
            }
        }
    }

    ProjectTest::MediaFolder folder;
    Log audio;
    // Outlives the application, whose task manager holds the last level.
    Log log;
    std::unique_ptr<TorvEngine::Application> application =
        ProjectTest::MakeApplication(folder, audio, std::make_unique<TestSupport::NoGameHooks>());
    std::unique_ptr<ProjectRuntime> project;
};

TEST_F(LevelChangeTest, TheOldLevelRunsUnderTheFadeAndTheNewOneIsReadUnderTheOpaqueColour)
{
    const std::vector<Span> spans = {
        // The first level shows from its first frame, without a fade-in.
        {1 - ChangeFrame, 0, FadeState::Idle, 0.0f, 0.0f, "A", UpdatesA},
        {1, 21, FadeState::Fade, 0.0f, 1.0f / FadeFrames, "A", UpdatesA},
        {22, 22, FadeState::Fade, 1.0f, 0.0f, "A", UpdatesA},
        {23, 23, FadeState::Hold, 1.0f, 0.0f, "A", UpdatesA},
        // The second stage takes A out; it still updates and draws this once.
        {24, 24, FadeState::Done, 1.0f, 0.0f, "-", UpdatesA},
        // A is stopped and destroyed before anything else of the frame runs.
        {25, 25, FadeState::Fade, 1.0f, 0.0f, "-", {"A gone"}},
        // B is read inside the fade task's update, two frames after the second stage.
        {26, 26, FadeState::Done, 1.0f, 0.0f, "B", {"B activate"}},
        {27, 27, FadeState::Delay, 1.0f, 0.0f, "B", UpdatesB},
        {28, 48, FadeState::Fade, 1.0f, -1.0f / FadeFrames, "B", UpdatesB},
        {49, 49, FadeState::Fade, 0.0f, 0.0f, "B", UpdatesB},
        {50, 50, FadeState::Done, 0.0f, 0.0f, "B", UpdatesB},
        {51, 55, FadeState::Idle, 0.0f, 0.0f, "B", UpdatesB},
    };
    ExpectSpans(spans, {0.0f, 0.0f, 0.0f, 1.0f});
}

// A fade-out of 0.125 s shows 8 colours (7.5 frames, rounded up) and a
// fade-in of 0.22 s 14 (13.2 frames); the colour is the change's own all
// through, and fully opaque from the end of the fade-out to the fade-in
// whatever alpha the change gave.
TEST_F(LevelChangeTest, TheChangeFadesOutAndInOverItsOwnTimesInItsOwnColour)
{
    folder.WriteLevel("A.plevel", ProjectTest::LoggedLevel(ProjectTest::LevelNamed(LevelA, "A"), "A", ChangeFrame,
                                                           LevelB,
                                                           {{"fadeOut", "0.125"},
                                                            {"fadeIn", "0.22"},
                                                            {"changeColour", "rgba(51, 102, 204, 128)"}}));
    const float outStep = 1.0f / (60.0f * 0.125f);
    const float inStep = 1.0f / (60.0f * 0.22f);
    const std::vector<Span> spans = {
        {1 - ChangeFrame, 0, FadeState::Idle, 0.0f, 0.0f, "A", UpdatesA},
        {1, 8, FadeState::Fade, 0.0f, outStep, "A", UpdatesA},
        {9, 9, FadeState::Fade, 1.0f, 0.0f, "A", UpdatesA},
        {10, 10, FadeState::Hold, 1.0f, 0.0f, "A", UpdatesA},
        {11, 11, FadeState::Done, 1.0f, 0.0f, "-", UpdatesA},
        {12, 12, FadeState::Fade, 1.0f, 0.0f, "-", {"A gone"}},
        {13, 13, FadeState::Done, 1.0f, 0.0f, "B", {"B activate"}},
        {14, 14, FadeState::Delay, 1.0f, 0.0f, "B", UpdatesB},
        {15, 28, FadeState::Fade, 1.0f, -inStep, "B", UpdatesB},
        {29, 29, FadeState::Fade, 0.0f, 0.0f, "B", UpdatesB},
        {30, 30, FadeState::Done, 0.0f, 0.0f, "B", UpdatesB},
        {31, 35, FadeState::Idle, 0.0f, 0.0f, "B", UpdatesB},
    };
    ExpectSpans(spans, {0.2f, 0.4f, 0.8f, 1.0f});
}

// The last request made during the fade-out wins; the fade starts again from
// transparent, and only that level is read.
TEST_F(LevelChangeTest, TwoRequestsDuringTheFadeOutEndInOneLoadOfTheLastLevel)
{
    StartGame();
    int frame = 0;
    while (frame < ChangeFrame + 5) {
        RunFrame();
        ++frame;
    }
    project->GotoLevel(App::EntityId(LevelC), false, 0.35f, 0.35f, {0.0f, 0.0f, 0.0f, 1.0f});
    const int secondRequest = frame;
    std::vector<int> reads;
    Log loaded;
    for (; frame < secondRequest + 40; ++frame) {
        const Frame result = RunFrame();
        for (const std::string& event : result.events) {
            if (event.find("activate") != std::string::npos) {
                reads.push_back(frame + 1);
                loaded.push_back(event);
            }
        }
        if (frame + 1 == secondRequest + 1) {
            EXPECT_EQ(result.state, FadeState::Fade);
            EXPECT_FLOAT_EQ(result.alpha, 0.0f) << "the fade-out starts again";
        }
    }
    EXPECT_EQ(loaded, (Log{"C activate"}));
    EXPECT_EQ(reads, (std::vector<int>{secondRequest + 26}));
    EXPECT_EQ(project->GetCurrentLevel()->GetLevelEntity()->GetId(), App::EntityId(LevelC));
}

// A later level that cannot be read ends the frame with the error; the
// application can still be torn down.
TEST_F(LevelChangeTest, ALaterLevelThatCannotBeReadFailsTheUpdateNamingIt)
{
    boost::filesystem::remove(folder.Path("Media/Levels/B.plevel"));
    StartGame();
    for (int offset = 1 - ChangeFrame; offset < 26; ++offset) {
        RunFrame();
    }
    try {
        application->Update(ProjectTest::FrameStep);
        ADD_FAILURE() << "no exception";
    } catch (const std::ios_base::failure& error) {
        EXPECT_NE(std::string(error.what()).find(folder.Path("Media/Levels/B.plevel").string()), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(project->GetCurrentLevel(), nullptr);
    project.reset();
    application.reset();
}

}  // namespace
