/*
 * Filters raw joystick events against the stored state and passes real changes on to the
 * registered observers. The new state is stored before the observers are called, so a repeat of
 * the event from inside a callback is dropped. An observer must not unregister during its own
 * callback, because erasing it invalidates the iterator of the running loop.
 */
#include "engine/input/Joystick.h"

#include "engine/input/JoystickObserver.h"

#include <algorithm>
#include <vector>

namespace TorvEngine {

Joystick::Joystick() = default;

Joystick::~Joystick()
{
    // Without this, an observer that outlives the joystick would call RemoveObserver on a
    // destroyed object.
    for (JoystickObserver* observer : m_observers)
        observer->m_joystick = nullptr;
}

void Joystick::AxisMoved(unsigned joystick, int axis, float position, float time)
{
    // The lookup creates a missing axis at 0.0, so a first event at 0.0 is dropped.
    float& stored = m_axes[AxisKey(joystick, axis)];
    if (position == stored)
        return;
    stored = position;
    for (JoystickObserver* observer : m_observers)
        observer->OnAxisMoved(joystick, axis, position, time);
}

void Joystick::ButtonPressed(unsigned joystick, unsigned button, float time)
{
    int& state = m_buttons[ButtonKey(joystick, button)];
    if (state == 1)
        return;
    state = 1;
    for (JoystickObserver* observer : m_observers)
        observer->OnButtonPressed(joystick, button, time);
}

void Joystick::ButtonReleased(unsigned joystick, unsigned button, float time)
{
    int& state = m_buttons[ButtonKey(joystick, button)];
    if (state == 0)
        return;
    state = 0;
    for (JoystickObserver* observer : m_observers)
        observer->OnButtonReleased(joystick, button, time);
}

void Joystick::ReleaseAll(float time)
{
    // Sorted so that observers hear the releases in the same order every run.
    std::vector<ButtonKey> down;
    // Keys are collected first because observers run inside ButtonReleased, and a new button they
    // report could rehash the map under this loop.
    for (const auto& [key, state] : m_buttons) {
        if (state == 1)
            down.push_back(key);
    }
    std::sort(down.begin(), down.end());
    for (const ButtonKey& key : down)
        ButtonReleased(key.first, key.second, time);
}

void Joystick::Update(const TorvUtil::TimeStep& ts)
{
    for (JoystickObserver* observer : m_observers)
        observer->Update(ts);
}

void Joystick::AddObserver(JoystickObserver* observer)
{
    m_observers.insert(observer);
}

void Joystick::RemoveObserver(JoystickObserver* observer)
{
    m_observers.erase(observer);
}

} // namespace TorvEngine
