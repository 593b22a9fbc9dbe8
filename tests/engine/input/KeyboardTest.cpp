/*
 * Checks that a keyboard reports a key only when its state changes, and that observers follow its
 * lifetime correctly. Feed plays a list of events into the keyboard, which compares each with the
 * remembered state of that key, and a recording observer stores what is passed on. Constructing an
 * observer attaches it and destroying it detaches it, so the order of destruction matters in the
 * last tests.
 */
#include "engine/core/TimeStep.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TorvEngine::Keyboard;
using TorvEngine::KeyboardObserver;

struct KeyEvent {
    bool pressed;
    int key;
    float time;

    // Lets whole event lists be compared with EXPECT_EQ. Times are compared exactly, so the
    // keyboard must hand them on unchanged.
    bool operator==(const KeyEvent&) const = default;
};

class RecordingKeyboardObserver : public KeyboardObserver {
public:
    explicit RecordingKeyboardObserver(Keyboard* keyboard)
        : KeyboardObserver(keyboard)
    {
    }

    void Update(const TorvUtil::TimeStep& ts) override { updates.push_back(ts.GetDelta()); }
    void OnKeyPressed(int key, float time) override { events.push_back({true, key, time}); }
    void OnKeyReleased(int key, float time) override { events.push_back({false, key, time}); }

    std::vector<KeyEvent> events;
    std::vector<float> updates;
};

void Feed(Keyboard& keyboard, const std::vector<KeyEvent>& input)
{
    for (const KeyEvent& e : input) {
        if (e.pressed)
            keyboard.KeyPressed(e.key, e.time);
        else
            keyboard.KeyReleased(e.key, e.time);
    }
}

struct FilterCase {
    std::string name;
    std::vector<KeyEvent> input;
    std::vector<KeyEvent> expected;
};

TEST(KeyboardTest, PassesOnlyRealChanges)
{
    // Key codes are multi-character literals, whose int values are implementation-defined. In the
    // row "keys have separate states" the presses at times 3 and 5 repeat keys already held, so
    // six inputs leave four events. Releasing 'left' at time 4 does not affect 'rght', which stays
    // held until time 6.
    const std::vector<FilterCase> cases = {
        {"press and release",
         {{true, 'left', 1.0f}, {false, 'left', 2.0f}},
         {{true, 'left', 1.0f}, {false, 'left', 2.0f}}},
        {"auto-repeat while held gives one press",
         {{true, 'up', 1.0f}, {true, 'up', 1.1f}, {true, 'up', 1.2f}, {false, 'up', 1.5f}},
         {{true, 'up', 1.0f}, {false, 'up', 1.5f}}},
        {"release of a key never pressed is dropped",
         {{false, 'rght', 1.0f}},
         {}},
        {"second release is dropped",
         {{true, 'z', 1.0f}, {false, 'z', 2.0f}, {false, 'z', 3.0f}},
         {{true, 'z', 1.0f}, {false, 'z', 2.0f}}},
        {"keys have separate states",
         {{true, 'left', 1.0f}, {true, 'rght', 2.0f}, {true, 'left', 3.0f}, {false, 'left', 4.0f},
          {true, 'rght', 5.0f}, {false, 'rght', 6.0f}},
         {{true, 'left', 1.0f}, {true, 'rght', 2.0f}, {false, 'left', 4.0f}, {false, 'rght', 6.0f}}},
        {"press after release is passed on again",
         {{true, '1', 1.0f}, {false, '1', 2.0f}, {true, '1', 3.0f}},
         {{true, '1', 1.0f}, {false, '1', 2.0f}, {true, '1', 3.0f}}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh keyboard for each row, because a key left held would swallow a press in the next
        // one.
        Keyboard keyboard;
        RecordingKeyboardObserver observer(&keyboard);
        Feed(keyboard, c.input);
        EXPECT_EQ(observer.events, c.expected);
    }
}

TEST(KeyboardTest, EveryObserverHearsEveryChangeAndUpdate)
{
    Keyboard keyboard;
    RecordingKeyboardObserver first(&keyboard);
    RecordingKeyboardObserver second(&keyboard);

    keyboard.KeyPressed('spc', 0.5f);
    // Two steps of 0.25 give the delta of 0.5 that the observers record; the elapsed time of 0.02
    // has no part in it.
    keyboard.Update(TorvUtil::TimeStep(0.02f, 2, 0.25f));

    for (const RecordingKeyboardObserver* observer : {&first, &second}) {
        EXPECT_EQ(observer->events, (std::vector<KeyEvent>{{true, 'spc', 0.5f}}));
        EXPECT_EQ(observer->updates, (std::vector<float>{0.5f}));
    }
}

TEST(KeyboardTest, ReleaseAllReleasesEveryHeldKeyOnce)
{
    Keyboard keyboard;
    RecordingKeyboardObserver observer(&keyboard);
    // 'z' is already up again, so only 'left' and 'up' are held when ReleaseAll is called.
    Feed(keyboard, {{true, 'left', 1.0f}, {true, 'up', 1.5f}, {true, 'z', 2.0f}, {false, 'z', 2.5f}});
    observer.events.clear();

    keyboard.ReleaseAll(3.0f);
    // No key is held any more, so this call must report nothing.
    keyboard.ReleaseAll(3.5f);

    // 'up' is the smaller code of the two.
    EXPECT_EQ(observer.events, (std::vector<KeyEvent>{{false, 'up', 3.0f}, {false, 'left', 3.0f}}));

    observer.events.clear();
    // ReleaseAll also updated the remembered state: a release that arrives late is dropped as a
    // repeat, and the next press counts as a real change.
    keyboard.KeyReleased('left', 4.0f);
    keyboard.KeyPressed('left', 5.0f);
    EXPECT_EQ(observer.events, (std::vector<KeyEvent>{{true, 'left', 5.0f}}));
}

TEST(KeyboardTest, ObserverUnregistersWhenDestroyed)
{
    Keyboard keyboard;
    RecordingKeyboardObserver staying(&keyboard);
    {
        // Lives only to the end of this block, so the calls after it reach a keyboard that must
        // have forgotten this observer.
        RecordingKeyboardObserver leaving(&keyboard);
        EXPECT_EQ(leaving.GetKeyboard(), &keyboard);
    }
    keyboard.KeyPressed('left', 1.0f);
    keyboard.Update(TorvUtil::TimeStep(0.0f, 1, 1.0f / 60.0f));
    EXPECT_EQ(staying.events.size(), 1u);
}

TEST(KeyboardTest, ObserverOutlivingItsKeyboardIsLeftWithNoSource)
{
    auto keyboard = std::make_unique<Keyboard>();
    auto observer = std::make_unique<RecordingKeyboardObserver>(keyboard.get());
    // Destroying the keyboard first must set the observer's pointer to null, since the observer's
    // destructor runs afterwards and would otherwise reach into a dead object.
    keyboard.reset();
    EXPECT_EQ(observer->GetKeyboard(), nullptr);
    observer.reset();

    // A null keyboard is a valid argument and gives an observer without a source, the same state
    // as after its keyboard was destroyed. Its destructor has to cope with that too.
    RecordingKeyboardObserver detached(nullptr);
    EXPECT_EQ(detached.GetKeyboard(), nullptr);
}

} // namespace
