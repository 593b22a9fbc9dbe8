#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

namespace App {

class ParticleDef;
struct ParticleVertex;

// One slot of an effect's pool: free, or a particle spawned from a definition.
// Its motion is a closed formula of its age (start plus velocity times time
// plus half the scaled gravity times time squared), so it can be advanced by
// any time in one step. Every update writes its textured, coloured quad.
class Particle {
public:
    // Off-screen place of a particle that has not reached its start time.
    static constexpr float ParkedCoordinate = -9999.0f;

    // A free slot.
    Particle() = default;

    bool IsAlive() const { return m_definition != nullptr; }
    // Frees the slot.
    void Kill() { m_definition = nullptr; }

    // Starts a particle of the definition in the instance's bounds, its
    // velocity scaled by the instance's scale and turned by its rotation.
    void Spawn(ParticleDef* definition, const b2AABB& instanceBounds, const b2Vec2& instanceScale,
               const b2Rot& instanceRotation);

    // Ages the particle by `step` seconds. True when it takes a quad in this
    // frame: its four vertices (bottom-left, bottom-right, top-left, top-right
    // of the unturned quad) are written and `liveBounds` grown around them;
    // before its start time the vertices are parked off screen and the bounds
    // left alone. False for a free slot, and for a particle that dies now:
    // past its lifetime, or (when bounded) outside `instanceBounds`.
    bool Update(const b2AABB& instanceBounds, b2AABB& liveBounds, float step, ParticleVertex* vertices);

    ParticleDef* GetDefinition() const { return m_definition; }
    b2Vec2 GetStartPosition() const { return m_startPosition; }
    b2Vec2 GetScale() const { return m_scale; }
    float GetAge() const { return m_age; }
    float GetLifetime() const { return m_lifetime; }
    // World units per second, scaled and turned.
    b2Vec2 GetVelocity() const { return m_velocity; }
    // Degrees at spawning, the instance's rotation included.
    float GetAngle() const { return m_angle; }
    // Degrees per second.
    float GetAngularVelocity() const { return m_angularVelocity; }
    // Fraction of an animation cycle.
    float GetAnimationStart() const { return m_animationStart; }

private:
    void WriteCorners(const b2Vec2& position, float time, b2AABB& liveBounds, ParticleVertex* vertices) const;
    void WriteTexCoords(float lifeFraction, ParticleVertex* vertices) const;
    void WriteColour(float lifeFraction, ParticleVertex* vertices) const;

    ParticleDef* m_definition = nullptr;
    b2Vec2 m_startPosition{0.0f, 0.0f};
    b2Vec2 m_scale{1.0f, 1.0f};
    float m_age = 0.0f;
    float m_lifetime = 0.0f;
    b2Vec2 m_velocity{0.0f, 0.0f};
    float m_angle = 0.0f;
    float m_angularVelocity = 0.0f;
    float m_animationStart = 0.0f;
};

}  // namespace App
