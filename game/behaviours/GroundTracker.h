#pragma once

#include <box2d/b2_math.h>

#include <map>
#include <utility>

class b2Fixture;

namespace App {

class InstanceEntity;
class LevelRuntime;
class PhysicsContact;

// Tells whether an instance stands on something, and on what slope, from its
// contact events: it keeps the normal of every contact that supports the
// instance from below (the normal, pointing from the instance to the ground,
// at most 60 degrees from straight down) and forgets it when that contact
// ends or stops supporting it. Held by value in a behaviour, which attaches it
// to its own instance when it activates; it must not move once attached.
class GroundTracker {
public:
    // A normal whose y is at most this counts as ground.
    static constexpr float GroundNormalY = -0.5f;

    explicit GroundTracker(LevelRuntime* runtime);
    ~GroundTracker();

    GroundTracker(const GroundTracker&) = delete;
    GroundTracker& operator=(const GroundTracker&) = delete;

    // Registers for the instance's end-contact and post-solve events with the
    // level's physics world. The registrations last as long as the world.
    void Attach(InstanceEntity* instance);

    // True while some contact supports the instance. Entries come after the
    // solver, so a pre-step handler sees the previous sub-step.
    bool IsOnGround() const { return !m_contacts.empty(); }
    // The mean of the supporting normals, not normalised; (0, 0) off the ground.
    b2Vec2 GetAverageNormal() const;

    // A contact the solver handled: a supporting one is kept with the normal
    // it first had; any other (a wall, a ceiling, a normal that is not a
    // number) is forgotten.
    void OnPostSolve(PhysicsContact* contact);
    // Forgets the contact.
    void OnEndContact(PhysicsContact* contact);

private:
    // The other side's fixture and its child index, which tells the edges of
    // one chain apart.
    using Key = std::pair<b2Fixture*, int>;

    static Key KeyOf(const PhysicsContact* contact);

    LevelRuntime* m_runtime;
    std::map<Key, b2Vec2> m_contacts;
};

}  // namespace App
