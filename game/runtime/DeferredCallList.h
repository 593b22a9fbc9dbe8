#pragma once

#include <functional>
#include <map>

namespace App {

// The calls that level objects queue so that they initialise only once their
// neighbours exist: instance resets, component and behaviour activations.
// Nothing runs before loading has finished; from then on every run executes
// the queued calls in ascending priority, equal priorities in order of
// addition.
class DeferredCallList {
public:
    using Call = std::function<void()>;

    DeferredCallList();
    DeferredCallList(const DeferredCallList&) = delete;
    DeferredCallList& operator=(const DeferredCallList&) = delete;

    // Queues the call behind every queued call of equal priority; runs nothing.
    void Add(const Call& call, int priority);

    // Outside a deferred call: runs queued calls, lowest priority first, until
    // none is left, including the calls they queue. Inside a deferred call:
    // runs only the queued calls that sort before the running one. Does
    // nothing before FinishLoading.
    void Run();

    // Marks loading as finished and runs every call queued so far.
    void FinishLoading();

    bool IsLoaded() const { return m_loaded; }
    bool IsEmpty() const { return m_calls.empty(); }

private:
    using Calls = std::multimap<int, Call>;

    Calls m_calls;
    bool m_loaded;
    // The call being run, or the end of the queue outside any run. A nested
    // run stops when it reaches it, so it never runs its own caller or what
    // sorts after it.
    Calls::iterator m_running;
};

}  // namespace App
