#pragma once

// Input codes: keys and joystick axes as 32-bit multi-character constants
// ('left', 'spc', 'dpad'), the first character in the highest used byte.
namespace TorvUtil {

// The code of a key or axis that the tables do not know.
constexpr int UnknownInputCode = 'unk?';

// The input code of a window-library key value (sf::Keyboard::Key).
int ConvertKeyCode(int key);

// The input code of a window-library joystick axis (sf::Joystick::Axis).
// Only the horizontal axis of the hat is known; it reads as 'dpad'.
int ConvertJoystickAxis(int axis);

} // namespace TorvUtil
