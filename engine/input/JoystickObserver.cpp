/*
 * Ties registration to the observer's lifetime; the destructor's null test covers a joystick that
 * was destroyed first.
 */
#include "engine/input/JoystickObserver.h"

#include "engine/input/Joystick.h"

namespace TorvEngine {

JoystickObserver::JoystickObserver(Joystick* joystick)
    : m_joystick(joystick)
{
    if (m_joystick != nullptr)
        m_joystick->AddObserver(this);
}

JoystickObserver::~JoystickObserver()
{
    if (m_joystick != nullptr)
        m_joystick->RemoveObserver(this);
}

} // namespace TorvEngine
