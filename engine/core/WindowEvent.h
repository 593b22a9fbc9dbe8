#pragma once

namespace TorvEngine {

// One event of the main window, in the engine's own terms: keys and axes
// already carry their input codes. Which fields matter depends on the type.
struct WindowEvent {
    enum class Type {
        Closed,
        // The window's size changed; ask the window for it.
        Resized,
        LostFocus,
        GainedFocus,
        KeyPressed,
        KeyReleased,
        JoystickButtonPressed,
        JoystickButtonReleased,
        JoystickMoved,
    };

    Type type = Type::Closed;
    // Key events: the input code ('left', 'ret') and the modifiers held with it.
    int key = 0;
    bool alt = false;
    bool control = false;
    // Joystick events: the joystick's number, then the button, or the axis
    // code ('x', 'dpad') with its position as the window reports it.
    unsigned joystick = 0;
    unsigned button = 0;
    int axis = 0;
    float position = 0.0f;
};

} // namespace TorvEngine
