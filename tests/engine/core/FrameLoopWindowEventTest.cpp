// What the frame loop gets from the window library's events.
#include "engine/core/MainWindow.h"
#include "engine/core/WindowEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TorvEngine::WindowEvent;
using Type = WindowEvent::Type;

// The braces zero the event, so members that a case does not set have a defined value.
sf::Event Plain(sf::Event::EventType type)
{
    sf::Event event{};
    event.type = type;
    return event;
}

sf::Event Key(sf::Event::EventType type, sf::Keyboard::Key code, bool alt, bool control)
{
    sf::Event event = Plain(type);
    // The last two flags are shift and system, which WindowEvent is not checked for. The details
    // of sf::Event share a union, so the member written has to be the one that belongs to the
    // type.
    event.key = {code, alt, control, false, false};
    return event;
}

sf::Event Button(sf::Event::EventType type, unsigned joystick, unsigned button)
{
    sf::Event event = Plain(type);
    event.joystickButton = {joystick, button};
    return event;
}

sf::Event Move(unsigned joystick, sf::Joystick::Axis axis, float position)
{
    sf::Event event = Plain(sf::Event::JoystickMoved);
    // The axis is the library's number here; the translation has to turn it into an input code
    // such as 'y'.
    event.joystickMove = {joystick, axis, position};
    return event;
}

// Compares field by field, including the fields an event does not use, so that a detail ending up
// in the wrong field is noticed.
TEST(FrameLoopWindowEvents, KeysAndAxesArriveAsInputCodesWithTheirDetails)
{
    struct Case {
        const char* name;
        sf::Event event;
        WindowEvent expected;
    };
    // Fields not named in an expected event keep the defaults of WindowEvent. The release of
    // button 0 on joystick 1 therefore names the joystick alone, and a close event expects default
    // values throughout. A key without a code still arrives, as 'unk?', rather than being dropped.
    const std::vector<Case> cases = {
        {"closed", Plain(sf::Event::Closed), {.type = Type::Closed}},
        {"resized", Plain(sf::Event::Resized), {.type = Type::Resized}},
        {"focus lost", Plain(sf::Event::LostFocus), {.type = Type::LostFocus}},
        {"focus gained", Plain(sf::Event::GainedFocus), {.type = Type::GainedFocus}},
        {"Alt+Left", Key(sf::Event::KeyPressed, sf::Keyboard::Left, true, false),
         {.type = Type::KeyPressed, .key = 'left', .alt = true}},
        {"release of Control+Return", Key(sf::Event::KeyReleased, sf::Keyboard::Enter, false, true),
         {.type = Type::KeyReleased, .key = 'ret', .control = true}},
        {"a key outside the table", Key(sf::Event::KeyPressed, sf::Keyboard::Unknown, false, false),
         {.type = Type::KeyPressed, .key = 'unk?'}},
        {"button pressed", Button(sf::Event::JoystickButtonPressed, 2, 7),
         {.type = Type::JoystickButtonPressed, .joystick = 2, .button = 7}},
        {"button released", Button(sf::Event::JoystickButtonReleased, 1, 0),
         {.type = Type::JoystickButtonReleased, .joystick = 1}},
        {"hat moved", Move(3, sf::Joystick::PovX, -100.0f),
         {.type = Type::JoystickMoved, .joystick = 3, .axis = 'dpad', .position = -100.0f}},
        {"stick moved", Move(0, sf::Joystick::Y, 12.5f),
         {.type = Type::JoystickMoved, .axis = 'y', .position = 12.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowEvent out;
        // Stands for the remains of an earlier event, since a caller may reuse one object. Closed
        // must put the key back to its default, or 12345 would still be there.
        out.key = 12345;
        // Stops the test on failure, as the fields checked below mean nothing for an event that
        // was refused.
        ASSERT_TRUE(TorvEngine::TranslateEvent(c.event, out));
        EXPECT_EQ(out.type, c.expected.type);
        EXPECT_EQ(out.key, c.expected.key);
        EXPECT_EQ(out.alt, c.expected.alt);
        EXPECT_EQ(out.control, c.expected.control);
        EXPECT_EQ(out.joystick, c.expected.joystick);
        EXPECT_EQ(out.button, c.expected.button);
        EXPECT_EQ(out.axis, c.expected.axis);
        // Exact comparison is fine because the position is passed through without arithmetic.
        EXPECT_EQ(out.position, c.expected.position);
    }
}

// False is the sign that there is nothing for the loop to handle. What is left in the output is
// not checked, so callers should not rely on it.
TEST(FrameLoopWindowEvents, TextMouseAndOtherEventsAreNotTaken)
{
    const std::vector<sf::Event::EventType> ignored = {
        sf::Event::TextEntered, sf::Event::MouseWheelMoved, sf::Event::MouseWheelScrolled,
        sf::Event::MouseButtonPressed, sf::Event::MouseButtonReleased, sf::Event::MouseMoved,
        sf::Event::MouseEntered, sf::Event::MouseLeft, sf::Event::JoystickConnected,
        sf::Event::JoystickDisconnected, sf::Event::TouchBegan, sf::Event::TouchMoved, sf::Event::TouchEnded,
        sf::Event::SensorChanged,
    };
    for (const sf::Event::EventType type : ignored) {
        // The type is an enum without a name to print, so a failure shows its number.
        SCOPED_TRACE(static_cast<int>(type));
        WindowEvent out;
        EXPECT_FALSE(TorvEngine::TranslateEvent(Plain(type), out));
    }
}

} // namespace
