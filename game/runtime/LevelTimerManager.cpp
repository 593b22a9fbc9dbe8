#include "game/runtime/LevelTimerManager.h"

#include "engine/core/TimeStep.h"
#include "game/runtime/UpdateHandlerList.h"

namespace App {

LevelTimerManager::LevelTimerManager(UpdateHandlerList& levelUpdates)
    : m_clock(0.0f)
{
    levelUpdates.Add([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority, false);
}

LevelTimerManager::~LevelTimerManager() = default;

void LevelTimerManager::AddDueCall(const Call& call, float dueTime)
{
    m_dueCalls.emplace(dueTime, call);
}

void LevelTimerManager::Update(const TorvUtil::TimeStep& step)
{
    m_clock += step.GetDelta();
    const auto last = m_dueCalls.upper_bound(m_clock);
    auto due = m_dueCalls.begin();
    while (due != last) {
        if (due->second) {
            due->second();
        }
        // Each call goes once it has run, so a call that queues another one
        // never loses it and one that throws leaves only the calls not yet run.
        due = m_dueCalls.erase(due);
    }
}

}  // namespace App
