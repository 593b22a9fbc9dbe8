/*
 * Bounds a deque of frame times by trimming its front after each append; capacity zero keeps none.
 */
#include "engine/core/FrameTimeHistory.h"

namespace TorvUtil {

FrameTimeHistory::FrameTimeHistory(unsigned capacity) : m_capacity(capacity) {}

void FrameTimeHistory::Push(float frameTime)
{
    m_values.push_back(frameTime);
    while (m_values.size() > m_capacity) {
        m_values.pop_front();
    }
}

} // namespace TorvUtil
