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

// The library's collision tolerance (its linear slop) in pixels, at 64 pixels
// a metre: a moving box's half extents may not be smaller.
constexpr float SmallestHalfExtent = 64.0f * b2_linearSlop;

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

b2BodyDef MakeBodyDef(const BodySettings& settings, const InstanceEntity& instance, float metresPerPixel)
{
    settings.CheckPose();
    b2BodyDef bodyDef;
    bodyDef.type = BodyType(settings.GetString("physicsType"));
    bodyDef.position = metresPerPixel * instance.GetPosition();
    bodyDef.angle = instance.GetRotation();
    bodyDef.fixedRotation = settings.GetFlag("physicsRotationFixed", false);
    bodyDef.gravityScale = settings.GetFinite("physicsGravityScale", 1.0f);
    bodyDef.allowSleep = settings.GetFlag("physicsAllowSleep", true);
    bodyDef.bullet = settings.GetFlag("physicsBullet", false);
    bodyDef.enabled = !instance.GetDisabled();
    return bodyDef;
}

// The shape in pixels, from the instance's half size; its scale is not applied.
struct ShapeSize {
    b2Vec2 offset;
    float halfWidth;
    float halfHeight;
    float radius;
};

ShapeSize MakeShapeSize(const BodySettings& settings, const InstanceEntity& instance)
{
    const float halfWidth = instance.GetWidth();
    const float halfHeight = instance.GetHeight();
    ShapeSize size;
    size.offset.x = settings.CheckDerived(Blend(settings.GetFinite("physicsOffsetX", 0.5f), halfWidth),
                                          "physicsOffsetX", "shape offset");
    size.offset.y = settings.CheckDerived(Blend(settings.GetFinite("physicsOffsetY", 0.5f), halfHeight),
                                          "physicsOffsetY", "shape offset");
    size.halfWidth = settings.CheckDerived(settings.GetFinite("physicsWidth", 1.0f) * halfWidth, "physicsWidth",
                                           "half width");
    size.halfHeight = settings.CheckDerived(settings.GetFinite("physicsHeight", 1.0f) * halfHeight,
                                            "physicsHeight", "half height");
    size.radius = settings.CheckDerived(settings.GetFinite("physicsRadius", 1.0f) * halfHeight, "physicsRadius",
                                        "radius");
    return size;
}

b2FixtureDef MakeFixtureDef(const BodySettings& settings)
{
    b2FixtureDef fixtureDef;
    fixtureDef.density = settings.GetFinite("physicsDensity", 2.5f);
    fixtureDef.restitution = settings.GetFinite("physicsRestitution", 0.5f);
    fixtureDef.friction = settings.GetFinite("physicsFriction", 0.2f);
    fixtureDef.isSensor = settings.GetFlag("physicsDetector", false);
    return fixtureDef;
}

// Holds the shape that the "physics" parameter names while the fixture is made.
class ShapeChoice {
public:
    // A box for "Box", a circle for "Circle", each around the offset; null
    // for any other name.
    const b2Shape* Build(const std::string& name, const ShapeSize& size, float metresPerPixel)
    {
        if (name == "Box") {
            m_box.SetAsBox(metresPerPixel * size.halfWidth, metresPerPixel * size.halfHeight,
                           metresPerPixel * size.offset, 0.0f);
            return &m_box;
        }
        if (name == "Circle") {
            m_circle.m_radius = metresPerPixel * size.radius;
            m_circle.m_p = metresPerPixel * size.offset;
            return &m_circle;
        }
        return nullptr;
    }

private:
    b2PolygonShape m_box;
    b2CircleShape m_circle;
};

constexpr float FarthestReach = LevelPhysicsWorld::kFarthestReach;

// Every point of the shape lies within this box around the origin, whatever
// the body's angle.
b2Vec2 Reach(const b2Vec2& position, const ShapeSize& size, const b2Shape& shape)
{
    const float extent = shape.GetType() == b2Shape::e_circle
                             ? std::fabs(size.radius)
                             : b2Vec2(size.halfWidth, size.halfHeight).Length();
    return b2Vec2(std::fabs(position.x) + std::fabs(size.offset.x) + extent,
                  std::fabs(position.y) + std::fabs(size.offset.y) + extent);
}

void CheckReach(const BodySettings& settings, const b2Vec2& position, const ShapeSize& size, const b2Shape& shape)
{
    const b2Vec2 reach = Reach(position, size, shape);
    if (!(reach.x <= FarthestReach && reach.y <= FarthestReach)) {
        settings.Fail("the shape reaches (" + Text(reach.x) + ", " + Text(reach.y) +
                      ") pixels from the origin, farther than the physics can resolve (" + Text(FarthestReach) +
                      "); parameters \"physicsWidth\", \"physicsHeight\", \"physicsRadius\", \"physicsOffsetX\" "
                      "and \"physicsOffsetY\" and the instance's place and size make it");
    }
}

// The library stops the process on a moving box without area and on a mass
// whose inertia it cannot centre; a moving circle must not be inside out.
void CheckMovingShape(const BodySettings& settings, const ShapeSize& size, const b2Shape& shape, float density,
                      bool fixedRotation)
{
    if (shape.GetType() == b2Shape::e_polygon) {
        if (!(size.halfWidth >= SmallestHalfExtent)) {
            settings.Fail("a moving box needs a half width of at least " + Text(SmallestHalfExtent) +
                          " pixels; parameter \"physicsWidth\" gives " + Text(size.halfWidth));
        }
        if (!(size.halfHeight >= SmallestHalfExtent)) {
            settings.Fail("a moving box needs a half height of at least " + Text(SmallestHalfExtent) +
                          " pixels; parameter \"physicsHeight\" gives " + Text(size.halfHeight));
        }
        if (!(LibraryArea(static_cast<const b2PolygonShape&>(shape)) > b2_epsilon)) {
            settings.Fail("the box lies too far from the body for its size; parameters \"physicsOffsetX\" and "
                          "\"physicsOffsetY\" place it at (" +
                          Text(size.offset.x) + ", " + Text(size.offset.y) + ")");
        }
    }
    // A circle of negative radius collides only once a body is that far
    // inside it: a moving one sinks into the floor.
    if (shape.GetType() == b2Shape::e_circle && !(size.radius >= 0.0f)) {
        settings.Fail("a moving circle needs a radius of 0 or more; parameter \"physicsRadius\" gives " +
                      Text(size.radius));
    }
    if (density > 0.0f && !HasUsableMass(shape, density, fixedRotation)) {
        settings.Fail("the shape's mass or inertia is out of range: parameter \"physicsDensity\" " + Text(density) +
                      ", parameters \"physicsOffsetX\" and \"physicsOffsetY\" place it at (" +
                      Text(size.offset.x) + ", " + Text(size.offset.y) + ")");
    }
}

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
    const InstanceEntity& instance = *GetInstance();
    const BodySettings settings(GetLevelRuntime(), instance);
    const float metresPerPixel = m_world->GetMetresPerPixel();
    const b2BodyDef bodyDef = MakeBodyDef(settings, instance, metresPerPixel);
    const ShapeSize size = MakeShapeSize(settings, instance);
    m_offsetX = size.offset.x;
    m_offsetY = size.offset.y;
    m_halfWidth = size.halfWidth;
    m_halfHeight = size.halfHeight;
    m_radius = size.radius;
    b2FixtureDef fixtureDef = MakeFixtureDef(settings);
    ShapeChoice shapes;
    fixtureDef.shape = shapes.Build(settings.GetString("physics"), size, metresPerPixel);
    if (fixtureDef.shape != nullptr) {
        CheckReach(settings, instance.GetPosition(), size, *fixtureDef.shape);
    }
    if (bodyDef.type == b2_dynamicBody && fixtureDef.shape != nullptr) {
        CheckMovingShape(settings, size, *fixtureDef.shape, fixtureDef.density, bodyDef.fixedRotation);
    }

    m_body = m_world->GetWorld()->CreateBody(&bodyDef);
    m_world->SetBodyInstance(m_body, GetInstance());
    if (fixtureDef.shape != nullptr) {
        m_body->CreateFixture(&fixtureDef);
    }
    GiveMassWhenMassless();
}

// A moving body with no mass would float, unmoved by gravity and forces;
// such a body weighs 1 and does not turn, its centre of mass at its origin.
void PhysicsComponent::GiveMassWhenMassless()
{
    if (m_body->GetType() == b2_dynamicBody && !(m_body->GetMass() > 0.0f)) {
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center.SetZero();
        mass.I = 0.0f;
        m_body->SetMassData(&mass);
    }
}

void PhysicsComponent::Update(const TorvUtil::TimeStep&)
{
    if (m_body == nullptr || !m_body->IsEnabled() || m_body->GetType() == b2_staticBody) {
        return;
    }
    m_writing = true;
    GetInstance()->SetPositionAndRotation(m_world->GetPixelsPerMetre() * m_body->GetPosition(), m_body->GetAngle());
    m_writing = false;
}

void PhysicsComponent::OnInstanceEntityChanged(int mask)
{
    if (m_writing || m_body == nullptr || (mask & (InstanceEntity::ChangedDisabled | PoseChanges)) == 0) {
        return;
    }
    // Inside a physics step the library would stop the process; contact
    // handlers queue such changes as post-step calls instead.
    if (m_world->GetWorld()->IsLocked()) {
        throw TorvUtil::InvalidOperationException();
    }
    const InstanceEntity& instance = *GetInstance();
    if ((mask & InstanceEntity::ChangedDisabled) != 0) {
        m_body->SetEnabled(!instance.GetDisabled());
    }
    if ((mask & PoseChanges) != 0) {
        m_body->SetTransform(m_world->GetMetresPerPixel() * instance.GetPosition(), instance.GetRotation());
    }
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
