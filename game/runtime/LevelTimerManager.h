#pragma once

#include "game/model/MemObject.h"

#include <functional>
#include <map>

namespace TorvUtil {
class TimeStep;
}

namespace App {

class UpdateHandlerList;

// The level clock: seconds of simulated time since the level was created,
// advanced once a frame on the level's update list, and the calls that are
// due at given times on that clock.
class LevelTimerManager : public MemObject {
public:
    using Call = std::function<void()>;

    // The update priority of the clock: after component updates, before the
    // players and the physics world.
    static constexpr int UpdatePriority = -1001;

    // Registers the clock's update on the level's update list.
    explicit LevelTimerManager(UpdateHandlerList& levelUpdates);
    // Drops the due calls without running them.
    ~LevelTimerManager() override;

    // Queues a call for the first update after which the clock has reached
    // dueTime; equal times run in order of addition.
    void AddDueCall(const Call& call, float dueTime);

    // Advances the clock by the step's delta and runs every call now due.
    void Update(const TorvUtil::TimeStep& step);

    float GetClock() const { return m_clock; }

private:
    float m_clock;
    std::multimap<float, Call> m_dueCalls;
};

}  // namespace App
