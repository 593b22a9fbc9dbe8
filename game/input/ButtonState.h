#pragma once

#include <deque>

namespace App {

// The per-frame state of one key or joystick button. At most one change is
// applied a frame, so a press and a release that arrive within one frame are
// both seen, one frame after the other, and every press shows as pressed on
// exactly one frame. Changes that arrive once the state has already changed
// this frame wait in a queue, in arrival order.
class ButtonState {
public:
    // Up, unchanged, not held, nothing queued.
    ButtonState() = default;

    // Offers a new state (0 up, 1 down): applied at once when nothing has
    // changed this frame and nothing waits, queued otherwise.
    void SetState(int state);
    // Advances one frame: the current state becomes the previous one, a held
    // state counts one more frame, then the queue is applied as far as the
    // one-change rule allows.
    void Update();
    // Applies queued states, oldest first, while nothing has changed this frame.
    void ApplyPending();
    // Applies one state at once: 0 releases, 1 presses (a press of a state
    // already down keeps its held count), any other value does nothing.
    void Apply(int state);

    bool IsDown() const { return m_current == 1; }
    // Went down this frame.
    bool WasPressed() const { return m_current == 1 && m_previous != 1; }
    // Changed this frame; a release is a change that is not down.
    bool HasChanged() const { return m_current != m_previous; }
    // -1 while up, 0 on the frame of the press, then +1 a frame.
    int GetHeldFrames() const { return m_heldFrames; }

    int GetPrevious() const { return m_previous; }
    int GetCurrent() const { return m_current; }
    // How many changes wait for later frames.
    int GetPendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    int m_previous = 0;
    int m_current = 0;
    int m_heldFrames = -1;
    std::deque<int> m_pending;
};

}  // namespace App
