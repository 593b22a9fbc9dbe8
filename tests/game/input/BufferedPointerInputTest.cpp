/*
 * Checks how pointer events become a state, a held count and a current and previous position for
 * the frame. The fixture's tests push events straight into the input and end a frame by updating
 * the source, which applies what is waiting. An event that follows a state change in the same
 * frame waits for the next one; otherwise it applies at once. The last test drives a single state
 * without source or input.
 */
#include "game/input/BufferedPointerInput.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "engine/input/Pointer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using App::BufferedPointerInput;
using App::PointerState;

const TorvUtil::TimeStep kStep(1.0f / 60.0f, 1, 1.0f / 60.0f);

// Compares exactly, which holds because the tests use small whole numbers that pass through
// without arithmetic.
void ExpectPosition(const b2Vec2& actual, float x, float y)
{
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
}

// The source reports no events of its own, so the tests hand them to the
// input as a source would, and advance frames through the source.
class BufferedPointerInputTest : public ::testing::Test {
protected:
    void EndFrame() { pointer.Update(kStep); }
    // Reads through the input on each call, so the result reflects the events and updates so far.
    const PointerState& First() const { return input.GetPointerState(0); }

    TorvEngine::Pointer pointer;
    BufferedPointerInput input{&pointer};
};

TEST_F(BufferedPointerInputTest, KeepsOneStateForEveryPointerOfTheSource)
{
    EXPECT_EQ(input.GetPointerCount(), pointer.GetMaxPointerCount());
    // A null source is accepted and gives an input without pointers.
    EXPECT_EQ(BufferedPointerInput(nullptr).GetPointerCount(), 0);
    // Reading outside 0 to count - 1 throws, whereas an event with such an index is dropped.
    EXPECT_THROW(input.GetPointerState(-1), TorvUtil::ArgumentException);
    EXPECT_THROW(input.GetPointerState(input.GetPointerCount()), TorvUtil::ArgumentException);
}

TEST_F(BufferedPointerInputTest, DragsAfterAPressInOneFrameFollowOnTheNextFrame)
{
    input.OnPointerEvent(0, PointerState::Press, b2Vec2(10, 20), 0.0f);
    input.OnPointerEvent(0, PointerState::Drag, b2Vec2(12, 20), 0.0f);
    input.OnPointerEvent(0, PointerState::Drag, b2Vec2(15, 25), 0.0f);
    EXPECT_EQ(First().GetCurrent(), PointerState::Down);
    EXPECT_TRUE(First().HasChanged());
    EXPECT_EQ(First().GetHeldFrames(), 0);
    // Both drags wait behind the press, so the game sees the pointer go down at (10, 20) before it
    // moves.
    EXPECT_EQ(First().GetPendingCount(), 2);
    ExpectPosition(First().GetCurrentPosition(), 10, 20);
    // A press sets the previous position too, so touching down does not look like a jump from the
    // origin.
    ExpectPosition(First().GetPreviousPosition(), 10, 20);

    EndFrame();
    EXPECT_FALSE(First().HasChanged());
    EXPECT_EQ(First().GetHeldFrames(), 1);
    EXPECT_EQ(First().GetPendingCount(), 0);
    // One update applies both waiting drags: the position goes from (10, 20) to (15, 25), and (12,
    // 20) is never seen as a frame's position.
    ExpectPosition(First().GetCurrentPosition(), 15, 25);
    ExpectPosition(First().GetPreviousPosition(), 10, 20);

    // Once nothing waits, a drag moves the pointer within its own frame.
    input.OnPointerEvent(0, PointerState::Drag, b2Vec2(16, 26), 0.1f);
    ExpectPosition(First().GetCurrentPosition(), 16, 26);
    EXPECT_EQ(First().GetPendingCount(), 0);
}

TEST_F(BufferedPointerInputTest, AMoveWhileUpHoversAndFollowsThePointerThenAPressGoesDown)
{
    input.OnPointerEvent(0, PointerState::Move, b2Vec2(5, 5), 0.0f);
    EXPECT_EQ(First().GetCurrent(), PointerState::Hovering);
    // Hovering counts as not held, with the same -1 as a pointer that is up.
    EXPECT_EQ(First().GetHeldFrames(), -1);
    // Ends the frame in which the pointer went from up to hovering; without this the next move
    // would have to wait.
    EndFrame();
    ExpectPosition(First().GetPreviousPosition(), 5, 5);

    // Still hovering: the move applies at once and the frame before keeps its position.
    input.OnPointerEvent(0, PointerState::Move, b2Vec2(8, 9), 0.05f);
    ExpectPosition(First().GetCurrentPosition(), 8, 9);
    ExpectPosition(First().GetPreviousPosition(), 5, 5);
    EndFrame();
    ExpectPosition(First().GetPreviousPosition(), 8, 9);

    input.OnPointerEvent(0, PointerState::Press, b2Vec2(6, 6), 0.1f);
    EXPECT_EQ(First().GetCurrent(), PointerState::Down);
    EXPECT_EQ(First().GetPrevious(), PointerState::Hovering);
    EXPECT_EQ(First().GetHeldFrames(), 0);
}

TEST_F(BufferedPointerInputTest, EventsOutsideTheBufferedRangeAreIgnored)
{
    // The values just outside the range are tried along with the extremes of int, and the loop
    // below confirms that no pointer took the press.
    for (int index : {-1, input.GetPointerCount(), INT_MAX, INT_MIN}) {
        input.OnPointerEvent(index, PointerState::Press, b2Vec2(1, 1), 0.0f);
    }
    for (int index = 0; index < input.GetPointerCount(); ++index) {
        EXPECT_EQ(input.GetPointerState(index).GetCurrent(), PointerState::Up);
        EXPECT_EQ(input.GetPointerState(index).GetPendingCount(), 0);
    }
    // An index inside the range still works, which needs a source with at least 12 pointers.
    input.OnPointerEvent(11, PointerState::Press, b2Vec2(1, 1), 0.0f);
    EXPECT_EQ(input.GetPointerState(11).GetCurrent(), PointerState::Down);
}

// One event applied to a pointer in a given state, on a frame where nothing
// else has changed.
TEST(PointerStateTest, EachEventTypeSetsStateCountAndPositions)
{
    enum class Start { Up, DownHeldTwoFrames };
    struct Case {
        const char* what;
        Start start;
        // A plain int, so that the table can also hold 4 and -1, which are not event types.
        int type;
        int state;
        int heldFrames;
        b2Vec2 current;
        b2Vec2 previous;
    };
    const b2Vec2 origin(0, 0);
    const b2Vec2 downAt(3, 4);
    const b2Vec2 to(7, 8);
    // Only a press moves both positions to the new point; the other known events leave the
    // previous one behind. A press or drag on a pointer already down keeps the count at 2, while a
    // move or release drops it to -1.
    const std::vector<Case> cases{
        {"press on an up pointer shows no movement", Start::Up, PointerState::Press, PointerState::Down, 0, to, to},
        {"drag on an up pointer goes down and moves", Start::Up, PointerState::Drag, PointerState::Down, 0, to, origin},
        {"move on an up pointer hovers", Start::Up, PointerState::Move, PointerState::Hovering, -1, to, origin},
        {"release on an up pointer moves it", Start::Up, PointerState::Release, PointerState::Up, -1, to, origin},
        {"release on a down pointer", Start::DownHeldTwoFrames, PointerState::Release, PointerState::Up, -1, to, downAt},
        {"drag on a down pointer keeps its count", Start::DownHeldTwoFrames, PointerState::Drag, PointerState::Down, 2,
         to, downAt},
        {"press on a down pointer keeps its count", Start::DownHeldTwoFrames, PointerState::Press, PointerState::Down, 2,
         to, to},
        {"move on a down pointer hovers", Start::DownHeldTwoFrames, PointerState::Move, PointerState::Hovering, -1, to,
         downAt},
        {"an unknown type does nothing", Start::DownHeldTwoFrames, 4, PointerState::Down, 2, downAt, downAt},
        {"a negative type does nothing", Start::Up, -1, PointerState::Up, -1, origin, origin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointerState pointer;
        if (c.start == Start::DownHeldTwoFrames) {
            // The press starts the count at 0 and the two updates bring it to 2. They also end the
            // frame of the change, so the event under test applies at once instead of waiting.
            pointer.SetEvent(PointerState::Press, downAt);
            pointer.Update();
            pointer.Update();
        }
        pointer.SetEvent(c.type, to);
        EXPECT_EQ(pointer.GetCurrent(), c.state);
        EXPECT_EQ(pointer.GetHeldFrames(), c.heldFrames);
        ExpectPosition(pointer.GetCurrentPosition(), c.current.x, c.current.y);
        ExpectPosition(pointer.GetPreviousPosition(), c.previous.x, c.previous.y);
    }
}

}  // namespace
