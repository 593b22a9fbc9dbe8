#pragma once

namespace TorvEngine {

// The two times the frame loop reads: how long each frame took, and the
// time stamp of input events. The program uses SFMLFrameClock; tests script one.
class IFrameClock {
public:
    virtual ~IFrameClock() = default;

    // Starts both: event time 0, and the first frame is timed from now.
    virtual void Start() = 0;
    // Seconds since the previous call (or since Start): the frame just ended.
    virtual float TakeFrameTime() = 0;
    // Seconds since Start.
    virtual float GetEventTime() const = 0;
};

} // namespace TorvEngine
