/*
 * Gives the instance's body its block fixture, then turns its motion into sliding and impact
 * sounds. Activation leads to BuildBlock, directly or through a second deferred call, and only
 * BuildBlock registers the physics handlers, so a block without a body gets no callbacks. Update
 * advances two timers in each sub-step; it spends the push timer itself, while OnPreSolve reads
 * and restarts the fall timer. The ground tracker gates the pushing sound only.
 */
#include "game/behaviours/HayBehaviour.h"

#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "game/behaviours/BlockOutline.h"
#include "game/components/PhysicsComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/ParameterSet.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"
#include "game/runtime/LevelRuntime.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <sstream>
#include <string>

namespace App {

namespace {

std::string Describe(const LevelRuntime* level, const InstanceEntity& instance)
{
    const LevelEntity* levelEntity = level->GetLevelEntity();
    std::ostringstream text;
    text << "level file \"" << (levelEntity != nullptr ? levelEntity->GetFileName() : "") << "\", block of instance "
         << instance.GetId().ToString();
    return text.str();
}

// The parameter getters take "nan" and "inf"; neither may reach the physics
// library, which would stop the process on what they lead to.
float FiniteParameter(const HayBehaviour& block, const char* name, float defaultValue)
{
    const float value = block.GetParameters().GetFloat(name, defaultValue);
    if (!std::isfinite(value)) {
        std::ostringstream text;
        text << Describe(block.GetLevelRuntime(), *block.GetInstance()) << ": parameter \"" << name << "\" is "
             << value << "; it must be a finite number";
        throw TorvUtil::InvalidDataException(text.str());
    }
    return value;
}

// With no mass the physics library leaves a moving body floating, unmoved by
// gravity; such a block weighs 1, as the physics component's bodies do.
void GiveMassWhenMassless(b2Body* body)
{
    // The negated comparison also catches a mass that is not a number. Zero inertia does no harm
    // here, because the rotation is already fixed.
    if (body->GetType() == b2_dynamicBody && !(body->GetMass() > 0.0f)) {
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center.SetZero();
        mass.I = 0.0f;
        body->SetMassData(&mass);
    }
}

}  // namespace

HayBehaviour::HayBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data)
    : BehaviourComponent(levelRuntime, instance, data), m_groundTracker(levelRuntime)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

HayBehaviour::~HayBehaviour() = default;

void HayBehaviour::ParseFloatList(std::vector<float>& values, const char* name) const
{
    AppendFloatList(values, GetParameters().GetString(name, ""));
}

void HayBehaviour::OnActivate()
{
    // Read before the physics check, so IsFatal is right even for an instance that has no physics
    // component.
    GetBoolParam(m_fatal, "fatal", false);
    const PhysicsComponent* physics = GetInstance()->GetPhysicsComponent();
    if (physics == nullptr) {
        return;
    }
    // An activation that comes before the physics component's waits behind it.
    if (physics->GetBody() == nullptr) {
        GetLevelRuntime()->AddDeferredCall([this] { BuildBlock(); }, InstanceComponent::ActivatePriority);
        return;
    }
    BuildBlock();
}

void HayBehaviour::BuildBlock()
{
    InstanceEntity* instance = GetInstance();
    b2Body* body = instance->GetPhysicsComponent()->GetBody();
    if (body == nullptr) {
        return;
    }
    LevelPhysicsWorld* world = GetLevelRuntime()->GetPhysicsWorld();
    // Corners pair up by index: "0,1,0.5" with "0,0" leaves two points, too few for a polygon, so
    // the block becomes the fallback box. Absent lists end the same way.
    std::vector<float> xs;
    std::vector<float> ys;
    ParseFloatList(xs, "x");
    ParseFloatList(ys, "y");
    const b2PolygonShape polygon = MakeBlockPolygon(
        BlockOutlinePoints(xs, ys, instance->GetWidth(), instance->GetHeight(), world->GetMetresPerPixel()));
    // This check and the parameter reads below can throw, so they come before anything changes the
    // body or registers a handler.
    CheckReach(*body, polygon, world->GetPixelsPerMetre());

    b2FixtureDef fixtureDef;
    fixtureDef.shape = &polygon;
    fixtureDef.density = FiniteParameter(*this, "physicsDensity", 2.5f);
    fixtureDef.restitution = FiniteParameter(*this, "physicsRestitution", 0.5f);
    fixtureDef.friction = FiniteParameter(*this, "physicsFriction", 0.2f);
    body->SetFixedRotation(true);
    // The library clones the shape, so the local polygon may go out of scope afterwards.
    body->CreateFixture(&fixtureDef);
    // Must stay last of the body changes: fixing the rotation and adding a fixture with density
    // both make the library recompute the mass from the fixtures, which would undo the mass set
    // here.
    GiveMassWhenMassless(body);

    world->AddPreStepHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, 0, false);
    world->AddPreSolveHandler(instance, [this](PhysicsContact* contact) { OnPreSolve(contact); });
    m_groundTracker.Attach(instance);
}

// Adds absolute values so that opposite signs cannot cancel: an origin at -3 metres and a corner
// at 2 count as 5, plus the polygon's radius, although the corner lies at -1. The test is written
// as a negated "within reach" so that a coordinate that is not a number is refused too.
void HayBehaviour::CheckReach(const b2Body& body, const b2PolygonShape& polygon, float pixelsPerMetre) const
{
    const b2Vec2 origin = body.GetPosition();
    for (int i = 0; i < polygon.m_count; ++i) {
        const b2Vec2& corner = polygon.m_vertices[i];
        const float x = pixelsPerMetre * (std::fabs(origin.x) + std::fabs(corner.x) + polygon.m_radius);
        const float y = pixelsPerMetre * (std::fabs(origin.y) + std::fabs(corner.y) + polygon.m_radius);
        if (!(x <= LevelPhysicsWorld::kFarthestReach && y <= LevelPhysicsWorld::kFarthestReach)) {
            std::ostringstream text;
            text << Describe(GetLevelRuntime(), *GetInstance()) << ": the block reaches (" << x << ", " << y
                 << ") pixels from the origin, farther than the physics can resolve ("
                 << LevelPhysicsWorld::kFarthestReach << "); its outline \"x\" and \"y\" and the instance's "
                 << "place and size make it";
            throw TorvUtil::InvalidDataException(text.str());
        }
    }
}

void HayBehaviour::Update(const TorvUtil::TimeStep& step)
{
    // Both timers run in the air and at rest as well, so a slide that starts after a pause sounds
    // in its first sub-step on the ground.
    m_pushTimer += step.GetDelta();
    m_fallTimer += step.GetDelta();
    PhysicsComponent* physics = GetInstance()->GetPhysicsComponent();
    if (physics == nullptr || !m_groundTracker.IsOnGround()) {
        return;
    }
    if (std::fabs(physics->GetLinearVelocity().x) > PushSpeed && m_pushTimer >= PushInterval) {
        m_pushTimer = 0.0f;
        GetInstance()->PlaySound(m_fatal ? "stone_push" : "hay_push", 1.0f);
    }
}

void HayBehaviour::OnPreSolve(PhysicsContact* contact)
{
    PhysicsComponent* physics = GetInstance()->GetPhysicsComponent();
    if (physics == nullptr) {
        return;
    }
    const b2Vec2 velocity = physics->GetLinearVelocity();
    const b2Vec2 normal = contact->GetNormal();
    // The block's own speed along the normal: falling at (0, -150) onto ground with normal (0, -1)
    // gives 150, a hard hit, while sliding over it at (150, 0) gives 0. The other side's speed is
    // not counted.
    const float impact = velocity.x * normal.x + velocity.y * normal.y;
    if (!contact->IsEnabled() || !(impact > FallSpeed)) {
        return;
    }
    if (m_fallTimer >= FallInterval) {
        GetInstance()->PlaySound(m_fatal ? "stone_fall" : "hay_fall", 1.0f);
    }
    // Restarted by silent hits too. With hard hits at 0, 0.15 and 0.3 seconds only the first
    // sounds, since each later one comes just 0.15 after the hit before it. A landing that meets
    // several contacts in one sub-step likewise sounds once.
    m_fallTimer = 0.0f;
}

}  // namespace App
