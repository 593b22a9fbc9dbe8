/*
 * Registers on construction and unregisters on destruction, unless the keyboard went first and
 * cleared the pointer.
 */
#include "engine/input/KeyboardObserver.h"

#include "engine/input/Keyboard.h"

namespace TorvEngine {

KeyboardObserver::KeyboardObserver(Keyboard* keyboard)
    : m_keyboard(keyboard)
{
    if (m_keyboard != nullptr)
        m_keyboard->AddObserver(this);
}

KeyboardObserver::~KeyboardObserver()
{
    if (m_keyboard != nullptr)
        m_keyboard->RemoveObserver(this);
}

} // namespace TorvEngine
