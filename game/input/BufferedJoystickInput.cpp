#include "game/input/BufferedJoystickInput.h"

#include <algorithm>

namespace App {

BufferedJoystickInput::BufferedJoystickInput(TorvEngine::Joystick* joystick)
    : TorvEngine::JoystickObserver(joystick)
{
}

BufferedJoystickInput::~BufferedJoystickInput() = default;

const AxisState* BufferedJoystickInput::FindAxis(unsigned joystick, int axis) const
{
    const auto found = m_axes.find(MakeKey(joystick, static_cast<std::uint32_t>(axis)));
    return found == m_axes.end() ? nullptr : &found->second;
}

const ButtonState* BufferedJoystickInput::FindButton(unsigned joystick, unsigned button) const
{
    const auto found = m_buttons.find(MakeKey(joystick, button));
    return found == m_buttons.end() ? nullptr : &found->second;
}

void BufferedJoystickInput::Update(const TorvUtil::TimeStep& /*ts*/)
{
    for (auto& [key, axis] : m_axes) {
        axis.previous = axis.current;
    }
    for (auto& [key, button] : m_buttons) {
        button.Update();
    }
}

void BufferedJoystickInput::OnAxisMoved(unsigned joystick, int axis, float position, float /*time*/)
{
    CountJoystick(joystick);
    m_axes[MakeKey(joystick, static_cast<std::uint32_t>(axis))].current = position;
}

void BufferedJoystickInput::OnButtonPressed(unsigned joystick, unsigned button, float /*time*/)
{
    CountJoystick(joystick);
    m_buttons[MakeKey(joystick, button)].SetState(1);
}

void BufferedJoystickInput::OnButtonReleased(unsigned joystick, unsigned button, float /*time*/)
{
    CountJoystick(joystick);
    m_buttons[MakeKey(joystick, button)].SetState(0);
}

BufferedJoystickInput::Key BufferedJoystickInput::MakeKey(unsigned joystick, std::uint32_t low)
{
    return (static_cast<Key>(joystick) << 32) | low;
}

void BufferedJoystickInput::CountJoystick(unsigned joystick)
{
    // Compared as signed ints: an index of 2^31 or more gives a negative count
    // and leaves the count as it is. The sum is taken unsigned so that it wraps
    // instead of overflowing.
    m_joystickCount = std::max(m_joystickCount, static_cast<int>(joystick + 1u));
}

}  // namespace App
