/*
 * Runs a level's physics in fixed sub-steps and passes the library's contact events to registered
 * handlers. The level's update list calls Update, which runs the pre-step handlers, the world step
 * and the post-step handlers in turn. During the step the library calls back into the four contact
 * methods, which go through Dispatch to one table per event. A handler's exception is parked in a
 * shared member there, and Update rethrows it at its next check.
 */
#include "game/physics/LevelPhysicsWorld.h"

#include "engine/core/TimeStep.h"
#include "game/physics/ContactFriction.h"
#include "game/physics/PhysicsContact.h"
#include "game/runtime/LevelRuntime.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cstdint>
#include <utility>

namespace App {

namespace {

// The library gives a new contact its own mix of the two frictions. A contact
// that touches again after a pause is the same contact, and keeps a friction
// a handler gave it; only one still at the library's value is new.
void MixNewContactFriction(b2Contact* contact)
{
    const float frictionA = contact->GetFixtureA()->GetFriction();
    const float frictionB = contact->GetFixtureB()->GetFriction();
    // Exact comparison works because the same function on the same inputs gives the same float.
    // With frictions 0 and 0.8 the library's value is 0, which is replaced by sqrt(0.16) = 0.4.
    if (contact->GetFriction() == b2MixFriction(frictionA, frictionB)) {
        contact->SetFriction(MixFriction(frictionA, frictionB));
    }
}

}  // namespace

LevelPhysicsWorld::LevelPhysicsWorld(LevelRuntime* runtime) : m_runtime(runtime), m_world(CreateWorld())
{
    runtime->AddUpdateHandler(UpdateHandler(), kUpdatePriority, false);
}

LevelPhysicsWorld::LevelPhysicsWorld(UpdateHandlerList& levelUpdates) : m_runtime(nullptr), m_world(CreateWorld())
{
    levelUpdates.Add(UpdateHandler(), kUpdatePriority, false);
}

// Runs in the constructors' initialiser lists and reads the scale and gravity, so those members
// must stay declared before m_world. The gravity becomes -500 * 0.015625 = -7.8125 metres per
// second squared.
std::unique_ptr<b2World> LevelPhysicsWorld::CreateWorld()
{
    auto world = std::make_unique<b2World>(m_metresPerPixel * m_gravity);
    world->SetContactListener(this);
    return world;
}

// The handler holds a bare pointer to this object, so the update list must not run it after the
// object is gone.
UpdateHandlerList::Handler LevelPhysicsWorld::UpdateHandler()
{
    return [this](const TorvUtil::TimeStep& step) { Update(step); };
}

LevelPhysicsWorld::~LevelPhysicsWorld()
{
    // The handler tables go before the world; nothing may reach them after.
    m_world->SetContactListener(nullptr);
}

// The user data holds the address as an integer, so it must be cast back to exactly
// InstanceEntity*.
void LevelPhysicsWorld::SetBodyInstance(b2Body* body, InstanceEntity* instance)
{
    body->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(instance);
}

void LevelPhysicsWorld::AddPreStepHandler(const UpdateHandlerList::Handler& handler, int priority, bool oneShot)
{
    m_preStepHandlers.Add(handler, priority, oneShot);
}

void LevelPhysicsWorld::AddPostStepHandler(const UpdateHandlerList::Handler& handler, int priority, bool oneShot)
{
    m_postStepHandlers.Add(handler, priority, oneShot);
}

void LevelPhysicsWorld::AddBeginContactHandler(InstanceEntity* own, ClassEntity* otherClass,
                                               const ContactHandler& handler)
{
    m_beginContactHandlers.Add(own, otherClass, handler);
}

void LevelPhysicsWorld::AddBeginContactHandler(InstanceEntity* own, const ContactHandler& handler)
{
    m_beginContactHandlers.Add(own, handler);
}

void LevelPhysicsWorld::AddEndContactHandler(InstanceEntity* own, const ContactHandler& handler)
{
    m_endContactHandlers.Add(own, handler);
}

void LevelPhysicsWorld::AddPreSolveHandler(InstanceEntity* own, const ContactHandler& handler)
{
    m_preSolveHandlers.Add(own, handler);
}

void LevelPhysicsWorld::AddPostSolveHandler(InstanceEntity* own, const ContactHandler& handler)
{
    m_postSolveHandlers.Add(own, handler);
}

// With a step count of 3 and a fixed step of 0.01 the world advances by 0.03, and with a count of
// 0 it does not move. A rethrown exception leaves the frame's remaining sub-steps undone.
void LevelPhysicsWorld::Update(const TorvUtil::TimeStep& step)
{
    const float fixedStep = step.GetFixedStep();
    const TorvUtil::TimeStep subStep(fixedStep, 1, fixedStep);
    // Throws what an end event between updates may have left behind, before any handler or step
    // runs.
    RethrowHandlerException();
    for (int i = 0; i < step.GetSteps(); ++i) {
        m_preStepHandlers.Run(subStep);
        // A pre-step handler can cause end events too, so their failure must surface before the
        // world advances.
        RethrowHandlerException();
        m_world->Step(fixedStep, kVelocityIterations, kPositionIterations);
        RethrowHandlerException();
        // A force applied by a pre-step handler acts on one sub-step only.
        m_world->ClearForces();
        m_postStepHandlers.Run(subStep);
        RethrowHandlerException();
    }
}

void LevelPhysicsWorld::RethrowHandlerException()
{
    if (m_handlerException) {
        // The member is cleared before the throw; otherwise Dispatch would stay silent and each
        // later update would throw the same exception again.
        std::rethrow_exception(std::exchange(m_handlerException, nullptr));
    }
}

void LevelPhysicsWorld::BeginContact(b2Contact* contact)
{
    // Done outside Dispatch, so the friction is set even while a held exception keeps the handlers
    // from running.
    MixNewContactFriction(contact);
    Dispatch(m_beginContactHandlers, contact);
}

void LevelPhysicsWorld::EndContact(b2Contact* contact)
{
    Dispatch(m_endContactHandlers, contact);
}

void LevelPhysicsWorld::PreSolve(b2Contact* contact, const b2Manifold*)
{
    Dispatch(m_preSolveHandlers, contact);
}

// The impulse is not passed on; handlers receive only the contact.
void LevelPhysicsWorld::PostSolve(b2Contact* contact, const b2ContactImpulse*)
{
    Dispatch(m_postSolveHandlers, contact);
}

void LevelPhysicsWorld::Dispatch(const ContactHandlerTable& table, b2Contact* contact)
{
    // After a failure the step runs on to its end, unseen by the handlers.
    if (m_handlerException) {
        return;
    }
    try {
        // The view lives on the stack and is reused for both sides, so a handler must not keep the
        // pointer. If a handler of the first side throws, the second side is not told of this
        // event.
        PhysicsContact view(contact);
        table.Dispatch(&view);
        view.SetOwnSideA(false);
        table.Dispatch(&view);
    } catch (...) {
        m_handlerException = std::current_exception();
    }
}

}  // namespace App
