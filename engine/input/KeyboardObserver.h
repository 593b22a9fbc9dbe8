#pragma once

namespace TorvUtil {
class TimeStep;
}

namespace TorvEngine {

class Keyboard;

// Receives the key changes of one Keyboard, and its per-frame update after
// the game has run. Registers itself with its source for its whole life.
class KeyboardObserver {
public:
    // keyboard may be null: the observer then hears nothing.
    explicit KeyboardObserver(Keyboard* keyboard);
    virtual ~KeyboardObserver();

    KeyboardObserver(const KeyboardObserver&) = delete;
    KeyboardObserver& operator=(const KeyboardObserver&) = delete;

    virtual void Update(const TorvUtil::TimeStep& ts) = 0;
    virtual void OnKeyPressed(int key, float time) = 0;
    virtual void OnKeyReleased(int key, float time) = 0;

    // Null once the Keyboard has been destroyed.
    Keyboard* GetKeyboard() const { return m_keyboard; }

private:
    friend class Keyboard;
    Keyboard* m_keyboard;
};

} // namespace TorvEngine
