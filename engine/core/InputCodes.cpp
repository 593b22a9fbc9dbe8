/*
 * Translates SFML's key and joystick axis numbers into the engine's own integer codes, so that
 * code comparing inputs need not know SFML's enumerations. Many keys give their plain character,
 * the others a multi-character literal such as 'esc'. The int value of such a literal is defined
 * by the compiler, so codes are to be compared with the same literals and not with numbers.
 */
#include "engine/core/InputCodes.h"

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

namespace TorvUtil {

int ConvertKeyCode(int key)
{
    using K = sf::Keyboard;
    // Relies on SFML numbering A to Z without gaps: K::C is two past K::A and gives 'c'. The
    // letter is lower case even with Shift held, as only the key is known here.
    if (key >= K::A && key <= K::Z)
        return 'a' + (key - K::A);
    if (key >= K::Num0 && key <= K::Num9)
        return '0' + (key - K::Num0);

    switch (key) {
    case K::Escape: return 'esc';
    case K::LControl: return 'lctl';
    case K::LShift: return 'lsft';
    case K::LAlt: return 'lalt';
    case K::LSystem: return 'lsup';
    case K::RControl: return 'rctl';
    case K::RShift: return 'rsft';
    case K::RAlt: return 'ralt';
    case K::RSystem: return 'rsup';
    case K::Menu: return 'menu';
    case K::LBracket: return '[';
    case K::RBracket: return ']';
    case K::Semicolon: return ';';
    case K::Comma: return ',';
    case K::Period: return '.';
    case K::Quote: return '\'';
    case K::Slash: return '/';
    case K::Backslash: return '\\';
    case K::Tilde: return '`';
    case K::Equal: return '=';
    case K::Hyphen: return '-';
    case K::Space: return 'spc';
    // FrameLoop holds this same literal as ReturnKeyCode, so the two must change together.
    case K::Enter: return 'ret';
    case K::Backspace: return 'bksp';
    // Games written against these codes compare Tab with 'tag'.
    case K::Tab: return 'tag';
    case K::PageUp: return 'pgup';
    case K::PageDown: return 'pgdn';
    case K::End: return 'end';
    case K::Home: return 'home';
    case K::Insert: return 'ins';
    case K::Delete: return 'del';
    // The k prefix keeps the keypad apart from the main keys: Subtract gives 'k-' but Hyphen '-',
    // and Numpad0 gives 'k0' but Num0 '0'.
    case K::Add: return 'k+';
    case K::Subtract: return 'k-';
    case K::Multiply: return 'k*';
    case K::Divide: return 'k/';
    case K::Left: return 'left';
    case K::Right: return 'rght';
    case K::Up: return 'up';
    case K::Down: return 'down';
    case K::Numpad0: return 'k0';
    case K::Numpad1: return 'k1';
    case K::Numpad2: return 'k2';
    case K::Numpad3: return 'k3';
    case K::Numpad4: return 'k4';
    case K::Numpad5: return 'k5';
    case K::Numpad6: return 'k6';
    case K::Numpad7: return 'k7';
    case K::Numpad8: return 'k8';
    case K::Numpad9: return 'k9';
    case K::F1: return 'f1';
    case K::F2: return 'f2';
    case K::F3: return 'f3';
    case K::F4: return 'f4';
    case K::F5: return 'f5';
    case K::F6: return 'f6';
    case K::F7: return 'f7';
    case K::F8: return 'f8';
    case K::F9: return 'f9';
    case K::F10: return 'f10';
    case K::F11: return 'f11';
    case K::F12: return 'f12';
    case K::F13: return 'f13';
    case K::F14: return 'f14';
    case K::F15: return 'f15';
    case K::Pause: return 'paus';
    default: return UnknownInputCode;
    }
}

int ConvertJoystickAxis(int axis)
{
    using J = sf::Joystick;
    switch (axis) {
    // An axis code can equal a key code, as 'x' is also what the X key gives, so the code alone
    // does not tell which device it came from.
    case J::X: return 'x';
    case J::Y: return 'y';
    case J::Z: return 'z';
    case J::R: return 'r';
    case J::U: return 'u';
    case J::V: return 'v';
    case J::PovX: return 'dpad';
    default: return UnknownInputCode;
    }
}

} // namespace TorvUtil
