#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>

namespace TorvUtil {
class TimeStep;
}

namespace TorvEngine {

class JoystickObserver;

// The engine's joysticks: remembers the last position of every axis and the
// state of every button, drops events that change nothing and tells its
// observers of every real change.
class Joystick {
public:
    Joystick();
    // Observers still registered are left with a null source.
    ~Joystick();

    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // axis is an input code; position is as the window reports it. A NaN
    // position is always passed on, and so is the event after it.
    void AxisMoved(unsigned joystick, int axis, float position, float time);
    void ButtonPressed(unsigned joystick, unsigned button, float time);
    void ButtonReleased(unsigned joystick, unsigned button, float time);

    // Releases every button that is down, as if its release event had
    // arrived. Axes keep their positions.
    void ReleaseAll(float time);

    // Hands the frame's time step to every observer, after the game has run.
    void Update(const TorvUtil::TimeStep& ts);

    void AddObserver(JoystickObserver* observer);
    void RemoveObserver(JoystickObserver* observer);

private:
    template <typename Second>
    struct PairHash {
        std::size_t operator()(const std::pair<unsigned, Second>& key) const
        {
            const std::size_t h = std::hash<unsigned>()(key.first);
            return h ^ (std::hash<Second>()(key.second) + 0x9e3779b9u + (h << 6) + (h >> 2));
        }
    };
    using AxisKey = std::pair<unsigned, int>;
    using ButtonKey = std::pair<unsigned, unsigned>;

    // Entries are never removed; unseen axes are at 0.0, unseen buttons up.
    std::unordered_map<AxisKey, float, PairHash<int>> m_axes;
    std::unordered_map<ButtonKey, int, PairHash<unsigned>> m_buttons;
    std::set<JoystickObserver*> m_observers;
};

} // namespace TorvEngine
