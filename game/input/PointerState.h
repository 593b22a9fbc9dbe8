#pragma once

#include <box2d/b2_math.h>

#include <deque>

namespace App {

// The per-frame state of one pointer: up, down or hovering, with its
// position now and on the frame before. As with ButtonState, at most one
// change of state is applied a frame; later events wait in a queue. Events
// that leave the state as it is (a drag while down, a move while hovering)
// apply at once when nothing waits, so the position follows them within the
// frame.
class PointerState {
public:
    // Pointer event types.
    static constexpr int Release = 0;
    static constexpr int Press = 1;
    static constexpr int Drag = 2;
    static constexpr int Move = 3;

    // States.
    static constexpr int Up = 0;
    static constexpr int Down = 1;
    static constexpr int Hovering = 2;

    // Up at (0, 0), unchanged, not held, nothing queued.
    PointerState() = default;

    // Applies the event at once when nothing has changed this frame and
    // nothing waits; queues it otherwise.
    void SetEvent(int type, const b2Vec2& position);
    // Applies one event at once; an unknown type does nothing.
    void Apply(int type, const b2Vec2& position);
    // Advances one frame: the state and position become the previous ones, a
    // pointer that is down counts one more frame, then the queue is applied as
    // far as the one-change rule allows.
    void Update();
    // Applies queued events, oldest first, while nothing has changed this frame.
    void ApplyPending();

    bool HasChanged() const { return m_current != m_previous; }
    int GetPrevious() const { return m_previous; }
    int GetCurrent() const { return m_current; }
    const b2Vec2& GetPreviousPosition() const { return m_previousPosition; }
    const b2Vec2& GetCurrentPosition() const { return m_currentPosition; }
    // -1 while not down, 0 on the frame it went down, then +1 a frame.
    int GetHeldFrames() const { return m_heldFrames; }
    // How many events wait for later frames.
    int GetPendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    struct Event {
        int type;
        b2Vec2 position;
    };

    void GoDown();

    int m_previous = Up;
    int m_current = Up;
    b2Vec2 m_previousPosition{0.0f, 0.0f};
    b2Vec2 m_currentPosition{0.0f, 0.0f};
    int m_heldFrames = -1;
    std::deque<Event> m_pending;
};

}  // namespace App
