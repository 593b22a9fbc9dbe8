#pragma once

#include "game/components/ParticleRandom.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

namespace App {

class Animation;
class LevelRuntime;
class ParameterSet;

// One kind of particle of an effect, read from the parameters of one
// "ParticleDefSettings" record: where in its instance a particle starts, how
// fast and where it flies, how long it lives, how it turns, falls, fades and
// animates, how large it is and how often it is chosen. Every draw comes from
// the level's random engine. Angles are in degrees.
class ParticleDef {
public:
    // The colour of every particle of the kind: white at the "alpha" value.
    struct Colour {
        float r;
        float g;
        float b;
        float a;
    };

    // Reads the parameters (defaults for the absent ones) and finds the
    // animation through the level. Throws TorvUtil::InvalidDataException,
    // naming the parameter, for a float that is not finite, a range too wide
    // for a float, a deviation whose samples could overflow, a depth range
    // that reaches outside -1..1, or a lifetime that can only be 0.
    ParticleDef(LevelRuntime* levelRuntime, const ParameterSet& parameters);

    ParticleDef(const ParticleDef&) = delete;
    ParticleDef& operator=(const ParticleDef&) = delete;

    // A point of the instance's bounds: the offset fractions (0 left or
    // bottom, 1 right or top) rotated about the centre by the rotation.
    b2Vec2 SamplePosition(const b2AABB& bounds, const b2Rot& rotation);
    // World units per second, in a direction of the theta range, shortened
    // by the out-of-plane depth.
    b2Vec2 SampleVelocity();
    float SampleLifetime();
    float SampleStartAngle();
    float SampleAngularVelocity();
    float SampleAnimationStart();

    float GetSpawnPriority() const { return m_spawnPriority; }
    int GetExplosionMinimum() const { return m_explosionMinimum; }
    const Colour& GetColour() const { return m_colour; }
    float GetFadeInEnd() const { return m_fadeInEnd; }
    float GetFadeOutStart() const { return m_fadeOutStart; }
    b2Vec2 GetGravity() const { return m_gravity; }
    // Full width and height in world units.
    b2Vec2 GetSize() const { return m_size; }
    // Animation cycles per lifetime.
    float GetAnimationScale() const { return m_animationScale; }
    // Null when "animation" names none.
    Animation* GetAnimation() const { return m_animation; }
    // The texture coordinates a particle shows at every age when the
    // animation is a still, so that the particles need not look up its frame
    // each update; null without an animation or when it moves.
    const float* GetStillTexCoords() const { return m_stillTexCoords; }
    // Seconds from spawning until the particle shows.
    float GetStartTime() const { return m_startTime; }
    // Whether a particle dies on leaving its instance's bounds.
    bool IsBounded() const { return m_bounded; }

private:
    void ReadSpawning(const ParameterSet& parameters);
    void ReadMotion(const ParameterSet& parameters);
    void ReadLook(const ParameterSet& parameters);

    ParticleRandomEngine* m_engine;
    RandomRange m_offsetX;
    RandomRange m_offsetY;
    float m_spawnPriority = 1.0f;
    int m_explosionMinimum = 0;
    RandomRange m_depth;
    RandomNormal m_velocity;
    RandomNormal m_lifetime;
    RandomRange m_theta;
    RandomRange m_startAngle;
    RandomRange m_angularVelocity;
    RandomRange m_animationStart;
    Colour m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fadeInEnd = 0.5f;
    float m_fadeOutStart = 0.5f;
    b2Vec2 m_gravity{0.0f, 0.0f};
    b2Vec2 m_size{16.0f, 16.0f};
    float m_animationScale = 1.0f;
    Animation* m_animation = nullptr;
    const float* m_stillTexCoords = nullptr;
    float m_startTime = 0.0f;
    bool m_bounded = false;
};

}  // namespace App
