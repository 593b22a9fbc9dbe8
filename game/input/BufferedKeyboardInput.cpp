/*
 * Passes key events to one ButtonState per key code, which applies or queues them until Update
 * moves the frame on.
 */
#include "game/input/BufferedKeyboardInput.h"

namespace App {

BufferedKeyboardInput::BufferedKeyboardInput(TorvEngine::Keyboard* keyboard)
    : TorvEngine::KeyboardObserver(keyboard)
{
}

BufferedKeyboardInput::~BufferedKeyboardInput() = default;

ButtonState& BufferedKeyboardInput::GetKey(int key)
{
    // A key not seen before is inserted here, so even a query adds an entry.
    return m_keys[key];
}

void BufferedKeyboardInput::Update(const TorvUtil::TimeStep& /*ts*/)
{
    for (auto& [key, state] : m_keys) {
        state.Update();
    }
}

void BufferedKeyboardInput::OnKeyPressed(int key, float /*time*/)
{
    GetKey(key).SetState(1);
}

void BufferedKeyboardInput::OnKeyReleased(int key, float /*time*/)
{
    GetKey(key).SetState(0);
}

}  // namespace App
