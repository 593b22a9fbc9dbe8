#pragma once

#include "engine/input/KeyboardObserver.h"
#include "game/input/ButtonState.h"

#include <unordered_map>

namespace TorvEngine {
class Keyboard;
}

namespace App {

// The game's per-frame view of the keyboard: one ButtonState per key code.
// The Keyboard hands it the frame's key changes before the game runs and its
// update after, so every reader in one frame sees the same values.
class BufferedKeyboardInput : public TorvEngine::KeyboardObserver {
public:
    // Registers with the keyboard (which may be null: nothing is heard then).
    explicit BufferedKeyboardInput(TorvEngine::Keyboard* keyboard);
    ~BufferedKeyboardInput() override;

    // The state of a key, entered up when the key was never seen. The
    // reference stays valid for the input's lifetime.
    ButtonState& GetKey(int key);

    // Advances every key by one frame; the time step is not used.
    void Update(const TorvUtil::TimeStep& ts) override;
    void OnKeyPressed(int key, float time) override;
    void OnKeyReleased(int key, float time) override;

private:
    // Node-based, so references to entries survive rehashing; entries are
    // never removed.
    std::unordered_map<int, ButtonState> m_keys;
};

}  // namespace App
