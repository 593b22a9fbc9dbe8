/*
 * Moves pooled particles along closed-form paths and turns each visible one into a quad of four
 * vertices. Spawn makes the random draws once and stores the results; Update then derives
 * position, angle, texture and fade from the age alone, so no error builds up from step to step. A
 * null definition marks a free slot, and the three Write helpers dereference it, so they run only
 * after Update has ruled that out. When Update returns false, no vertex has been written.
 */
#include "game/components/Particle.h"

#include "engine/core/FloatMath.h"
#include "game/components/ParticleDef.h"
#include "game/components/ParticleMath.h"
#include "game/components/ParticleVertex.h"
#include "game/model/Animation.h"

#include <cmath>

namespace App {

namespace {

// Bounds test of bounded particles: the edges count as inside.
bool Contains(const b2AABB& box, const b2Vec2& point)
{
    return point.x >= box.lowerBound.x && point.x <= box.upperBound.x && point.y >= box.lowerBound.y &&
           point.y <= box.upperBound.y;
}

void Grow(b2AABB& box, const b2Vec2& point)
{
    box.lowerBound.x = TorvUtil::Min(box.lowerBound.x, point.x);
    box.lowerBound.y = TorvUtil::Min(box.lowerBound.y, point.y);
    box.upperBound.x = TorvUtil::Max(box.upperBound.x, point.x);
    box.upperBound.y = TorvUtil::Max(box.upperBound.y, point.y);
}

}  // namespace

void Particle::Spawn(ParticleDef* definition, const b2AABB& instanceBounds, const b2Vec2& instanceScale,
                     const b2Rot& instanceRotation)
{
    m_definition = definition;
    // The sampling calls share one random engine, so their order decides which draw feeds which
    // value; reordering them changes the particles a given seed produces.
    m_startPosition = definition->SamplePosition(instanceBounds, instanceRotation);
    m_scale = instanceScale;
    m_age = 0.0f;
    m_lifetime = definition->SampleLifetime();
    b2Vec2 velocity = definition->SampleVelocity();
    // Scaling comes before turning because the scale belongs to the instance's own axes. Velocity
    // (1, 0) with scale (2, 1) and a quarter turn gives (0, 2); the reverse order would give (0,
    // 1).
    velocity.x *= instanceScale.x;
    velocity.y *= instanceScale.y;
    m_velocity = b2Mul(instanceRotation, velocity);
    m_animationStart = definition->SampleAnimationStart();
    // Box2D's GetAngle returns radians while the sampled angle is in degrees, hence the conversion
    // before adding.
    m_angle = definition->SampleStartAngle() + instanceRotation.GetAngle() * ParticleRadiansToDegrees;
    m_angularVelocity = definition->SampleAngularVelocity();
}

bool Particle::Update(const b2AABB& instanceBounds, b2AABB& liveBounds, float step, ParticleVertex* vertices)
{
    if (m_definition == nullptr) {
        return false;
    }
    m_age += step;
    // The lifetime counts from the start time, not from spawning: with a start time of 0.5 and a
    // lifetime of 1, the slot stays taken until the age passes 1.5.
    const float time = m_age - m_definition->GetStartTime();
    if (time < 0.0f) {
        // All four corners share one point, so the quad has no area. Texture coordinates and
        // colour are left as they were.
        for (int i = 0; i < 4; ++i) {
            vertices[i].x = ParkedCoordinate;
            vertices[i].y = ParkedCoordinate;
        }
        return true;
    }
    // Still drawn at exactly its lifetime.
    if (m_lifetime < time) {
        // A lifetime drawn below zero also ends here, on the first update that reaches the start
        // time.
        Kill();
        return false;
    }
    // Gravity takes the scale but not the rotation, so it keeps pulling along the world axes
    // however the instance was turned.
    const b2Vec2 gravity(m_scale.x * m_definition->GetGravity().x, m_scale.y * m_definition->GetGravity().y);
    const b2Vec2 position(m_startPosition.x + (m_velocity.x + gravity.x * time * 0.5f) * time,
                          m_startPosition.y + (m_velocity.y + gravity.y * time * 0.5f) * time);
    // Only the centre is tested, so a quad may overhang the edge while its particle lives.
    if (m_definition->IsBounded() && !Contains(instanceBounds, position)) {
        Kill();
        return false;
    }
    const float lifeFraction = time / m_lifetime;
    WriteCorners(position, time, liveBounds, vertices);
    WriteTexCoords(lifeFraction, vertices);
    WriteColour(lifeFraction, vertices);
    return true;
}

// The quad is turned by its angle less a quarter turn.
void Particle::WriteCorners(const b2Vec2& position, float time, b2AABB& liveBounds, ParticleVertex* vertices) const
{
    const b2Vec2 size = m_definition->GetSize();
    // Never less than 2 x 2 world units.
    const float hx = TorvUtil::Max(1.0f, 0.5f * m_scale.x * size.x);
    const float hy = TorvUtil::Max(1.0f, 0.5f * m_scale.y * size.y);
    const float angle = (m_angularVelocity * time + m_angle) * ParticleDegreesToRadians;
    const float sa = std::sin(angle);
    const float ca = std::cos(angle);
    // At 90 degrees the sine is 1 and the cosine 0, so the first corner is (-hx, -hy), bottom-left
    // of an upright quad; at 0 degrees it is (-hy, hx).
    const b2Vec2 corners[4] = {
        position + b2Vec2(-sa * hx - ca * hy, ca * hx - sa * hy),
        position + b2Vec2(sa * hx - ca * hy, -ca * hx - sa * hy),
        position + b2Vec2(-sa * hx + ca * hy, ca * hx + sa * hy),
        position + b2Vec2(sa * hx + ca * hy, -ca * hx + sa * hy),
    };
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        Grow(liveBounds, corners[i]);
    }
}

// Every quad is drawn with the first texture of the instance's set, so only
// the frame's coordinates are taken, not its texture.
void Particle::WriteTexCoords(float lifeFraction, ParticleVertex* vertices) const
{
    const Animation* animation = m_definition->GetAnimation();
    if (animation == nullptr) {
        for (int i = 0; i < 4; ++i) {
            vertices[i].u = 0.0f;
            vertices[i].v = 0.0f;
        }
        return;
    }
    const float* texCoords = m_definition->GetStillTexCoords();
    if (texCoords == nullptr) {
        // Wraps the cycle count to a fraction: scale 2 at life fraction 0.75 with start 0.25 gives
        // 1.75, so phase 0.75.
        const float phase = Mod(m_definition->GetAnimationScale() * lifeFraction + m_animationStart, 1.0f);
        texCoords = animation->GetFrame(animation->GetLength() * phase).second;
    }
    for (int i = 0; i < 4; ++i) {
        vertices[i].u = texCoords[2 * i];
        vertices[i].v = texCoords[2 * i + 1];
    }
}

// Fading in takes precedence where the two fades overlap.
void Particle::WriteColour(float lifeFraction, ParticleVertex* vertices) const
{
    const ParticleDef& definition = *m_definition;
    float fade = 1.0f;
    // The strict comparisons also guard the divisions: a fade-in end of 0 or a fade-out start of 1
    // never gets past its test, as the life fraction stays within 0..1. With a fade-in end of 0.2,
    // fraction 0.1 gives half alpha.
    if (lifeFraction < definition.GetFadeInEnd()) {
        fade = TorvUtil::Lerp(0.0f, 1.0f, lifeFraction / definition.GetFadeInEnd());
    } else if (lifeFraction > definition.GetFadeOutStart()) {
        fade = TorvUtil::Lerp(1.0f, 0.0f,
                              (lifeFraction - definition.GetFadeOutStart()) / (1.0f - definition.GetFadeOutStart()));
    }
    const ParticleDef::Colour& colour = definition.GetColour();
    for (int i = 0; i < 4; ++i) {
        vertices[i].r = colour.r;
        vertices[i].g = colour.g;
        vertices[i].b = colour.b;
        vertices[i].a = colour.a * fade;
    }
}

}  // namespace App
