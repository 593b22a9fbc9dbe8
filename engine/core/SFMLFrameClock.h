#pragma once

#include "engine/core/IFrameClock.h"

#include <SFML/System/Clock.hpp>

namespace TorvEngine {

// The frame loop's clock over the window library's clocks.
class SFMLFrameClock : public IFrameClock {
public:
    void Start() override;
    float TakeFrameTime() override;
    float GetEventTime() const override;

private:
    sf::Clock m_frameClock;
    sf::Clock m_eventClock;
};

} // namespace TorvEngine
