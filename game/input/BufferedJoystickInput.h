#pragma once

#include "engine/input/JoystickObserver.h"
#include "game/input/ButtonState.h"

#include <cstdint>
#include <unordered_map>

namespace TorvEngine {
class Joystick;
}

namespace App {

// One joystick axis: the position of the frame before and the last one
// reported. Within a frame the last report wins; nothing is queued.
struct AxisState {
    float previous = -1.0f;
    float current = -1.0f;
};

// The game's per-frame view of the joysticks: every axis and button that an
// event has named, buttons under the one-change-a-frame rule of ButtonState.
class BufferedJoystickInput : public TorvEngine::JoystickObserver {
public:
    // Registers with the joystick source (which may be null: nothing is heard then).
    explicit BufferedJoystickInput(TorvEngine::Joystick* joystick);
    ~BufferedJoystickInput() override;

    // The highest joystick index any event has named, plus 1; 0 before any event.
    int GetJoystickCount() const { return m_joystickCount; }
    // The axis or button state, or null when no event has named it yet.
    const AxisState* FindAxis(unsigned joystick, int axis) const;
    const ButtonState* FindButton(unsigned joystick, unsigned button) const;

    // Every axis takes its current position as the previous one, then every
    // button advances one frame; the time step is not used.
    void Update(const TorvUtil::TimeStep& ts) override;
    void OnAxisMoved(unsigned joystick, int axis, float position, float time) override;
    void OnButtonPressed(unsigned joystick, unsigned button, float time) override;
    void OnButtonReleased(unsigned joystick, unsigned button, float time) override;

private:
    // The joystick index in the high half, the axis code or button in the low.
    using Key = std::uint64_t;
    static Key MakeKey(unsigned joystick, std::uint32_t low);

    void CountJoystick(unsigned joystick);

    int m_joystickCount = 0;
    std::unordered_map<Key, AxisState> m_axes;
    std::unordered_map<Key, ButtonState> m_buttons;
};

}  // namespace App
