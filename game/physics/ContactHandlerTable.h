#pragma once

#include <deque>
#include <functional>
#include <unordered_map>

namespace App {

class ClassEntity;
class InstanceEntity;
class PhysicsContact;

// A handler of one contact event; an empty one is skipped.
using ContactHandler = std::function<void(PhysicsContact*)>;

// The handlers that game objects registered for their own instances, for one
// contact event. Registrations last as long as the table.
class ContactHandlerTable {
public:
    // Handlers called only when the other side is an instance of otherClass.
    // A null class never matches: an instance without class has no class handlers.
    void Add(InstanceEntity* own, ClassEntity* otherClass, const ContactHandler& handler);
    // Handlers called for every contact of own.
    void Add(InstanceEntity* own, const ContactHandler& handler);

    // Calls the handlers registered for the contact's own instance: those for
    // the other instance's class, then those for any contact, each group in
    // order of registration. A handler registered while the dispatch runs is
    // kept, and first called by the next dispatch. Nothing happens for an
    // instance without registrations, nor for a side without instance.
    void Dispatch(PhysicsContact* contact) const;

private:
    // Deques, so that appending during a dispatch moves no handler, not even
    // the one that is running.
    using HandlerList = std::deque<ContactHandler>;

    struct HandlerSet {
        std::unordered_map<ClassEntity*, HandlerList> byOtherClass;
        HandlerList any;
    };

    static void CallAll(const HandlerList& handlers, PhysicsContact* contact);

    std::unordered_map<InstanceEntity*, HandlerSet> m_sets;
};

}  // namespace App
