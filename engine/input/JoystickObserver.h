#pragma once

namespace TorvUtil {
class TimeStep;
}

namespace TorvEngine {

class Joystick;

// Receives the axis and button changes of one Joystick, and its per-frame
// update after the game has run. Registers itself with its source for its
// whole life.
class JoystickObserver {
public:
    // joystick may be null: the observer then hears nothing.
    explicit JoystickObserver(Joystick* joystick);
    virtual ~JoystickObserver();

    JoystickObserver(const JoystickObserver&) = delete;
    JoystickObserver& operator=(const JoystickObserver&) = delete;

    virtual void Update(const TorvUtil::TimeStep& ts) = 0;
    virtual void OnAxisMoved(unsigned joystick, int axis, float position, float time) = 0;
    virtual void OnButtonPressed(unsigned joystick, unsigned button, float time) = 0;
    virtual void OnButtonReleased(unsigned joystick, unsigned button, float time) = 0;

    // Null once the Joystick has been destroyed.
    Joystick* GetJoystick() const { return m_joystick; }

private:
    friend class Joystick;
    Joystick* m_joystick;
};

} // namespace TorvEngine
