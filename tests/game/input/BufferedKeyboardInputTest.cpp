/*
 * Checks the per-frame state of keys fed through the keyboard source. Presses and releases go in
 * first, the test reads the keys, and updating the keyboard then moves the input on by one frame.
 * Lookups hand out references that stay current, so several tests take one and read it across
 * frames.
 */
#include "game/input/BufferedKeyboardInput.h"

#include "engine/core/TimeStep.h"
#include "engine/input/Keyboard.h"

#include <gtest/gtest.h>

namespace {

using App::BufferedKeyboardInput;
using App::ButtonState;

const TorvUtil::TimeStep kStep(1.0f / 60.0f, 1, 1.0f / 60.0f);

// The keyboard and the input over it, stepped as the frame loop steps them:
// events first, then the game reads, then the sources update.
class BufferedKeyboardInputTest : public ::testing::Test {
protected:
    void EndFrame() { keyboard.Update(kStep); }

    // Must precede the input, which is constructed with its address.
    TorvEngine::Keyboard keyboard;
    BufferedKeyboardInput input{&keyboard};
};

TEST_F(BufferedKeyboardInputTest, AKeyNeverSeenIsUpAndStaysUp)
{
    // Looking up a key without events gives a usable state, with -1 as the held count of a key
    // that is up.
    const ButtonState& key = input.GetKey('spc');
    EXPECT_FALSE(key.IsDown());
    EXPECT_FALSE(key.WasPressed());
    EXPECT_EQ(key.GetHeldFrames(), -1);
    EndFrame();
    EndFrame();
    EXPECT_FALSE(key.HasChanged());
    EXPECT_EQ(key.GetHeldFrames(), -1);
}

TEST_F(BufferedKeyboardInputTest, ATapWithinOneFrameIsSeenPressedThenReleased)
{
    keyboard.KeyPressed('up', 0.1f);
    keyboard.KeyReleased('up', 0.11f);
    const ButtonState& key = input.GetKey('up');
    EXPECT_TRUE(key.WasPressed());
    EXPECT_EQ(key.GetHeldFrames(), 0);
    EndFrame();
    EXPECT_FALSE(key.IsDown());
    EXPECT_TRUE(key.HasChanged());
    EndFrame();
    EXPECT_FALSE(key.HasChanged());
}

TEST_F(BufferedKeyboardInputTest, KeysAreIndependentAndAutoRepeatKeepsTheCount)
{
    keyboard.KeyPressed('left', 0.0f);
    EndFrame();
    keyboard.KeyPressed('rght', 0.1f);
    keyboard.KeyPressed('left', 0.1f);  // the window's auto-repeat
    EXPECT_TRUE(input.GetKey('rght').WasPressed());
    EXPECT_FALSE(input.GetKey('left').WasPressed());
    // The 1 comes from the frame that ended since the first press; a repeat taken for a new press
    // would put it back to 0.
    EXPECT_EQ(input.GetKey('left').GetHeldFrames(), 1);
    EXPECT_EQ(input.GetKey('rght').GetHeldFrames(), 0);
    EndFrame();
    keyboard.KeyReleased('left', 0.2f);
    // Nothing else happened to this key in the frame, so its release shows at once instead of
    // waiting as in a tap.
    EXPECT_FALSE(input.GetKey('left').IsDown());
    EXPECT_TRUE(input.GetKey('rght').IsDown());
    EXPECT_EQ(input.GetKey('rght').GetHeldFrames(), 1);
}

// Behaviours keep the reference for their whole life.
TEST_F(BufferedKeyboardInputTest, AKeyReferenceSurvivesManyMoreKeys)
{
    const ButtonState& z = input.GetKey('z');
    // Codes 1000 to 2999 add 2000 further states, enough to make storage that moves its elements
    // leave the reference dangling.
    for (int code = 0; code < 2000; ++code) {
        input.GetKey(1000 + code);
    }
    keyboard.KeyPressed('z', 0.0f);
    EXPECT_TRUE(z.WasPressed());
    EXPECT_EQ(&z, &input.GetKey('z'));
}

}  // namespace
