/*
 * Keeps the observer registered while both objects live; a null source is skipped at both ends.
 */
#include "engine/input/PointerObserver.h"

#include "engine/input/Pointer.h"

namespace TorvEngine {

PointerObserver::PointerObserver(Pointer* pointer)
    : m_pointer(pointer)
{
    if (m_pointer != nullptr)
        m_pointer->AddObserver(this);
}

PointerObserver::~PointerObserver()
{
    if (m_pointer != nullptr)
        m_pointer->RemoveObserver(this);
}

} // namespace TorvEngine
