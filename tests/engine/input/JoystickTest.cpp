/*
 * Checks that a joystick passes on changes of state and drops repeats, and that observers attach
 * and detach cleanly through their lifetimes. Feed turns a list of events into calls on the
 * joystick, the joystick filters them against the state it remembers, and a recording observer
 * collects what gets through as events of the same type. Input and expected output can therefore
 * be written and compared in one form. An observer is attached by its constructor and detached by
 * its destructor.
 */
#include "engine/core/TimeStep.h"
#include "engine/input/Joystick.h"
#include "engine/input/JoystickObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using TorvEngine::Joystick;
using TorvEngine::JoystickObserver;

const float NaN = std::numeric_limits<float>::quiet_NaN();

enum class Kind { Axis, Press, Release };

struct JoyEvent {
    Kind kind;
    unsigned joystick;
    int code; // axis code or button number
    float position;
    float time;
};

// Compares floats exactly, since positions and times should come through unaltered. NaN is unequal
// to itself, so two NaN positions need a case of their own; without it the NaN rows could not
// match.
bool SameEvent(const JoyEvent& a, const JoyEvent& b)
{
    const bool samePosition = (std::isnan(a.position) && std::isnan(b.position)) || a.position == b.position;
    return a.kind == b.kind && a.joystick == b.joystick && a.code == b.code && samePosition && a.time == b.time;
}

std::string Describe(const std::vector<JoyEvent>& events)
{
    // Used for the failure message only. An axis event for 'x' on joystick 0 at position 25 and
    // time 2 reads "(0 j0 c120 p25.000000 t2.000000)", where the first number is the Kind.
    std::string text;
    for (const JoyEvent& e : events) {
        text += "(" + std::to_string(static_cast<int>(e.kind)) + " j" + std::to_string(e.joystick) + " c" +
                std::to_string(e.code) + " p" + std::to_string(e.position) + " t" + std::to_string(e.time) + ") ";
    }
    return text;
}

void ExpectEvents(const std::vector<JoyEvent>& actual, const std::vector<JoyEvent>& expected)
{
    // The sizes are compared first, and the loop stops at the first difference, so expected is not
    // indexed past its end.
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = SameEvent(actual[i], expected[i]);
    EXPECT_TRUE(same) << "actual:   " << Describe(actual) << "\nexpected: " << Describe(expected);
}

class RecordingJoystickObserver : public JoystickObserver {
public:
    explicit RecordingJoystickObserver(Joystick* joystick)
        : JoystickObserver(joystick)
    {
    }

    // Keeps the step count, which lets a test tell one update from another.
    void Update(const TorvUtil::TimeStep& ts) override { updates.push_back(ts.GetSteps()); }
    void OnAxisMoved(unsigned joystick, int axis, float position, float time) override
    {
        events.push_back({Kind::Axis, joystick, axis, position, time});
    }
    void OnButtonPressed(unsigned joystick, unsigned button, float time) override
    {
        // Buttons have no position, so 0 is filled in, the same value the expected lists use.
        events.push_back({Kind::Press, joystick, static_cast<int>(button), 0.0f, time});
    }
    void OnButtonReleased(unsigned joystick, unsigned button, float time) override
    {
        events.push_back({Kind::Release, joystick, static_cast<int>(button), 0.0f, time});
    }

    std::vector<JoyEvent> events;
    std::vector<int> updates;
};

void Feed(Joystick& joystick, const std::vector<JoyEvent>& input)
{
    for (const JoyEvent& e : input) {
        // Converted for every event but used only by the two button cases; an axis code stays
        // signed.
        const unsigned button = static_cast<unsigned>(e.code);
        switch (e.kind) {
        case Kind::Axis: joystick.AxisMoved(e.joystick, e.code, e.position, e.time); break;
        case Kind::Press: joystick.ButtonPressed(e.joystick, button, e.time); break;
        case Kind::Release: joystick.ButtonReleased(e.joystick, button, e.time); break;
        }
    }
}

struct FilterCase {
    std::string name;
    std::vector<JoyEvent> input;
    std::vector<JoyEvent> expected;
};

TEST(JoystickTest, PassesOnlyRealChanges)
{
    // Axis codes are written as characters, and an axis not yet heard from counts as being at 0.
    // In the NaN row, the events at times 1, 2 and 3 all pass, because NaN differs from whatever
    // is compared with it, another NaN included. The last 0 equals the stored 0 and is dropped.
    const std::vector<FilterCase> cases = {
        {"first axis event at 0 is dropped, the next is passed on",
         {{Kind::Axis, 0, 'x', 0.0f, 1.0f}, {Kind::Axis, 0, 'x', 25.0f, 2.0f}},
         {{Kind::Axis, 0, 'x', 25.0f, 2.0f}}},
        {"unchanged position is dropped",
         {{Kind::Axis, 0, 'y', -50.0f, 1.0f}, {Kind::Axis, 0, 'y', -50.0f, 2.0f}, {Kind::Axis, 0, 'y', 0.0f, 3.0f}},
         {{Kind::Axis, 0, 'y', -50.0f, 1.0f}, {Kind::Axis, 0, 'y', 0.0f, 3.0f}}},
        {"negative zero equals the unseen 0",
         {{Kind::Axis, 0, 'x', -0.0f, 1.0f}},
         {}},
        {"NaN is always passed on, and so is the event after it",
         {{Kind::Axis, 0, 'z', NaN, 1.0f}, {Kind::Axis, 0, 'z', NaN, 2.0f}, {Kind::Axis, 0, 'z', 0.0f, 3.0f},
          {Kind::Axis, 0, 'z', 0.0f, 4.0f}},
         {{Kind::Axis, 0, 'z', NaN, 1.0f}, {Kind::Axis, 0, 'z', NaN, 2.0f}, {Kind::Axis, 0, 'z', 0.0f, 3.0f}}},
        {"axes of different joysticks are separate",
         {{Kind::Axis, 0, 'x', 10.0f, 1.0f}, {Kind::Axis, 1, 'x', 10.0f, 2.0f}, {Kind::Axis, 0, 'y', 10.0f, 3.0f}},
         {{Kind::Axis, 0, 'x', 10.0f, 1.0f}, {Kind::Axis, 1, 'x', 10.0f, 2.0f}, {Kind::Axis, 0, 'y', 10.0f, 3.0f}}},
        {"repeated button press gives one press, the release one release",
         {{Kind::Press, 0, 2, 0.0f, 1.0f}, {Kind::Press, 0, 2, 0.0f, 2.0f}, {Kind::Release, 0, 2, 0.0f, 3.0f},
          {Kind::Release, 0, 2, 0.0f, 4.0f}},
         {{Kind::Press, 0, 2, 0.0f, 1.0f}, {Kind::Release, 0, 2, 0.0f, 3.0f}}},
        {"release of a button never pressed is dropped",
         {{Kind::Release, 0, 1, 0.0f, 1.0f}},
         {}},
        {"button 3 of joystick 0 and of joystick 1 are separate",
         {{Kind::Press, 0, 3, 0.0f, 1.0f}, {Kind::Press, 1, 3, 0.0f, 2.0f}, {Kind::Release, 1, 3, 0.0f, 3.0f},
          {Kind::Press, 0, 3, 0.0f, 4.0f}},
         {{Kind::Press, 0, 3, 0.0f, 1.0f}, {Kind::Press, 1, 3, 0.0f, 2.0f}, {Kind::Release, 1, 3, 0.0f, 3.0f}}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new joystick for each row, so that no remembered position or held button leaks into
        // the next. The observer is declared after it and is thus destroyed first.
        Joystick joystick;
        RecordingJoystickObserver observer(&joystick);
        Feed(joystick, c.input);
        ExpectEvents(observer.events, c.expected);
    }
}

TEST(JoystickTest, ReleaseAllReleasesHeldButtonsAndKeepsAxes)
{
    Joystick joystick;
    RecordingJoystickObserver observer(&joystick);
    // After this, button 0 of joystick 1 and button 4 of joystick 0 are held, button 5 is up
    // again, and axis 'x' rests at 80.
    Feed(joystick, {{Kind::Press, 1, 0, 0.0f, 1.0f},
                    {Kind::Press, 0, 4, 0.0f, 1.0f},
                    {Kind::Press, 0, 5, 0.0f, 1.0f},
                    {Kind::Release, 0, 5, 0.0f, 1.5f},
                    {Kind::Axis, 0, 'x', 80.0f, 1.5f}});
    observer.events.clear();

    // The first call releases both held buttons at time 2; the second finds none held and adds
    // nothing. The axis event then repeats position 80 and is dropped, which shows that ReleaseAll
    // did not reset the axis to 0.
    joystick.ReleaseAll(2.0f);
    joystick.ReleaseAll(2.5f);
    joystick.AxisMoved(0, 'x', 80.0f, 3.0f);

    // The order follows the joystick number, not the order of pressing: joystick 1 was pressed
    // first but is released last.
    ExpectEvents(observer.events, {{Kind::Release, 0, 4, 0.0f, 2.0f}, {Kind::Release, 1, 0, 0.0f, 2.0f}});
}

TEST(JoystickTest, UpdateReachesEveryObserverAndDestroyedObserversNoMore)
{
    Joystick joystick;
    RecordingJoystickObserver staying(&joystick);
    // Held by a pointer so that the test can destroy it while the joystick and the other observer
    // live on.
    auto leaving = std::make_unique<RecordingJoystickObserver>(&joystick);
    joystick.Update(TorvUtil::TimeStep(0.0f, 3, 1.0f / 60.0f));
    EXPECT_EQ(leaving->updates, std::vector<int>{3});
    leaving.reset();

    // Both kinds of notification are sent after the observer is gone: the joystick must no longer
    // hold a pointer to it, while the remaining one still hears everything.
    joystick.ButtonPressed(0, 0, 1.0f);
    joystick.Update(TorvUtil::TimeStep(0.0f, 1, 1.0f / 60.0f));
    EXPECT_EQ(staying.events.size(), 1u);
    EXPECT_EQ(staying.updates, (std::vector<int>{3, 1}));
}

TEST(JoystickTest, ObserverOutlivingItsJoystickIsLeftWithNoSource)
{
    auto joystick = std::make_unique<Joystick>();
    auto observer = std::make_unique<RecordingJoystickObserver>(joystick.get());
    EXPECT_EQ(observer->GetJoystick(), joystick.get());
    // The joystick goes first and must clear the observer's pointer to it. The observer's own
    // destructor runs later and then has no source to unregister from.
    joystick.reset();
    EXPECT_EQ(observer->GetJoystick(), nullptr);
    observer.reset();
}

} // namespace
