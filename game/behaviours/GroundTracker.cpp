/*
 * Turns the physics world's contact events into a map of supporting normals, so that the ground
 * test is only a check for an empty map. Post-solve adds or drops a contact's entry by its slope
 * and end-contact drops it, both through the same key.
 */
#include "game/behaviours/GroundTracker.h"

#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"
#include "game/runtime/LevelRuntime.h"

namespace App {

GroundTracker::GroundTracker(LevelRuntime* runtime) : m_runtime(runtime)
{
}

GroundTracker::~GroundTracker() = default;

void GroundTracker::Attach(InstanceEntity* instance)
{
    LevelPhysicsWorld* world = m_runtime->GetPhysicsWorld();
    world->AddEndContactHandler(instance, [this](PhysicsContact* contact) { OnEndContact(contact); });
    world->AddPostSolveHandler(instance, [this](PhysicsContact* contact) { OnPostSolve(contact); });
}

b2Vec2 GroundTracker::GetAverageNormal() const
{
    // Without this the scale below would divide by a size of zero.
    if (m_contacts.empty()) {
        return b2Vec2(0.0f, 0.0f);
    }
    b2Vec2 sum(0.0f, 0.0f);
    for (const auto& entry : m_contacts) {
        sum += entry.second;
    }
    // Normals (0, -1) and (0.6, -0.8) give (0.3, -0.9), which is shorter than 1.
    return (1.0f / static_cast<float>(m_contacts.size())) * sum;
}

GroundTracker::Key GroundTracker::KeyOf(const PhysicsContact* contact)
{
    return Key(contact->GetOtherFixture(), contact->GetOtherChildIndex());
}

void GroundTracker::OnPostSolve(PhysicsContact* contact)
{
    // A slope's (0.6, -0.8) passes, as -0.8 is at most -0.5; a wall's (1, 0) does not.
    const b2Vec2 normal = contact->GetNormal();
    // Written so that a normal that is not a number is no ground.
    if (normal.y <= GroundNormalY) {
        m_contacts.emplace(KeyOf(contact), normal);
    } else {
        m_contacts.erase(KeyOf(contact));
    }
}

void GroundTracker::OnEndContact(PhysicsContact* contact)
{
    m_contacts.erase(KeyOf(contact));
}

}  // namespace App
