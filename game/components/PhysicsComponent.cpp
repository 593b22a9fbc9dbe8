#include "game/components/PhysicsComponent.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/ParameterSet.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/LevelRuntime.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_common.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <sstream>
#include <string>

namespace App {

namespace {

constexpr int PoseChanges = InstanceEntity::ChangedPosition | InstanceEntity::ChangedRotation;

LevelPhysicsWorld* RequireWorld(LevelRuntime* levelRuntime)
{
    LevelPhysicsWorld* world = levelRuntime->GetPhysicsWorld();
    if (world == nullptr) {
        throw TorvUtil::InvalidOperationException();
    }
    return world;
}

b2BodyType BodyType(const std::string& name)
{
    if (name == "Dynamic") {
        return b2_dynamicBody;
    }
    if (name == "Kinematic") {
        return b2_kinematicBody;
    }
    return b2_staticBody;
}

// A linear blend from -half (fraction 0) to +half (fraction 1).
float Blend(float fraction, float half)
{
    return (1.0f - fraction) * -half + fraction * half;
}

std::string Text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The area of a polygon as the physics library sums it before it divides by
// it: a fan of triangles from the first vertex. Far from the body origin the
// differences lose their precision, so a box that has an area on paper can
// have none here.
float LibraryArea(const b2PolygonShape& polygon)
{
    const b2Vec2 s = polygon.m_vertices[0];
    float area = 0.0f;
    for (int i = 0; i < polygon.m_count; ++i) {
        const b2Vec2 e1 = polygon.m_vertices[i] - s;
        const b2Vec2 e2 = (i + 1 < polygon.m_count ? polygon.m_vertices[i + 1] : polygon.m_vertices[0]) - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area;
}

// Whether a dynamic body with this one shape gets a mass the library accepts:
// it stops the process when the inertia about the centre of mass, computed
// as below, is not positive.
bool HasUsableMass(const b2Shape& shape, float density, bool fixedRotation)
{
    b2MassData mass;
    shape.ComputeMass(&mass, density);
    if (!std::isfinite(mass.mass) || !std::isfinite(mass.I) || !mass.center.IsValid()) {
        return false;
    }
    if (!(mass.mass > 0.0f) || !(mass.I > 0.0f) || fixedRotation) {
        return true;
    }
    b2Vec2 centre = mass.mass * mass.center;
    centre *= 1.0f / mass.mass;
    return mass.I - mass.mass * b2Dot(centre, centre) > 0.0f;
}

// Everything a body is built from, read and checked before the library sees
// any of it.
class BodySettings {
public:
    BodySettings(const LevelRuntime* level, const InstanceEntity& instance)
        : m_instance(instance), m_parameters(instance.GetParameters()), m_where(Describe(level, instance))
    {
    }

    std::string GetString(const char* name) const { return m_parameters.GetString(name, ""); }
    bool GetFlag(const char* name, bool defaultValue) const
    {
        return m_parameters.GetInt(name, defaultValue ? 1 : 0) != 0;
    }

    // The getters take "nan" and "inf"; no such value may reach the library.
    float GetFinite(const char* name, float defaultValue) const
    {
        const float value = m_parameters.GetFloat(name, defaultValue);
        if (!std::isfinite(value)) {
            Fail("parameter \"" + std::string(name) + "\" is " + Text(value) + "; it must be a finite number");
        }
        return value;
    }

    // A value made from a parameter and the instance's size can still overflow.
    float CheckDerived(float value, const char* name, const char* what) const
    {
        if (!std::isfinite(value)) {
            Fail("parameter \"" + std::string(name) + "\" gives a " + what + " of " + Text(value) + " pixels");
        }
        return value;
    }

    void CheckPose() const
    {
        const b2Vec2 position = m_instance.GetPosition();
        if (!position.IsValid()) {
            Fail("the position (" + Text(position.x) + ", " + Text(position.y) + ") is not finite");
        }
        if (!std::isfinite(m_instance.GetRotation())) {
            Fail("the angle " + Text(m_instance.GetRotation()) + " is not finite");
        }
        const b2Vec2 size = m_instance.GetSize();
        if (!size.IsValid()) {
            Fail("the size (" + Text(size.x) + ", " + Text(size.y) + ") is not finite");
        }
    }

    [[noreturn]] void Fail(const std::string& problem) const
    {
        throw TorvUtil::InvalidDataException(m_where + ": " + problem);
    }

private:
    static std::string Describe(const LevelRuntime* level, const InstanceEntity& instance)
    {
        const LevelEntity* levelEntity = level->GetLevelEntity();
        std::string text = "level file \"" + (levelEntity != nullptr ? levelEntity->GetFileName() : "") + "\", ";
        if (!instance.GetId().IsNull()) {
            return text + "physics of instance " + instance.GetId().ToString();
        }
        if (instance.GetClass() != nullptr) {
            return text + "physics of an instance of class " + instance.GetClass()->GetId().ToString();
        }
        return text + "physics of an instance without id";
    }

    const InstanceEntity& m_instance;
    const ParameterSet& m_parameters;
    std::string m_where;
};

}  // namespace

PhysicsComponent::PhysicsComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : InstanceComponent(levelRuntime, instance), InstanceEntityChangeListener(instance),
      m_world(RequireWorld(levelRuntime))
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, ActivatePriority);
    m_world->AddPostStepHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, PostStepPriority, false);
}

PhysicsComponent::~PhysicsComponent() = default;

void PhysicsComponent::OnActivate()
{
    // Nothing here is implemented yet beyond the pieces others build against.
}

void PhysicsComponent::Update(const TorvUtil::TimeStep&)
{
}

void PhysicsComponent::OnInstanceEntityChanged(int)
{
}

b2Body* PhysicsComponent::RequireBody() const
{
    if (m_body == nullptr) {
        throw TorvUtil::InvalidOperationException();
    }
    return m_body;
}

b2Vec2 PhysicsComponent::GetPosition() const
{
    return m_world->GetPixelsPerMetre() * RequireBody()->GetPosition();
}

b2Vec2 PhysicsComponent::GetWorldCentre() const
{
    return m_world->GetPixelsPerMetre() * RequireBody()->GetWorldCenter();
}

float PhysicsComponent::GetWorldCentreY() const
{
    return GetWorldCentre().y;
}

float PhysicsComponent::GetAngle() const
{
    return RequireBody()->GetAngle();
}

b2Vec2 PhysicsComponent::GetLinearVelocity() const
{
    return m_world->GetPixelsPerMetre() * RequireBody()->GetLinearVelocity();
}

void PhysicsComponent::ApplyForce(const b2Vec2& force)
{
    RequireBody()->ApplyForceToCenter(m_world->GetMetresPerPixel() * force, true);
}

void PhysicsComponent::ApplyAcceleration(const b2Vec2& acceleration)
{
    ApplyForce(RequireBody()->GetMass() * acceleration);
}

void PhysicsComponent::ApplyAcceleration(float x, float y)
{
    ApplyAcceleration(b2Vec2(x, y));
}

void PhysicsComponent::SetLinearVelocity(const b2Vec2& velocity)
{
    RequireBody()->SetLinearVelocity(m_world->GetMetresPerPixel() * velocity);
}

void PhysicsComponent::SetAngularVelocity(float radiansPerSecond)
{
    RequireBody()->SetAngularVelocity(radiansPerSecond);
}

}  // namespace App
