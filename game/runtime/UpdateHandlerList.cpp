#include "game/runtime/UpdateHandlerList.h"

#include "engine/core/TimeStep.h"

#include <iterator>

namespace App {

void UpdateHandlerList::Add(const Handler& handler, int priority, bool oneShot)
{
    // A multimap inserts behind the equal keys already present.
    m_entries.emplace(priority, Entry{handler, oneShot});
}

void UpdateHandlerList::Run(const TorvUtil::TimeStep& step)
{
    auto current = m_entries.begin();
    while (current != m_entries.end()) {
        // The next entry is fixed before the call: what a handler adds
        // between the two waits for the next run.
        const auto next = std::next(current);
        if (current->second.handler) {
            current->second.handler(step);
        }
        if (current->second.oneShot) {
            m_entries.erase(current);
        }
        current = next;
    }
}

}  // namespace App
