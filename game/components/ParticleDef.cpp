/*
 * Turns one parameter set into checked random ranges and distributions, then serves particle draws
 * from them. Validation happens during construction, so the sampling methods do no checks of their
 * own and rely on the ranges stored there. The samplers share the level's engine through one
 * pointer, which must stay valid as long as the definition is sampled. Because of that sharing,
 * the order of the sampling calls affects the values that come out.
 */
#include "game/components/ParticleDef.h"

#include "engine/core/FloatMath.h"
#include "game/components/ParticleMath.h"
#include "game/components/ParticleParameters.h"
#include "game/model/Animation.h"
#include "game/model/ParameterSet.h"
#include "game/runtime/LevelRuntime.h"

#include <cmath>
#include <type_traits>

namespace App {

static_assert(std::is_same_v<LevelRuntime::Random, ParticleRandomEngine>,
              "particles draw from the level's own engine");

namespace {

// A depth outside -1..1 would make the planar share of the speed the square
// root of a negative number.
void CheckDepthRange(float min, float max)
{
    // The maximum matters only when it is above the minimum, as RandomRange otherwise returns the
    // minimum. So 0.5 with a maximum of -4 passes, since each draw is 0.5, while 0.5 with a
    // maximum of 3 throws.
    if (min < max) {
        if (min < -1.0f) {
            ThrowInvalidParticleParameter("depthMin", "is " + std::to_string(min) + ", below -1");
        }
        if (max > 1.0f) {
            ThrowInvalidParticleParameter("depthMax", "is " + std::to_string(max) + ", above 1");
        }
    } else if (min < -1.0f || min > 1.0f) {
        // Every sample is the minimum.
        ThrowInvalidParticleParameter("depthMin", "is " + std::to_string(min) + ", outside -1..1");
    }
}

// A range whose span overflows to infinity would make every draw infinite or
// NaN, and the uniform draw would never end.
RandomRange MakeRange(ParticleRandomEngine* engine, float min, float max, const char* maxName)
{
    // Two finite bounds can still have an infinite span: -3e38 to 3e38 is 6e38 wide, beyond the
    // largest float of about 3.4e38. An inverted range is let through because sampling it never
    // subtracts.
    if (min < max && !std::isfinite(max - min)) {
        ThrowInvalidParticleParameter(maxName, "spans a range too wide for a float");
    }
    return RandomRange(engine, min, max);
}

// The Box-Muller radius stays below 6 (its uniform draw is at most 1 - 2^-24),
// so every sample is finite when this sum is.
RandomNormal MakeNormal(ParticleRandomEngine* engine, float mean, float deviation, const char* deviationName)
{
    // The largest radius is sqrt(-2 ln 2^-24), about 5.77, so 6 leaves a margin. The absolute
    // values cover negative means and deviations, which are accepted.
    if (!std::isfinite(std::fabs(mean) + 6.0f * std::fabs(deviation))) {
        ThrowInvalidParticleParameter(deviationName, "is too large for a float sample");
    }
    return RandomNormal(engine, mean, deviation);
}

}  // namespace

ParticleDef::ParticleDef(LevelRuntime* levelRuntime, const ParameterSet& parameters)
    : m_engine(&levelRuntime->GetRandom())
{
    // The readers bind their ranges to m_engine, so it has to be set in the initialiser list
    // before they run.
    ReadSpawning(parameters);
    ReadMotion(parameters);
    ReadLook(parameters);
    m_animation = levelRuntime->FindAnimation(parameters.GetEntityId("animation"));
    // Caches a bare pointer into the frame's coordinates, so it is good only as long as that frame
    // data exists.
    if (m_animation != nullptr && m_animation->IsStill()) {
        m_stillTexCoords = m_animation->GetFrame(0.0f).second;
    }
    m_startTime = ReadFiniteParameter(parameters, "startTime", 0.0f);
    m_bounded = parameters.GetInt("bounded", 0) != 0;
}

void ParticleDef::ReadSpawning(const ParameterSet& parameters)
{
    const float offsetX = ReadFiniteParameter(parameters, "offsetX", 0.5f);
    const float offsetY = ReadFiniteParameter(parameters, "offsetY", 0.5f);
    // The plain offset is the default for both ends, so giving only offsetX 0.25 yields the range
    // 0.25..0.25 and a fixed place that takes no draw. Offsets are not limited to 0..1, so a
    // particle may start outside the bounds.
    const float offsetMaxX = ReadFiniteParameter(parameters, "offsetMaxX", offsetX);
    const float offsetMaxY = ReadFiniteParameter(parameters, "offsetMaxY", offsetY);
    const float offsetMinX = ReadFiniteParameter(parameters, "offsetMinX", offsetX);
    const float offsetMinY = ReadFiniteParameter(parameters, "offsetMinY", offsetY);
    m_offsetX = MakeRange(m_engine, offsetMinX, offsetMaxX, "offsetMaxX");
    m_offsetY = MakeRange(m_engine, offsetMinY, offsetMaxY, "offsetMaxY");
    m_spawnPriority = ReadFiniteParameter(parameters, "spawnPriority", 1.0f);
    m_explosionMinimum = parameters.GetInt("explosionMinSpawn", 0);
}

void ParticleDef::ReadMotion(const ParameterSet& parameters)
{
    const float depthMax = ReadFiniteParameter(parameters, "depthMax", 0.0f);
    const float depthMin = ReadFiniteParameter(parameters, "depthMin", 0.0f);
    CheckDepthRange(depthMin, depthMax);
    // Needs no span check: CheckDepthRange has already limited a range that is really drawn from
    // to a width of 2.
    m_depth = RandomRange(m_engine, depthMin, depthMax);
    const float velocityStddev = ReadFiniteParameter(parameters, "velocityStddev", 0.1f);
    const float velocityMean = ReadFiniteParameter(parameters, "velocityMean", 1.0f);
    m_velocity = MakeNormal(m_engine, velocityMean, velocityStddev, "velocityStddev");
    const float lifetimeStddev = ReadFiniteParameter(parameters, "lifetimeStddev", 0.1f);
    const float lifetimeMean = ReadFiniteParameter(parameters, "lifetimeMean", 1.0f);
    // Only the exact pair of zeros is refused. A mean of 0 with some deviation still gives
    // positive lifetimes in about half the draws; the negative ones end in Particle::Update.
    if (lifetimeMean == 0.0f && lifetimeStddev == 0.0f) {
        ThrowInvalidParticleParameter("lifetimeMean", "is 0 with a standard deviation of 0: no particle would live");
    }
    m_lifetime = MakeNormal(m_engine, lifetimeMean, lifetimeStddev, "lifetimeStddev");
    const float thetaMax = ReadFiniteParameter(parameters, "thetaMax", 360.0f);
    const float thetaMin = ReadFiniteParameter(parameters, "thetaMin", 0.0f);
    // Bounds are taken as given: thetaMin 90 with thetaMax 45 always yields 90.
    m_theta = MakeRange(m_engine, thetaMin, thetaMax, "thetaMax");
    const float startAngleMax = ReadFiniteParameter(parameters, "startAngleMax", 360.0f);
    const float startAngleMin = ReadFiniteParameter(parameters, "startAngleMin", 0.0f);
    m_startAngle = MakeRange(m_engine, startAngleMin, startAngleMax, "startAngleMax");
    // The only range whose bounds are sorted.
    const float angularA = ReadFiniteParameter(parameters, "angularVelocityMax", 360.0f);
    const float angularB = ReadFiniteParameter(parameters, "angularVelocityMin", -360.0f);
    // Sorting keeps the range usable when one value crosses the other's default:
    // angularVelocityMax -500 alone gives -500..-360, where an unsorted range would always return
    // -360.
    m_angularVelocity = MakeRange(m_engine, TorvUtil::Min(angularA, angularB), TorvUtil::Max(angularA, angularB),
                                  "angularVelocityMax");
}

void ParticleDef::ReadLook(const ParameterSet& parameters)
{
    const float animationStartMax = ReadFiniteParameter(parameters, "animationStartMax", 1.0f);
    const float animationStartMin = ReadFiniteParameter(parameters, "animationStartMin", 0.0f);
    m_animationStart = MakeRange(m_engine, animationStartMin, animationStartMax, "animationStartMax");
    // Neither fade limit is range-checked. In Particle::WriteColour a fadeinEnd of 0 or less means
    // no fade-in, and a fadeoutStart of 1 or more means no fade-out.
    m_fadeInEnd = ReadFiniteParameter(parameters, "fadeinEnd", 0.5f);
    m_fadeOutStart = ReadFiniteParameter(parameters, "fadeoutStart", 0.5f);
    m_gravity.x = ReadFiniteParameter(parameters, "gravityX", 0.0f);
    m_gravity.y = ReadFiniteParameter(parameters, "gravityY", 0.0f);
    m_size.x = ReadFiniteParameter(parameters, "sizeX", 16.0f);
    m_size.y = ReadFiniteParameter(parameters, "sizeY", 16.0f);
    m_animationScale = ReadFiniteParameter(parameters, "animationScale", 1.0f);
    m_colour.a = ReadFiniteParameter(parameters, "alpha", 1.0f);
}

b2Vec2 ParticleDef::SamplePosition(const b2AABB& bounds, const b2Rot& rotation)
{
    // Separate statements fix the order of the two draws, which C++ would leave open between the
    // arguments of one call.
    const float u = m_offsetX.Sample();
    const float w = m_offsetY.Sample();
    // Maps the fractions to -1..1 so that the rotation turns about the centre. Offset (1, 0.5)
    // becomes (1, 0); a quarter turn makes it (0, 1), which maps back to (0.5, 1), the middle of
    // the top edge. Since the turn happens in fractions, in bounds 100 wide and 20 high that point
    // moves from 50 right of the centre to 10 above it.
    const float a = 2.0f * u - 1.0f;
    const float b = 2.0f * w - 1.0f;
    const float rotatedA = rotation.c * a - rotation.s * b;
    const float rotatedB = rotation.s * a + rotation.c * b;
    const float fx = 0.5f + 0.5f * rotatedA;
    const float fy = 0.5f + 0.5f * rotatedB;
    return b2Vec2((1.0f - fx) * bounds.lowerBound.x + fx * bounds.upperBound.x,
                  (1.0f - fy) * bounds.lowerBound.y + fy * bounds.upperBound.y);
}

b2Vec2 ParticleDef::SampleVelocity()
{
    // Treats the direction as a unit vector in space with z pointing out of the plane, which
    // leaves sqrt(1 - z * z) for the plane. Depth 0.6 leaves 0.8, so speed 10 at 90 degrees gives
    // about (0, 8). A negative speed draw reverses the direction.
    const float z = m_depth.Sample();
    const float planar = std::sqrt(1.0f - z * z);
    const float phi = m_theta.Sample() * ParticleDegreesToRadians;
    const float speed = m_velocity.Sample();
    return b2Vec2(std::cos(phi) * planar * speed, std::sin(phi) * planar * speed);
}

float ParticleDef::SampleLifetime()
{
    // May be zero or negative, as the normal distribution is not clamped. Calls alternate between
    // taking a new pair of uniform draws and using up the stored one.
    return m_lifetime.Sample();
}

float ParticleDef::SampleStartAngle()
{
    return m_startAngle.Sample();
}

float ParticleDef::SampleAngularVelocity()
{
    return m_angularVelocity.Sample();
}

float ParticleDef::SampleAnimationStart()
{
    // Particle::Spawn draws this even for a still animation, where it has no effect on the frame
    // shown.
    return m_animationStart.Sample();
}

}  // namespace App
