/*
 * Spreads button changes over frames: SetState applies or queues a change, and Update closes the
 * frame before draining the queue.
 */
#include "game/input/ButtonState.h"

namespace App {

void ButtonState::SetState(int state)
{
    if (m_pending.empty() && m_current == m_previous) {
        Apply(state);
    } else {
        m_pending.push_back(state);
    }
}

void ButtonState::Update()
{
    m_previous = m_current;
    if (m_current == 1) {
        ++m_heldFrames;
    }
    ApplyPending();
}

void ButtonState::ApplyPending()
{
    // A queued state equal to the current one changes nothing, so the loop goes on to the next.
    while (!m_pending.empty() && m_current == m_previous) {
        Apply(m_pending.front());
        m_pending.pop_front();
    }
}

void ButtonState::Apply(int state)
{
    if (state == 0) {
        m_current = 0;
        m_heldFrames = -1;
    } else if (state == 1) {
        if (m_current != 1) {
            m_heldFrames = 0;
        }
        m_current = 1;
    }
}

}  // namespace App
