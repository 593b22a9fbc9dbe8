#pragma once

#include <set>
#include <unordered_map>

namespace TorvUtil {
class TimeStep;
}

namespace TorvEngine {

class KeyboardObserver;

// The engine's keyboard: remembers which keys are down, drops events that
// change nothing (the window's auto-repeat, a release of a key never
// pressed) and tells its observers of every real change.
class Keyboard {
public:
    Keyboard();
    // Observers still registered are left with a null source.
    ~Keyboard();

    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // key is an input code (e.g. 'left'); time is in seconds of the event clock.
    void KeyPressed(int key, float time);
    void KeyReleased(int key, float time);

    // Releases every key that is down, as if its release event had arrived.
    // The window sends no release for a key let go while it has no focus.
    void ReleaseAll(float time);

    // Hands the frame's time step to every observer, after the game has run.
    void Update(const TorvUtil::TimeStep& ts);

    void AddObserver(KeyboardObserver* observer);
    void RemoveObserver(KeyboardObserver* observer);

private:
    // 0 up, 1 down; entries are never removed.
    std::unordered_map<int, int> m_keyStates;
    std::set<KeyboardObserver*> m_observers;
};

} // namespace TorvEngine
