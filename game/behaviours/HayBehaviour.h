#pragma once

#include "game/behaviours/GroundTracker.h"
#include "game/components/BehaviourComponent.h"

#include <vector>

class b2Body;
class b2PolygonShape;

namespace TorvUtil {
class TimeStep;
}

namespace App {

class PhysicsContact;

// A pushable block of hay or, with its "fatal" flag, of stone. At activation
// it gives its instance's body a polygon outline (the "x" and "y" lists, as
// fractions of the instance's rectangle) with its own density, bounce and
// friction, and stops the body turning. It plays a pushing sound while it
// slides along the ground and a falling sound when it moves hard into
// something. An instance without a physics component stays inert.
class HayBehaviour : public BehaviourComponent {
public:
    // Both timers start this high, so the first push and hit sound at once.
    static constexpr float InitialTimer = 999.0f;
    // Pixels per second of sliding, and seconds between pushing sounds.
    static constexpr float PushSpeed = 50.0f;
    static constexpr float PushInterval = 0.25f;
    // Pixels per second into a contact, and the seconds without any such hit
    // that a new falling sound needs.
    static constexpr float FallSpeed = 100.0f;
    static constexpr float FallInterval = 0.2f;

    // Queues the activation at the "activate-priority" parameter (default 0).
    HayBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);
    ~HayBehaviour() override;

    // Stone: deadly to a falling egg. False until activation.
    bool IsFatal() const { return m_fatal; }

    // Appends the numbers of the comma-separated parameter (nothing when it
    // is absent); pieces that are not numbers are skipped.
    void ParseFloatList(std::vector<float>& values, const char* name) const;

    float GetPushTimer() const { return m_pushTimer; }
    float GetFallTimer() const { return m_fallTimer; }

private:
    // Reads "fatal"; then, once the instance's body exists (at once with the
    // default priority), builds the block.
    void OnActivate();
    // Adds the outline fixture, fixes the rotation and registers the update,
    // the hit handler and the ground tracker. Non-finite "physicsDensity",
    // "physicsRestitution" or "physicsFriction" throw
    // TorvUtil::InvalidDataException naming the level file and the instance,
    // and so does an outline reaching farther from the origin than the
    // physics resolves (LevelPhysicsWorld::kFarthestReach).
    void BuildBlock();
    void CheckReach(const b2Body& body, const b2PolygonShape& polygon, float pixelsPerMetre) const;
    // Counts both timers; on the ground, a slide faster than PushSpeed sounds
    // at most every PushInterval.
    void Update(const TorvUtil::TimeStep& step);
    // An enabled contact met faster than FallSpeed along its normal is a hard
    // hit; it sounds when the previous hard hit is FallInterval old.
    void OnPreSolve(PhysicsContact* contact);

    bool m_fatal = false;
    GroundTracker m_groundTracker;
    float m_pushTimer = InitialTimer;
    float m_fallTimer = InitialTimer;
};

}  // namespace App
