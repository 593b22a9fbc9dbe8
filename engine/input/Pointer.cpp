/*
 * Keeps a set of observers, so adding one twice still gives it one update a frame.
 */
#include "engine/input/Pointer.h"

#include "engine/input/PointerObserver.h"

namespace TorvEngine {

Pointer::Pointer()
    : m_maxPointerCount(12)
{
}

Pointer::~Pointer()
{
    // Observers may outlive the pointer source; a null link stops them from unregistering with it.
    for (PointerObserver* observer : m_observers)
        observer->m_pointer = nullptr;
}

void Pointer::Update(const TorvUtil::TimeStep& ts)
{
    for (PointerObserver* observer : m_observers)
        observer->Update(ts);
}

void Pointer::AddObserver(PointerObserver* observer)
{
    m_observers.insert(observer);
}

void Pointer::RemoveObserver(PointerObserver* observer)
{
    m_observers.erase(observer);
}

} // namespace TorvEngine
