/*
 * Checks how joystick reports turn into per-frame axis and button state. Except in the count test,
 * reports go into the joystick source, which passes them on to the input, and the test then reads
 * the input. Updating the source ends the frame: current axis values become the previous ones,
 * held counts grow, and a release that had to wait takes effect.
 */
#include "game/input/BufferedJoystickInput.h"

#include "engine/core/TimeStep.h"
#include "engine/input/Joystick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using App::AxisState;
using App::BufferedJoystickInput;
using App::ButtonState;

const TorvUtil::TimeStep kStep(1.0f / 60.0f, 1, 1.0f / 60.0f);
constexpr int AxisX = 'X';

// The joystick source and the input over it; each frame's events reach the
// input before the game reads it, and the source's update comes after.
class BufferedJoystickInputTest : public ::testing::Test {
protected:
    // Only the source is updated; the input steps along with it, so no test steps the input
    // itself.
    void EndFrame() { joystick.Update(kStep); }

    // Returns a copy. For an axis with no report yet it records a failure and returns a default
    // state, so the test goes on without dereferencing null.
    AxisState Axis(unsigned stick, int axis) const
    {
        const AxisState* state = input.FindAxis(stick, axis);
        EXPECT_NE(state, nullptr);
        return state == nullptr ? AxisState{} : *state;
    }

    // Declared before the input, which takes its address, so it is built first and destroyed last.
    TorvEngine::Joystick joystick;
    BufferedJoystickInput input{&joystick};
};

// Events are handed to the input directly here: the source would drop a
// release of a button that it never saw pressed.
TEST_F(BufferedJoystickInputTest, CountIsTheHighestJoystickNamedPlusOne)
{
    enum class Event { Axis, Press, Release };
    struct Step {
        Event event;
        unsigned joystick;
        int count;
    };
    // The count is a running maximum: a release on joystick 4 raises it from 3 to 5 although no
    // press came before, and the later axis report on joystick 1 leaves it at 8.
    const std::vector<Step> steps{
        {Event::Axis, 2, 3},
        {Event::Press, 0, 3},
        {Event::Release, 0, 3},
        {Event::Release, 4, 5},
        {Event::Press, 6, 7},
        {Event::Axis, 7, 8},
        {Event::Axis, 1, 8},
    };
    EXPECT_EQ(input.GetJoystickCount(), 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.joystick);
        switch (step.event) {
        case Event::Axis:
            input.OnAxisMoved(step.joystick, AxisX, 0.5f, 0.0f);
            break;
        case Event::Press:
            input.OnButtonPressed(step.joystick, 1, 0.0f);
            break;
        case Event::Release:
            input.OnButtonReleased(step.joystick, 2, 0.0f);
            break;
        }
        EXPECT_EQ(input.GetJoystickCount(), step.count);
    }
}

TEST_F(BufferedJoystickInputTest, AnAxisShowsItsLastPositionAndThatOfTheFrameBefore)
{
    EXPECT_EQ(input.FindAxis(0, AxisX), nullptr);
    joystick.AxisMoved(0, AxisX, 0.5f, 0.0f);
    // Before its first report an axis counts as resting at -1, not 0.
    EXPECT_EQ(Axis(0, AxisX).previous, -1.0f);
    EXPECT_EQ(Axis(0, AxisX).current, 0.5f);
    EndFrame();
    EXPECT_EQ(Axis(0, AxisX).previous, 0.5f);
    EXPECT_EQ(Axis(0, AxisX).current, 0.5f);

    // Within a frame the last report wins.
    joystick.AxisMoved(0, AxisX, -0.25f, 0.1f);
    joystick.AxisMoved(0, AxisX, 1.0f, 0.1f);
    // The -0.25 of the same frame never shows up as the previous value, which stays the 0.5 the
    // last frame ended on.
    EXPECT_EQ(Axis(0, AxisX).previous, 0.5f);
    EXPECT_EQ(Axis(0, AxisX).current, 1.0f);
    EndFrame();
    EXPECT_EQ(Axis(0, AxisX).previous, 1.0f);

    // Axes of another joystick or another code are separate.
    EXPECT_EQ(input.FindAxis(1, AxisX), nullptr);
    EXPECT_EQ(input.FindAxis(0, 'Y'), nullptr);
}

TEST_F(BufferedJoystickInputTest, AButtonTappedWithinOneFrameIsDownThenUp)
{
    joystick.ButtonPressed(0, 3, 0.0f);
    joystick.ButtonReleased(0, 3, 0.01f);
    const ButtonState* button = input.FindButton(0, 3);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->WasPressed());
    // The release waits for the next frame, so a tap shorter than a frame can still be read as a
    // press.
    EXPECT_EQ(button->GetHeldFrames(), 0);
    EndFrame();
    EXPECT_FALSE(button->IsDown());
    EXPECT_TRUE(button->HasChanged());
    EndFrame();
    EXPECT_FALSE(button->HasChanged());
}

TEST_F(BufferedJoystickInputTest, SameButtonOfTwoJoysticksIsTwoStates)
{
    joystick.ButtonPressed(0, 3, 0.0f);
    // A frame passes between the two presses, so the counts differ, 1 against 0, and a shared
    // state would show.
    EndFrame();
    joystick.ButtonPressed(1, 3, 0.1f);
    ASSERT_NE(input.FindButton(0, 3), nullptr);
    ASSERT_NE(input.FindButton(1, 3), nullptr);
    EXPECT_EQ(input.FindButton(0, 3)->GetHeldFrames(), 1);
    EXPECT_EQ(input.FindButton(1, 3)->GetHeldFrames(), 0);
    EXPECT_EQ(input.FindButton(0, 4), nullptr);
}

}  // namespace
