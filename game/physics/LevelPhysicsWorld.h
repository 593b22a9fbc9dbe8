#pragma once

#include "game/model/MemObject.h"
#include "game/physics/ContactHandlerTable.h"
#include "game/runtime/UpdateHandlerList.h"

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

#include <exception>
#include <memory>

class b2Body;
class b2Contact;
class b2World;
struct b2ContactImpulse;
struct b2Manifold;

namespace TorvUtil {
class TimeStep;
}

namespace App {

class ClassEntity;
class InstanceEntity;
class LevelRuntime;

// The physics world of one level: pixels above, metres (64 pixels each)
// inside. Advances in fixed sub-steps, running its pre-step handlers, one
// physics step and its post-step handlers each time, and hands every contact
// event, once from each side, to the handlers registered for that side's
// instance. Every body of the level carries its instance as user data.
class LevelPhysicsWorld : public MemObject, private b2ContactListener {
public:
    static constexpr int kUpdatePriority = 1000;
    static constexpr int kVelocityIterations = 10;
    static constexpr int kPositionIterations = 10;
    // How far from the origin, in pixels along either axis, a shape may
    // reach: farther than 2^21 pixels (2^15 m) a float's spacing reaches the
    // library's collision tolerance (its linear slop, 5 mm), and its distance
    // and time-of-impact computations stop the process.
    static constexpr float kFarthestReach = 2097152.0f;

    // Registers Update on the level's update list at kUpdatePriority.
    explicit LevelPhysicsWorld(LevelRuntime* runtime);
    // The same, on a bare update list: for tests without a level.
    explicit LevelPhysicsWorld(UpdateHandlerList& levelUpdates);
    // Drops the handlers, then deletes the world with every body in it.
    ~LevelPhysicsWorld() override;

    // Null when made on a bare update list.
    LevelRuntime* GetRuntime() const { return m_runtime; }
    float GetPixelsPerMetre() const { return m_pixelsPerMetre; }
    float GetMetresPerPixel() const { return m_metresPerPixel; }
    // Pixels per second squared, y up.
    b2Vec2 GetGravity() const { return m_gravity; }
    b2World* GetWorld() const { return m_world.get(); }

    void SetBodyInstance(b2Body* body, InstanceEntity* instance);

    // Handlers run around every sub-step, with a time step of one fixed step.
    void AddPreStepHandler(const UpdateHandlerList::Handler& handler, int priority, bool oneShot);
    void AddPostStepHandler(const UpdateHandlerList::Handler& handler, int priority, bool oneShot);

    // Contact handlers run inside the physics step, while the world is
    // locked: they may change the contact, never bodies. An exception thrown
    // by one is held, and no handler is called until Update throws it, once
    // the library is out of its step and the world unlocked. End events sent
    // outside the step (a body switched off by a step handler) are treated
    // alike; Update throws theirs once that handler's list has run.
    // Begin contact of own with an instance of otherClass; runs before the
    // handlers for any contact.
    void AddBeginContactHandler(InstanceEntity* own, ClassEntity* otherClass, const ContactHandler& handler);
    void AddBeginContactHandler(InstanceEntity* own, const ContactHandler& handler);
    void AddEndContactHandler(InstanceEntity* own, const ContactHandler& handler);
    void AddPreSolveHandler(InstanceEntity* own, const ContactHandler& handler);
    void AddPostSolveHandler(InstanceEntity* own, const ContactHandler& handler);

    // The level update: as many sub-steps as the frame's step count, each of
    // the frame's fixed step.
    void Update(const TorvUtil::TimeStep& step);

private:
    std::unique_ptr<b2World> CreateWorld();
    UpdateHandlerList::Handler UpdateHandler();

    // b2ContactListener. A new contact gets the program's friction before
    // anything else sees it.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Hands the contact to own side A's handlers, then to side B's.
    void Dispatch(const ContactHandlerTable& table, b2Contact* contact);
    void RethrowHandlerException();

    LevelRuntime* m_runtime;
    float m_pixelsPerMetre = 64.0f;
    float m_metresPerPixel = 0.015625f;
    b2Vec2 m_gravity{0.0f, -500.0f};
    std::unique_ptr<b2World> m_world;
    ContactHandlerTable m_beginContactHandlers;
    ContactHandlerTable m_endContactHandlers;
    ContactHandlerTable m_preSolveHandlers;
    ContactHandlerTable m_postSolveHandlers;
    UpdateHandlerList m_preStepHandlers;
    UpdateHandlerList m_postStepHandlers;
    // The first exception a contact handler threw: unwinding through the
    // library would leave its world locked or abort.
    std::exception_ptr m_handlerException;
};

}  // namespace App
