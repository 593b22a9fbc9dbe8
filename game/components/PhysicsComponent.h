#pragma once

#include "game/components/InstanceComponent.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/model/MemObject.h"

#include <box2d/b2_math.h>

class b2Body;

namespace TorvUtil {
class TimeStep;
}

namespace App {

class LevelPhysicsWorld;

// Gives an instance a body in the level's physics world, built from the
// instance's "physics" parameters when the component activates, and keeps the
// two in step: after every physics sub-step the body's pose is written into
// the instance, and moving, turning, disabling or enabling the instance moves
// the body or switches it off or on. The behaviours' only door to the body:
// everything here is in pixels (per second, per second squared) and radians,
// the body in metres. The body is never destroyed here; it dies with the world.
class PhysicsComponent : public InstanceComponent, public MemObject, private InstanceEntityChangeListener {
public:
    // The physics post-step priority of the pose copy: before the one-shot
    // calls that contact handlers queue at 0.
    static constexpr int PostStepPriority = -1000;

    // Registers with the instance, queues the activation and adds the pose
    // copy after every sub-step. A level without a physics world throws
    // TorvUtil::InvalidOperationException.
    PhysicsComponent(LevelRuntime* levelRuntime, InstanceEntity* instance);
    // Leaves the body to the world.
    ~PhysicsComponent() override;

    // Null before activation.
    b2Body* GetBody() const { return m_body; }

    // The shape as the parameters made it, in pixels: its centre relative to
    // the body origin, the box's half extents and the circle's radius. All
    // zero before activation.
    b2Vec2 GetShapeOffset() const { return b2Vec2(m_offsetX, m_offsetY); }
    float GetHalfWidth() const { return m_halfWidth; }
    float GetHalfHeight() const { return m_halfHeight; }
    float GetRadius() const { return m_radius; }

    // The accessors and force operations need the body: before activation
    // they throw TorvUtil::InvalidOperationException.
    // The body origin.
    b2Vec2 GetPosition() const;
    // The centre of mass.
    b2Vec2 GetWorldCentre() const;
    float GetWorldCentreY() const;
    float GetAngle() const;
    b2Vec2 GetLinearVelocity() const;
    // At the centre of mass, for the next sub-step only; wakes the body. Only
    // dynamic bodies are moved by it.
    void ApplyForce(const b2Vec2& force);
    // The force that gives the body this acceleration for the next sub-step.
    void ApplyAcceleration(const b2Vec2& acceleration);
    void ApplyAcceleration(float x, float y);
    // Ignored for a static body; a velocity other than zero wakes the body.
    void SetLinearVelocity(const b2Vec2& velocity);
    // Radians per second; as SetLinearVelocity.
    void SetAngularVelocity(float radiansPerSecond);

private:
    // Builds the body and its fixture from the parameters; a dynamic body
    // without mass (no fixture, no density) weighs 1 and cannot turn. Values
    // the physics library cannot take (non-finite numbers, a dynamic box too
    // small to have an area, a mass it cannot centre, a dynamic circle of
    // negative radius, a shape reaching farther from the origin than its
    // precision resolves) throw TorvUtil::InvalidDataException naming the
    // level file, the instance and the parameter, before anything is made.
    void OnActivate();
    // Body pose to instance, for an enabled body that is not static.
    void Update(const TorvUtil::TimeStep& step);
    // Instance pose and disabled flag to the body. Inside a physics step,
    // where the library would stop the process, it throws
    // TorvUtil::InvalidOperationException instead.
    void OnInstanceEntityChanged(int mask) override;

    void GiveMassWhenMassless();
    b2Body* RequireBody() const;

    LevelPhysicsWorld* m_world;
    b2Body* m_body = nullptr;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    float m_radius = 0.0f;
    // Set while Update writes the body's pose into the instance, so that the
    // instance's notification is not sent back to the body.
    bool m_writing = false;
};

}  // namespace App
