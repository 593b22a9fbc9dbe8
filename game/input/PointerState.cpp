/*
 * Turns pointer events into one state change a frame. SetEvent applies or queues an event, and
 * Update saves state and position as previous before it drains the queue, so a queued drag still
 * shows as movement.
 */
#include "game/input/PointerState.h"

namespace App {

void PointerState::SetEvent(int type, const b2Vec2& position)
{
    if (m_pending.empty() && m_current == m_previous) {
        Apply(type, position);
    } else {
        m_pending.push_back({type, position});
    }
}

void PointerState::Apply(int type, const b2Vec2& position)
{
    switch (type) {
    case Release:
        m_current = Up;
        m_currentPosition = position;
        m_heldFrames = -1;
        break;
    case Press:
        GoDown();
        m_currentPosition = position;
        // A press shows no movement on its own frame.
        m_previousPosition = position;
        break;
    case Drag:
        GoDown();
        m_currentPosition = position;
        break;
    case Move:
        m_current = Hovering;
        m_currentPosition = position;
        m_heldFrames = -1;
        break;
    default:
        break;
    }
}

void PointerState::Update()
{
    m_previous = m_current;
    m_previousPosition = m_currentPosition;
    if (m_current == Down) {
        ++m_heldFrames;
    }
    ApplyPending();
}

void PointerState::ApplyPending()
{
    // Press, drag, drag and release in one frame: the press applies at once, and the next Update
    // runs both drags and the release, which ends the loop.
    while (!m_pending.empty() && m_current == m_previous) {
        const Event event = m_pending.front();
        m_pending.pop_front();
        Apply(event.type, event.position);
    }
}

void PointerState::GoDown()
{
    // Only entering Down restarts the count, so drags don't reset a hold.
    if (m_current != Down) {
        m_heldFrames = 0;
    }
    m_current = Down;
}

}  // namespace App
