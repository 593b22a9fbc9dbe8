#include "game/runtime/DeferredCallList.h"

namespace App {

DeferredCallList::DeferredCallList()
    : m_loaded(false), m_running(m_calls.end())
{
}

void DeferredCallList::Add(const Call& call, int priority)
{
    m_calls.emplace(priority, call);
}

void DeferredCallList::Run()
{
    if (!m_loaded) {
        return;
    }
    const Calls::iterator stop = m_running;
    // Puts the running position back when the run ends, also when a call
    // throws, so that a later run never stops at a call that has gone.
    struct Restorer {
        Calls::iterator& running;
        Calls::iterator saved;
        ~Restorer() { running = saved; }
    } restorer{m_running, stop};
    while (m_calls.begin() != stop) {
        m_running = m_calls.begin();
        if (m_running->second) {
            m_running->second();
        }
        // Removed only after it returned, so a nested run never repeats it.
        m_calls.erase(m_running);
    }
}

void DeferredCallList::FinishLoading()
{
    m_running = m_calls.end();
    m_loaded = true;
    Run();
}

}  // namespace App
