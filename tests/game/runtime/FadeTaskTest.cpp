#include "game/runtime/FadeTask.h"

#include "engine/core/Application.h"
#include "engine/core/TaskManager.h"
#include "engine/core/TimeStep.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace TorvUtil {
// Printed by failing expectations; static, so that no other test file's printer can clash.
static std::ostream& operator<<(std::ostream& out, const Colour<float>& c)
{
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace TorvUtil

namespace App {
static std::ostream& operator<<(std::ostream& out, FadeState state)
{
    static const char* const names[] = {"None", "Idle", "Delay", "Fade", "Hold", "Done"};
    return out << names[static_cast<int>(state) + 1];
}
}  // namespace App

namespace {

using App::FadeState;
using App::FadeTask;
using Colour = FadeTask::Colour;

// One fixed step a frame, as the frame loop builds it.
const TorvUtil::TimeStep kStep(1.0f / 60.0f, 1, 1.0f / 60.0f);
const Colour Clear{0, 0, 0, 0};
const Colour Black{0, 0, 0, 1};

// A fade task that has been started, as the task manager starts it, and a
// log of the frames on which completions ran.
class FadeTaskTest : public ::testing::Test {
protected:
    FadeTaskTest()
    {
        application.Resize(320, 240);
        fade = std::make_shared<FadeTask>(&application);
        fade->Start();
    }

    // One frame of the fade task; returns the state it ran.
    FadeState Frame()
    {
        ++frame;
        EXPECT_FALSE(fade->Update(kStep));
        return fade->GetFadeState();
    }

    // A completion that logs its name and the frame it ran on.
    FadeTask::Completion Logger(const std::string& name)
    {
        return [this, name] { calls.push_back(name + " at " + std::to_string(frame)); };
    }

    TorvEngine::Application application;
    std::shared_ptr<FadeTask> fade;
    int frame = 0;
    std::vector<std::string> calls;
};

// The alpha of each of the 21 interpolated frames of a 0.35 s fade from 0 to
// 1, from the same single-precision sum of 1/60 s steps the task makes.
std::vector<float> FadeOutAlphas()
{
    std::vector<float> alphas;
    for (float elapsed = 0.0f; elapsed < 0.35f; elapsed += kStep.GetDelta()) {
        alphas.push_back(elapsed / 0.35f);
    }
    return alphas;
}

TEST_F(FadeTaskTest, IsNeverOpaqueAndIdlesOnceStarted)
{
    EXPECT_FALSE(fade->IsOpaque());
    EXPECT_EQ(Frame(), FadeState::Idle);
    EXPECT_EQ(Frame(), FadeState::Idle);
}

TEST_F(FadeTaskTest, FadeOutShowsTwentyOneStepsThenTheOpaqueColourThenCompletes)
{
    const std::vector<float> alphas = FadeOutAlphas();
    ASSERT_EQ(alphas.size(), 21u);

    fade->StartFade(Clear, Black, 0.35f, 0, 1, Logger("completion"));
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        SCOPED_TRACE("fade frame " + std::to_string(i));
        EXPECT_EQ(Frame(), FadeState::Fade);
        EXPECT_FLOAT_EQ(fade->GetColour().a, alphas[i]);
        EXPECT_LT(fade->GetColour().a, 1.0f);
    }
    // The 22nd fade update ends the fade and shows the end colour at once.
    EXPECT_EQ(Frame(), FadeState::Fade);
    EXPECT_EQ(fade->GetColour(), Black);
    EXPECT_EQ(Frame(), FadeState::Hold);
    EXPECT_EQ(fade->GetColour(), Black);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Frame(), FadeState::Done);
    EXPECT_EQ(fade->GetColour(), Black);
    EXPECT_EQ(calls, (std::vector<std::string>{"completion at 24"}));
    // Idle: nothing is drawn, however opaque the end colour was.
    EXPECT_EQ(Frame(), FadeState::Idle);
    EXPECT_EQ(Frame(), FadeState::Idle);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(FadeTaskTest, EveryChannelMovesFromTheStartColourToTheEnd)
{
    fade->StartFade(Colour{1, 0, 0.5f, 1}, Colour{0, 1, 0.5f, 0}, 4 * kStep.GetDelta(), 0, 0, {});
    Frame();
    EXPECT_EQ(fade->GetColour(), (Colour{1, 0, 0.5f, 1}));
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(fade->GetColour().r, 0.5f);
    EXPECT_FLOAT_EQ(fade->GetColour().g, 0.5f);
    EXPECT_FLOAT_EQ(fade->GetColour().b, 0.5f);
    EXPECT_FLOAT_EQ(fade->GetColour().a, 0.5f);
}

// The delay, fade and hold lengths decide which state each frame runs and
// on which frame the completion comes.
TEST_F(FadeTaskTest, DelayAndHoldFramesAreCountedAroundTheFade)
{
    struct Case {
        const char* what;
        int delayFrames;
        int holdFrames;
        float duration;
        std::vector<FadeState> states;
    };
    using S = FadeState;
    const std::vector<Case> cases{
        {"nothing to wait for: fade and done on two frames", 0, 0, 0.0f, {S::Fade, S::Done, S::Idle}},
        {"negative counts wait for nothing", -3, -1, -1.0f, {S::Fade, S::Done, S::Idle}},
        {"one delay frame", 1, 0, 0.0f, {S::Delay, S::Fade, S::Done, S::Idle}},
        {"two delay frames and one hold frame", 2, 1, 0.0f, {S::Delay, S::Delay, S::Fade, S::Hold, S::Done, S::Idle}},
        {"two hold frames", 0, 2, 0.0f, {S::Fade, S::Hold, S::Hold, S::Done, S::Idle}},
        {"a fade of two steps", 0, 0, 2 * kStep.GetDelta(), {S::Fade, S::Fade, S::Fade, S::Done, S::Idle}},
    };
    const Colour from{1, 0, 0, 1};
    const Colour to{0, 0, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FadeTask cut(&application);
        cut.Start();
        int completions = 0;
        cut.StartFade(from, to, c.duration, c.delayFrames, c.holdFrames, [&completions] { ++completions; });
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            cut.Update(kStep);
            EXPECT_EQ(cut.GetFadeState(), c.states[i]);
            if (c.states[i] == S::Delay) {
                EXPECT_EQ(cut.GetColour(), from);
            }
            if (c.states[i] == S::Hold) {
                EXPECT_EQ(cut.GetColour(), to);
            }
            EXPECT_EQ(completions, c.states[i] == S::Done || c.states[i] == S::Idle ? 1 : 0);
        }
    }
}

// The three fades of a level change, chained as the project runtime chains
// them; frame 1 is the first frame after the change was asked for.
TEST_F(FadeTaskTest, ALevelChangeRunsFrameByFrame)
{
    int secondStageFrame = 0;
    int loadFrame = 0;
    fade->StartFade(Clear, Black, 0.35f, 0, 1, [&] {
        secondStageFrame = frame;
        fade->StartFade(Black, Black, 0.0f, 0, 0, [&] {
            loadFrame = frame;
            fade->StartFade(Black, Clear, 0.35f, 1, 0, {});
        });
    });

    std::vector<FadeState> states;
    std::vector<float> alphas;
    while (frame < 60) {
        states.push_back(Frame());
        alphas.push_back(fade->GetColour().a);
    }
    EXPECT_EQ(secondStageFrame, 24);
    EXPECT_EQ(loadFrame, 26);

    using S = FadeState;
    const std::vector<S> expectedAround{S::Fade, S::Hold, S::Done, S::Fade, S::Done, S::Delay, S::Fade};
    EXPECT_EQ(std::vector<S>(states.begin() + 21, states.begin() + 28), expectedAround);
    // Opaque from the end of the fade-out until the fade-in's first update.
    for (int f = 22; f <= 28; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(alphas[f - 1], 1.0f);
    }
    EXPECT_LT(alphas[28], 1.0f);
    // The fade-in ends on its 22nd update and the task then goes idle.
    EXPECT_EQ(states[48], S::Fade);
    EXPECT_EQ(alphas[48], 0.0f);
    EXPECT_GT(alphas[47], 0.0f);
    EXPECT_EQ(states[49], S::Done);
    EXPECT_EQ(states[50], S::Idle);
}

TEST_F(FadeTaskTest, ANewFadeReplacesTheOneRunningWithoutReenteringTheDelay)
{
    fade->StartFade(Black, Clear, 0.0f, 5, 0, Logger("first"));
    EXPECT_EQ(Frame(), FadeState::Delay);
    EXPECT_EQ(Frame(), FadeState::Delay);

    const Colour red{1, 0, 0, 1};
    fade->StartFade(red, Clear, 0.0f, 1, 0, Logger("second"));
    // Still the delay, not entered again: it shows the old start colour and
    // counts down the new frames.
    EXPECT_EQ(Frame(), FadeState::Delay);
    EXPECT_EQ(fade->GetColour(), Black);
    EXPECT_EQ(Frame(), FadeState::Fade);
    EXPECT_EQ(fade->GetColour(), Clear);
    EXPECT_EQ(Frame(), FadeState::Done);
    EXPECT_EQ(calls, (std::vector<std::string>{"second at 5"}));
}

TEST_F(FadeTaskTest, ACompletionThatStartsAFadeRunsOnceAndTheNewFadeStartsNextFrame)
{
    fade->StartFade(Clear, Black, 0.0f, 0, 0, [this] {
        calls.push_back("first at " + std::to_string(frame));
        fade->StartFade(Black, Clear, 0.0f, 1, 0, Logger("second"));
    });
    EXPECT_EQ(Frame(), FadeState::Fade);
    EXPECT_EQ(Frame(), FadeState::Done);
    EXPECT_EQ(Frame(), FadeState::Delay);
    EXPECT_EQ(Frame(), FadeState::Fade);
    EXPECT_EQ(Frame(), FadeState::Done);
    EXPECT_EQ(Frame(), FadeState::Idle);
    EXPECT_EQ(calls, (std::vector<std::string>{"first at 2", "second at 5"}));
}

// A completion that replaces itself: the stored completion is the only owner
// of what the running call holds. Globals, because after the replacement the
// call must not read its own captures to find out.
struct SelfReplacingCompletion {
    static inline std::weak_ptr<int> watched;
    static inline bool aliveAfterReplacing = false;

    void operator()() const
    {
        fade->StartFade(Black, Clear, 0.0f, 0, 0, {});
        aliveAfterReplacing = !watched.expired();
    }

    FadeTask* fade;
    std::shared_ptr<int> held;
};

TEST_F(FadeTaskTest, ACompletionThatReplacesItselfStaysAliveUntilItReturns)
{
    auto held = std::make_shared<int>(1);
    SelfReplacingCompletion::watched = held;
    SelfReplacingCompletion::aliveAfterReplacing = false;
    fade->StartFade(Clear, Black, 0.0f, 0, 0, SelfReplacingCompletion{fade.get(), std::move(held)});
    Frame();
    Frame();
    EXPECT_TRUE(SelfReplacingCompletion::aliveAfterReplacing);
    // Once the call has returned, the replaced completion is gone.
    EXPECT_TRUE(SelfReplacingCompletion::watched.expired());
    EXPECT_EQ(Frame(), FadeState::Fade);
}

// A fade asked for before the task manager first starts the task (the first
// level's fade-in) is dropped by the start: that level shows at once.
TEST(FadeTaskStart, AFadeStartedBeforeTheTaskStartsIsDropped)
{
    TorvEngine::Application application;
    TorvEngine::TaskManager tasks;
    auto fade = std::make_shared<FadeTask>(&application);
    tasks.AddTask(fade);
    int completions = 0;
    fade->StartFade(Black, Clear, 0.0f, 1, 0, [&completions] { ++completions; });
    for (int i = 0; i < 5; ++i) {
        tasks.Update(kStep);
        EXPECT_EQ(fade->GetFadeState(), FadeState::Idle);
    }
    EXPECT_EQ(completions, 0);
}

}  // namespace
