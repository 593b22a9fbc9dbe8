/*
 * Drives a button through scripted frames and checks what a reader sees in each. SetState offers
 * states, the getters read the outcome, and Update closes the frame, so the order offer, read,
 * advance matters. The first test runs a table of such scripts, while the other two look directly
 * at the queue behind SetState and at Apply, which bypasses it.
 */
#include "game/input/ButtonState.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using App::ButtonState;

// What a reader sees during one frame's game update.
struct Seen {
    bool down;
    bool pressed;
    bool changed;
    // -1 while the button is up, 0 in the frame of the press, then one more for each later frame
    // it stays down.
    int heldFrames;

    // Comparing whole values lets one EXPECT_EQ check a frame, and the stream operator makes a
    // mismatch readable.
    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& s)
    {
        return out << "{down " << s.down << ", pressed " << s.pressed << ", changed " << s.changed << ", held "
                   << s.heldFrames << "}";
    }
};

// The states offered before a frame's game update, and what the update sees.
struct Frame {
    // Passed to SetState in this order; an empty list is a frame without events.
    std::vector<int> offered;
    Seen seen;
};

Seen Read(const ButtonState& state)
{
    return {state.IsDown(), state.WasPressed(), state.HasChanged(), state.GetHeldFrames()};
}

// Up and Released differ only in `changed`, which is set for the one frame in which the button
// goes up.
const Seen Up{false, false, false, -1};
const Seen Released{false, false, true, -1};
const Seen Pressed{true, true, true, 0};
Seen Held(int frames)
{
    return {true, false, false, frames};
}

// Each frame: the events arrive, the game reads, then the frame advances.
TEST(ButtonStateTest, AppliesAtMostOneChangeAFrameInArrivalOrder)
{
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    // For {1, 0} the press applies at once and the release waits; the first Update applies it,
    // giving Released, and the second gives Up. Offers that alter nothing cost no frame: in {1, 0,
    // 0, 1} the second press shows right after the release.
    const std::vector<Case> cases{
        {"an untouched button stays up", {{{}, Up}, {{}, Up}}},
        {"a press held for three updates counts its frames",
         {{{1}, Pressed}, {{}, Held(1)}, {{}, Held(2)}, {{}, Held(3)}}},
        {"a release is a change that is not down",
         {{{1}, Pressed}, {{}, Held(1)}, {{0}, Released}, {{}, Up}}},
        {"a press and a release in one frame are seen over two frames",
         {{{1, 0}, Pressed}, {{}, Released}, {{}, Up}}},
        {"a held button released and pressed in one frame shows the press next frame",
         {{{1}, Pressed}, {{}, Held(1)}, {{0, 1}, Released}, {{}, Pressed}, {{}, Held(1)}}},
        {"press, release, press in one frame take three frames",
         {{{1, 0, 1}, Pressed}, {{}, Released}, {{}, Pressed}, {{}, Held(1)}}},
        {"a press of a button already down keeps its count",
         {{{1}, Pressed}, {{}, Held(1)}, {{1}, Held(2)}, {{}, Held(3)}}},
        {"a release offered while a press still waits comes a frame after the press",
         {{{1}, Pressed}, {{}, Held(1)}, {{0, 1, 0}, Released}, {{}, Pressed}, {{}, Released}, {{}, Up}}},
        {"a change offered in the frame after a delayed press waits one more frame",
         {{{1}, Pressed}, {{}, Held(1)}, {{0, 1}, Released}, {{0}, Pressed}, {{}, Released}, {{}, Up}}},
        {"a release of a button that is up changes nothing", {{{0}, Up}, {{}, Up}}},
        {"a queued state that changes nothing lets the next one follow at once",
         {{{1, 0, 0, 1}, Pressed}, {{}, Released}, {{}, Pressed}, {{}, Held(1)}}},
        {"a state other than 0 or 1 has no effect",
         {{{7}, Up}, {{1, 7, 0}, Pressed}, {{}, Released}, {{}, Up}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonState state;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            for (int offered : c.frames[i].offered) {
                state.SetState(offered);
            }
            // The read has to come before Update, which ends the frame and may already apply the
            // next waiting state.
            EXPECT_EQ(Read(state), c.frames[i].seen);
            state.Update();
        }
    }
}

TEST(ButtonStateTest, ChangesWaitInTheQueueUntilTheirFrame)
{
    ButtonState state;
    state.SetState(1);
    state.SetState(0);
    state.SetState(1);
    // The first state took effect on arrival, so only the 0 and the last 1 wait.
    EXPECT_EQ(state.GetPendingCount(), 2);
    EXPECT_EQ(state.GetPrevious(), 0);
    EXPECT_EQ(state.GetCurrent(), 1);

    // Applying the queue within the frame of a change applies nothing.
    state.ApplyPending();
    EXPECT_EQ(state.GetPendingCount(), 2);

    // Advancing opens a new frame, which has room for one waiting change.
    state.Update();
    EXPECT_EQ(state.GetPendingCount(), 1);
    EXPECT_EQ(state.GetCurrent(), 0);
    state.Update();
    EXPECT_EQ(state.GetPendingCount(), 0);
    EXPECT_EQ(state.GetCurrent(), 1);
}

TEST(ButtonStateTest, ApplyChangesTheStateAtOnceWhateverHasChangedThisFrame)
{
    ButtonState state;
    state.Apply(1);
    state.Apply(0);
    // Both calls take effect, yet nothing counts as changed: the state is compared with that of
    // the previous frame, which was also 0.
    EXPECT_EQ(Read(state), Up);
    state.Apply(1);
    EXPECT_EQ(Read(state), Pressed);
}

}  // namespace
