/*
 * Runs two clocks from one start: reading the frame time restarts its clock, while the event clock
 * runs on.
 */
#include "engine/core/SFMLFrameClock.h"

namespace TorvEngine {

void SFMLFrameClock::Start()
{
    m_frameClock.restart();
    m_eventClock.restart();
}

float SFMLFrameClock::TakeFrameTime()
{
    return m_frameClock.restart().asSeconds();
}

float SFMLFrameClock::GetEventTime() const
{
    return m_eventClock.getElapsedTime().asSeconds();
}

} // namespace TorvEngine
