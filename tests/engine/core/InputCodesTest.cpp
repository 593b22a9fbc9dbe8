/*
 * Checks the tables that turn the window library's key and axis numbers into packed character
 * codes. One test fixes how the compiler packs such literals, since the codes depend on it, and
 * the others go through the keys and axes and the numbers outside their ranges. Codes are mostly
 * compared as text, so that a failure can be read.
 */
#include "engine/core/InputCodes.h"

#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using TorvUtil::ConvertJoystickAxis;
using TorvUtil::ConvertKeyCode;
using TorvUtil::UnknownInputCode;

// Also used for axes, with the axis number as the key. Plain ints allow numbers that are not in
// the library's enums, such as -1.
struct KeyCase {
    int key;
    int code;
};

// Readable form of a code in failure messages: 'left' rather than 1818588788.
std::string CodeText(int code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Masks one byte at a time from the top; the zero bytes above a short code are left out.
        const char c = static_cast<char>((code >> shift) & 0xFF);
        if (c != 0)
            text += c;
    }
    return text;
}

// The value of a multi-character literal is up to the compiler. Here 'e', 's' and 'c' are 0x65,
// 0x73 and 0x63, so 'esc' must be 0x657363; a compiler that packed them the other way round would
// change the codes.
TEST(InputCodes, MultiCharacterCodesPackTheFirstCharacterHighest)
{
    EXPECT_EQ('esc', 0x657363);
    EXPECT_EQ('left', 0x6C656674);
}

TEST(InputCodes, EveryKeyOfTheTableGivesItsCode)
{
    using K = sf::Keyboard;
    // Backslash and backtick are given as ASCII numbers, 0x5C and 0x60. Keypad keys carry a
    // leading k, which keeps 'k1' apart from '1' and 'k-' apart from '-'.
    const std::vector<KeyCase> cases = {
        {K::A, 'a'}, {K::B, 'b'}, {K::C, 'c'}, {K::D, 'd'}, {K::E, 'e'}, {K::F, 'f'}, {K::G, 'g'},
        {K::H, 'h'}, {K::I, 'i'}, {K::J, 'j'}, {K::K, 'k'}, {K::L, 'l'}, {K::M, 'm'}, {K::N, 'n'},
        {K::O, 'o'}, {K::P, 'p'}, {K::Q, 'q'}, {K::R, 'r'}, {K::S, 's'}, {K::T, 't'}, {K::U, 'u'},
        {K::V, 'v'}, {K::W, 'w'}, {K::X, 'x'}, {K::Y, 'y'}, {K::Z, 'z'},
        {K::Num0, '0'}, {K::Num1, '1'}, {K::Num2, '2'}, {K::Num3, '3'}, {K::Num4, '4'},
        {K::Num5, '5'}, {K::Num6, '6'}, {K::Num7, '7'}, {K::Num8, '8'}, {K::Num9, '9'},
        {K::Escape, 'esc'}, {K::LControl, 'lctl'}, {K::LShift, 'lsft'}, {K::LAlt, 'lalt'},
        {K::LSystem, 'lsup'}, {K::RControl, 'rctl'}, {K::RShift, 'rsft'}, {K::RAlt, 'ralt'},
        {K::RSystem, 'rsup'}, {K::Menu, 'menu'}, {K::LBracket, '['}, {K::RBracket, ']'},
        {K::Semicolon, ';'}, {K::Comma, ','}, {K::Period, '.'}, {K::Quote, '\''}, {K::Slash, '/'},
        {K::Backslash, 0x5C}, {K::Tilde, 0x60}, {K::Equal, '='}, {K::Hyphen, '-'},
        {K::Space, 'spc'}, {K::Enter, 'ret'}, {K::Backspace, 'bksp'}, {K::Tab, 'tag'},
        {K::PageUp, 'pgup'}, {K::PageDown, 'pgdn'}, {K::End, 'end'}, {K::Home, 'home'},
        {K::Insert, 'ins'}, {K::Delete, 'del'}, {K::Add, 'k+'}, {K::Subtract, 'k-'},
        {K::Multiply, 'k*'}, {K::Divide, 'k/'}, {K::Left, 'left'}, {K::Right, 'rght'},
        {K::Up, 'up'}, {K::Down, 'down'},
        {K::Numpad0, 'k0'}, {K::Numpad1, 'k1'}, {K::Numpad2, 'k2'}, {K::Numpad3, 'k3'},
        {K::Numpad4, 'k4'}, {K::Numpad5, 'k5'}, {K::Numpad6, 'k6'}, {K::Numpad7, 'k7'},
        {K::Numpad8, 'k8'}, {K::Numpad9, 'k9'},
        {K::F1, 'f1'}, {K::F2, 'f2'}, {K::F3, 'f3'}, {K::F4, 'f4'}, {K::F5, 'f5'}, {K::F6, 'f6'},
        {K::F7, 'f7'}, {K::F8, 'f8'}, {K::F9, 'f9'}, {K::F10, 'f10'}, {K::F11, 'f11'},
        {K::F12, 'f12'}, {K::F13, 'f13'}, {K::F14, 'f14'}, {K::F15, 'f15'}, {K::Pause, 'paus'},
    };
    // The table covers every key the window library names.
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(K::KeyCount));

    // Two keys with one code could not be told apart by the game, so a second insert of the same
    // code fails the test.
    std::set<int> seenCodes;
    for (const KeyCase& c : cases) {
        EXPECT_EQ(CodeText(ConvertKeyCode(c.key)), CodeText(c.code)) << "key " << c.key;
        EXPECT_TRUE(seenCodes.insert(c.code).second) << "code used twice: " << CodeText(c.code);
    }
}

TEST(InputCodes, KeysOutsideTheTableAreUnknown)
{
    // Unknown is -1 and KeyCount is one past the last key, so these are the nearest numbers on
    // both sides of the table. The rest lie further out, where an unchecked lookup would read past
    // the end.
    for (int key : {static_cast<int>(sf::Keyboard::Unknown), static_cast<int>(sf::Keyboard::KeyCount), -2, 256,
                    1000}) {
        EXPECT_EQ(ConvertKeyCode(key), UnknownInputCode) << "key " << key;
    }
    // The fallback is itself a four-character code, so it prints like the others.
    EXPECT_EQ(CodeText(UnknownInputCode), "unk?");
}

TEST(InputCodes, JoystickAxes)
{
    using J = sf::Joystick;
    // AxisCount and -1 are the first numbers outside the axes. PovY is a real axis but gives the
    // same code as they do.
    const std::vector<KeyCase> cases = {
        {J::X, 'x'}, {J::Y, 'y'}, {J::Z, 'z'}, {J::R, 'r'}, {J::U, 'u'}, {J::V, 'v'},
        {J::PovX, 'dpad'},
        // Only one hat axis has a code.
        {J::PovY, UnknownInputCode}, {J::AxisCount, UnknownInputCode}, {-1, UnknownInputCode},
        {100, UnknownInputCode},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(CodeText(ConvertJoystickAxis(c.key)), CodeText(c.code)) << "axis " << c.key;
}

} // namespace
