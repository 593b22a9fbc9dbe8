#pragma once

#include <functional>
#include <map>

namespace TorvUtil {
class TimeStep;
}

namespace App {

// A prioritised list of time-step handlers, run in ascending priority; equal
// priorities run in the order they were added. Entries are never removed,
// except one-shot entries, which are dropped after their first call.
class UpdateHandlerList {
public:
    using Handler = std::function<void(const TorvUtil::TimeStep&)>;

    // Inserts the handler behind every entry of equal priority. An empty
    // handler is kept and skipped when run.
    void Add(const Handler& handler, int priority, bool oneShot);

    // Calls every entry present when the run starts, exactly once. An entry
    // added during the run is called in this run only when it sorts after the
    // entry the walk will visit next; otherwise it waits for the next run.
    void Run(const TorvUtil::TimeStep& step);

private:
    struct Entry {
        Handler handler;
        bool oneShot;
    };

    std::multimap<int, Entry> m_entries;
};

}  // namespace App
