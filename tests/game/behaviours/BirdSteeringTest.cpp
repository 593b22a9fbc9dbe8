// The two steering rules the bird and the egg share: moving a speed toward
// its target, and which of the direction keys wins.
#include "game/behaviours/PlayerControls.h"

#include "game/input/ButtonState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using App::Approach;
using App::ButtonState;

TEST(BirdSteeringTest, ApproachMovesTowardTheTargetByAtMostOneStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float value, target, step;
        float expected;
    };
    // The expected values are compared exactly, which works because the inputs and results are
    // small enough to be exact in single precision. A full step from 98.5 would give 101.5 and one
    // from -45 would give -65, so those rows show the clamp at the target from either side.
    const Case cases[] = {
        {"far below: one step up", 10.0f, 100.0f, 3.0f, 13.0f},
        {"just below: stops at the target", 98.5f, 100.0f, 3.0f, 100.0f},
        {"far above: one step down", 100.0f, -50.0f, 20.0f, 80.0f},
        {"just above: stops at the target", -45.0f, -50.0f, 20.0f, -50.0f},
        {"at the target: stays", 7.0f, 7.0f, 3.0f, 7.0f},
        {"a step of nothing: stays", 7.0f, 100.0f, 0.0f, 7.0f},
        {"a target that is not a number: stays", 7.0f, nan, 3.0f, 7.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Approach(c.value, c.target, c.step), c.expected) << c.name;
    }
    // Kept out of the table because NaN compares unequal even to itself, so EXPECT_EQ could not
    // pass on it.
    EXPECT_TRUE(std::isnan(Approach(nan, 1.0f, 1.0f))) << "a value that is not a number stays one";
}

// A key pressed `framesAgo` frames before the current one (0: in this frame),
// or never.
ButtonState Key(int framesAgo)
{
    ButtonState key;
    if (framesAgo >= 0) {
        key.SetState(1);
        // The press has to come first: each Update after it puts it one frame further back, and
        // with 0 the key stays as just pressed.
        for (int frame = 0; frame < framesAgo; ++frame) {
            key.Update();
        }
    }
    return key;
}

TEST(BirdSteeringTest, TheDirectionKeyPressedLaterWins)
{
    // Any negative count makes Key skip the press and return an untouched state.
    constexpr int Up = -1;
    struct Case {
        const char* name;
        int left, right;
        int expected;
    };
    // The smaller count is the later press: left 5 and right 0 give 1, to the right.
    const Case cases[] = {
        {"neither key", Up, Up, 0},
        {"left alone", 3, Up, -1},
        {"right alone", Up, 3, 1},
        {"left held, then right pressed", 5, 0, 1},
        {"right held, then left pressed", 0, 5, -1},
        {"both pressed in the same frame go right", 2, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(App::SteeringDirection(Key(c.left), Key(c.right)), c.expected) << c.name;
    }
}

TEST(BirdSteeringTest, LettingGoOfTheLaterKeyTurnsBackToTheEarlierOne)
{
    ButtonState left = Key(5);
    ButtonState right = Key(1);
    ASSERT_EQ(App::SteeringDirection(left, right), 1);
    // No Update follows the release, so the turn to the left key, still held, must show at once.
    right.SetState(0);
    EXPECT_EQ(App::SteeringDirection(left, right), -1);
}

}  // namespace
