/*
 * Keeps contact handlers by own instance, split into those for one class of the other side and
 * those for any contact. Dispatch looks up the contact's own instance, then runs the matching
 * class list before the general one through CallAll.
 */
#include "game/physics/ContactHandlerTable.h"

#include "game/model/InstanceEntity.h"
#include "game/physics/PhysicsContact.h"

namespace App {

void ContactHandlerTable::Add(InstanceEntity* own, ClassEntity* otherClass, const ContactHandler& handler)
{
    // The first registration creates the instance's set and the class's list.
    m_sets[own].byOtherClass[otherClass].push_back(handler);
}

void ContactHandlerTable::Add(InstanceEntity* own, const ContactHandler& handler)
{
    m_sets[own].any.push_back(handler);
}

void ContactHandlerTable::Dispatch(PhysicsContact* contact) const
{
    InstanceEntity* own = contact->GetInstance();
    if (own == nullptr) {
        return;
    }
    const auto set = m_sets.find(own);
    if (set == m_sets.end()) {
        return;
    }
    // Element references of an unordered map survive rehashing, so a handler
    // that registers another instance cannot pull this set away.
    const HandlerSet& handlers = set->second;
    if (!handlers.byOtherClass.empty()) {
        const InstanceEntity* other = contact->GetOtherInstance();
        // The other side may have no instance or no class; then only the general handlers run.
        ClassEntity* otherClass = other != nullptr ? other->GetClass() : nullptr;
        if (otherClass != nullptr) {
            const auto byClass = handlers.byOtherClass.find(otherClass);
            if (byClass != handlers.byOtherClass.end()) {
                CallAll(byClass->second, contact);
            }
        }
    }
    CallAll(handlers.any, contact);
}

void ContactHandlerTable::CallAll(const HandlerList& handlers, PhysicsContact* contact)
{
    // The count is taken once, so if the first of two handlers appends a third to this list, this
    // loop still ends after two. Indexing is needed because appending to a deque invalidates its
    // iterators, though not references to its elements.
    const std::size_t count = handlers.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (handlers[i]) {
            handlers[i](contact);
        }
    }
}

}  // namespace App
