/*
 * Ties a listener to one instance for good, by storing the pointer and registering itself during
 * construction.
 */
#include "game/model/InstanceEntityChangeListener.h"

#include "engine/core/Exceptions.h"
#include "game/model/InstanceEntity.h"

namespace App {

InstanceEntityChangeListener::InstanceEntityChangeListener(InstanceEntity* instance) : m_observed(instance)
{
    if (instance == nullptr) {
        throw TorvUtil::ArgumentNullException();
    }
    // The derived part is not built yet, so nothing may be notified from here.
    instance->AddChangeListener(this);
}

InstanceEntityChangeListener::~InstanceEntityChangeListener() = default;

}  // namespace App
