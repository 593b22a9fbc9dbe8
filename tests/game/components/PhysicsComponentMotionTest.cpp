// The physics component in motion, in writer-made levels with a solid floor:
// bodies falling and resting, poses copied to the instance after every step,
// the instance moving and switching its body, velocities and forces in
// pixels, and moves that contact handlers queue until after the step.
#include "game/components/PhysicsComponent.h"

#include "PhysicsComponentTestLevel.h"
#include "engine/core/Exceptions.h"
#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "game/model/InstanceEntity.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/LevelRuntime.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using PhysicsComponentTest::LevelWith;
using PhysicsComponentTest::PhysicsLevel;
using PhysicsComponentTest::PhysicsRecord;

// Tests that need a second instance give it Id + 1.
constexpr std::uint64_t Id = 42;
// Half the instance's size in pixels, so an instance is 32 x 16 and its centre is 8 above its
// lower edge.
const b2Vec2 Half(16.0f, 8.0f);
// A dynamic body whose shape stops nothing falls on through the floor.
constexpr float FallsThrough = -1.0e9f;
// Both constants are markers that the test compares with ==, not heights a body could reach.
constexpr float StaysPut = 1.0e9f;

// Entries in `more` go last so that they win over those already present. The first set is taken by
// value, so shared ones such as DynamicBox stay as they are.
DataWriter::Parameters With(DataWriter::Parameters parameters, const DataWriter::Parameters& more)
{
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

const DataWriter::Parameters DynamicBox = {{"physics", "Box"}, {"physicsType", "Dynamic"}};

// Records every change mask the instance reports.
class ChangeLog : public App::InstanceEntityChangeListener {
public:
    // Tests create the log after the level, so it is destroyed while the instance it listens to
    // still exists. Changes made before its creation are not in the list.
    explicit ChangeLog(App::InstanceEntity* instance) : InstanceEntityChangeListener(instance) {}
    void OnInstanceEntityChanged(int mask) override { masks.push_back(mask); }
    std::vector<int> masks;
};

// The instance keeps its pose when the new one lies within 100 ULPs of it.
void ExpectInstanceOnBody(App::InstanceEntity* instance, const b2Body* body)
{
    // Box2D works in metres at 64 pixels to the metre. Angles are radians on both sides and need
    // no conversion.
    const b2Vec2 position = 64.0f * body->GetPosition();
    EXPECT_TRUE(TorvUtil::AlmostEqual(instance->GetPosition().x, position.x, 100)) << position.x;
    EXPECT_TRUE(TorvUtil::AlmostEqual(instance->GetPosition().y, position.y, 100)) << position.y;
    EXPECT_TRUE(TorvUtil::AlmostEqual(instance->GetRotation(), body->GetAngle(), 100)) << body->GetAngle();
}

TEST(PhysicsComponentMotionTest, EveryShapeAndTypeFallsOrStaysAndRestsOnTheFloor)
{
    // At 64 pixels to the metre Box2D's allowed overlap is 0.32 pixels. A box rests at 8 + 2 *
    // 0.64 - 0.32 = 8.96. A circle has no skin of its own, only the floor's counts: 8 + 0.64 -
    // 0.32 = 8.32, and with radius 0 just 0.32.
    struct Case {
        const char* name;
        DataWriter::Parameters parameters;
        // Where the instance's centre comes to rest, in pixels.
        float restY;
    };
    // Every shape rests a little above its size: both sides of a contact keep
    // a skin of 0.64 pixels, less the library's allowed overlap.
    const std::vector<Case> cases = {
        {"a box", DynamicBox, 8.96f},
        {"a circle", {{"physics", "Circle"}, {"physicsType", "Dynamic"}}, 8.32f},
        {"a box under its instance", With(DynamicBox, {{"physicsOffsetY", "0"}}), 16.96f},
        {"a bullet box that cannot turn", With(DynamicBox, {{"physicsBullet", "1"}, {"physicsRotationFixed", "1"}}),
         8.96f},
        {"a box of density 0, which weighs 1", With(DynamicBox, {{"physicsDensity", "0"}}), 8.96f},
        {"a circle of radius 0", {{"physics", "Circle"}, {"physicsType", "Dynamic"}, {"physicsRadius", "0"}}, 0.32f},
        {"a body without fixture, which weighs 1", {{"physics", "Other"}, {"physicsType", "Dynamic"}}, FallsThrough},
        {"a sensor", With(DynamicBox, {{"physicsDetector", "1"}}), FallsThrough},
        {"a box without gravity", With(DynamicBox, {{"physicsGravityScale", "0"}}), StaysPut},
        {"a static box", {{"physics", "Box"}}, StaysPut},
        {"a kinematic circle", {{"physics", "Circle"}, {"physicsType", "Kinematic"}}, StaysPut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(50.0f, 100.0f), Half, c.parameters)}));
        App::InstanceEntity* instance = level.Instance(Id);
        // Five seconds at 60 frames a second: long enough to fall from 100, settle and go to
        // sleep.
        level.RunFrames(300);
        ExpectInstanceOnBody(instance, level.Body(Id));
        EXPECT_NEAR(instance->GetPosition().x, 50.0f, 1e-3f);
        if (c.restY == FallsThrough) {
            // Free fall at 500 pixels per second squared covers about 6250 pixels in five seconds,
            // far past this limit.
            EXPECT_LT(instance->GetPosition().y, -1000.0f);
        } else if (c.restY == StaysPut) {
            // Compared exactly, since nothing moves these bodies and 100 pixels convert to metres
            // and back without rounding.
            EXPECT_EQ(instance->GetPosition().y, 100.0f);
        } else {
            EXPECT_NEAR(instance->GetPosition().y, c.restY, 0.2f);
            EXPECT_NEAR(instance->GetRotation(), 0.0f, 2e-3f);
            EXPECT_FALSE(level.Body(Id)->IsAwake());
        }
    }
}

TEST(PhysicsComponentMotionTest, ThePoseIsCopiedToTheInstanceAfterEverySubStep)
{
    PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 400.0f), Half, DynamicBox)}));
    App::InstanceEntity* instance = level.Instance(Id);
    App::PhysicsComponent* physics = level.Physics(Id);
    // With a spin as well as the fall, each step changes both the position and the rotation, which
    // the expected masks rely on.
    physics->SetAngularVelocity(3.0f);
    ChangeLog log(instance);
    int copies = 0;
    // A later post-step handler sees the pose of the step that just ran.
    level.GetLevel().GetPhysicsWorld()->AddPostStepHandler(
        [&](const TorvUtil::TimeStep&) {
            ExpectInstanceOnBody(instance, physics->GetBody());
            ++copies;
        },
        0, false);

    // One update of 3/60 s, split into three steps of 1/60 s.
    const TorvUtil::TimeStep threeSteps(3.0f / 60.0f, 3, 1.0f / 60.0f);
    for (int frame = 0; frame < 5; ++frame) {
        level.GetLevel().Update(threeSteps);
    }
    EXPECT_EQ(copies, 15);
    // One report for each of the 5 * 3 steps, with both bits set: position and rotation reach the
    // instance together, not as two changes.
    EXPECT_EQ(log.masks, std::vector<int>(15, App::InstanceEntity::ChangedPosition | App::InstanceEntity::ChangedRotation));
    EXPECT_LT(instance->GetPosition().y, 400.0f);
    // Fifteen steps at 3 radians a second make 0.75. The body has fallen only about 17 of its 400
    // pixels by then, so no contact disturbs the spin.
    EXPECT_NEAR(instance->GetRotation(), 15.0f * 3.0f / 60.0f, 1e-4f);
    EXPECT_EQ(physics->GetPosition(), instance->GetPosition());
    EXPECT_EQ(physics->GetAngle(), instance->GetRotation());
}

TEST(PhysicsComponentMotionTest, StaticSwitchedOffAndSleepingBodiesAreNotCopied)
{
    // Four ways for a body to be left out of the copy after a step. The sleeping one needs its 300
    // frames first to land and come to rest.
    struct Case {
        const char* name;
        DataWriter::Parameters parameters;
        bool disable;
        // Frames run before the body is watched; a body at rest falls asleep.
        int framesFirst;
    };
    const std::vector<Case> cases = {
        {"static", {{"physics", "Box"}}, false, 0},
        {"kinematic, switched off", {{"physics", "Box"}, {"physicsType", "Kinematic"}}, true, 0},
        {"dynamic, switched off", DynamicBox, true, 0},
        {"dynamic, asleep on the floor", DynamicBox, false, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 100.0f), Half, c.parameters)}));
        App::InstanceEntity* instance = level.Instance(Id);
        level.RunFrames(c.framesFirst);
        instance->SetDisabled(c.disable);
        const b2Vec2 position = instance->GetPosition();
        // Created after SetDisabled, so a change reported by the switch itself does not count as a
        // copied pose.
        ChangeLog log(instance);
        b2Body* body = level.Body(Id);
        // Static bodies never wake and sleeping ones stay asleep.
        if (c.framesFirst == 0) {
            // Moved behind the instance's back, the body is not written to it.
            body->SetTransform(b2Vec2(3.0f, 3.0f), 0.5f);
        }
        // For the bodies moved above, a copy would put the instance at (192, 192) and add an entry
        // to the log.
        level.RunFrames(10);
        EXPECT_EQ(instance->GetPosition(), position);
        EXPECT_TRUE(log.masks.empty());
    }
}

TEST(PhysicsComponentMotionTest, MovingOrTurningTheInstanceMovesTheBody)
{
    for (const char* type : {"Static", "Kinematic", "Dynamic"}) {
        SCOPED_TRACE(type);
        PhysicsLevel level(
            LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 100.0f), Half, {{"physics", "Box"}, {"physicsType", type}})}));
        App::InstanceEntity* instance = level.Instance(Id);
        b2Body* body = level.Body(Id);
        // 320 / 64 = 5 and 640 / 64 = 10. The values are chosen to divide exactly, so the poses
        // can be compared with ==.
        instance->SetPosition(320.0f, 640.0f);
        EXPECT_EQ(body->GetPosition(), b2Vec2(5.0f, 10.0f));
        instance->SetPositionAndRotation(b2Vec2(-64.0f, 128.0f), 0.75f);
        EXPECT_EQ(body->GetPosition(), b2Vec2(-1.0f, 2.0f));
        EXPECT_EQ(body->GetAngle(), 0.75f);

        // Other changes leave the body where it is.
        body->SetTransform(b2Vec2(7.0f, 7.0f), 0.0f);
        // The instance is still at (-64, 128). If one of these changes also passed on the pose,
        // the body would jump from (7, 7) back to (-1, 2).
        instance->SetSize(4.0f, 4.0f);
        instance->SetScale(2.0f, 2.0f);
        instance->SetDepth(3);
        instance->SetVisible(false);
        EXPECT_EQ(body->GetPosition(), b2Vec2(7.0f, 7.0f));
    }
}

TEST(PhysicsComponentMotionTest, DisablingTheInstanceSwitchesTheBodyOffAtOnceAndEnablingOnAgain)
{
    PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 30.0f), Half, DynamicBox)}));
    App::InstanceEntity* instance = level.Instance(Id);
    b2Body* body = level.Body(Id);
    int contactEnds = 0;
    // Box2D destroys the contacts of a body when it is disabled and reports their end, so
    // switching off reaches this handler without another step.
    level.GetLevel().GetPhysicsWorld()->AddEndContactHandler(instance, [&](App::PhysicsContact*) { ++contactEnds; });
    level.RunFrames(120);
    ASSERT_NEAR(instance->GetPosition().y, 8.96f, 0.2f);

    instance->SetDisabled(true);
    EXPECT_FALSE(body->IsEnabled());
    // The count runs from the start of the level, so it may also include contacts that ended
    // before the switch; hence at least one.
    EXPECT_GE(contactEnds, 1);
    // Raised while off, it hangs there: a switched-off body is out of the simulation.
    instance->SetPosition(0.0f, 200.0f);
    level.RunFrames(30);
    EXPECT_EQ(instance->GetPosition(), b2Vec2(0.0f, 200.0f));

    instance->SetDisabled(false);
    EXPECT_TRUE(body->IsEnabled());
    // Four seconds, where the fall from 200 takes less than one, leave time to settle on the floor
    // again.
    level.RunFrames(240);
    EXPECT_NEAR(instance->GetPosition().y, 8.96f, 0.2f);
}

TEST(PhysicsComponentMotionTest, VelocitiesAreInPixelsAndOnlyWakeABodyWhenNotZero)
{
    PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 30.0f), Half, DynamicBox),
                                  PhysicsRecord(Id + 1, b2Vec2(500.0f, 100.0f), Half, {{"physics", "Box"}})}));
    App::PhysicsComponent* physics = level.Physics(Id);
    b2Body* body = physics->GetBody();
    level.RunFrames(300);
    ASSERT_FALSE(body->IsAwake());

    // Setting a velocity of zero must leave a resting body asleep, or code that does so each frame
    // would keep it in the simulation for good.
    physics->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    physics->SetAngularVelocity(0.0f);
    EXPECT_FALSE(body->IsAwake());
    physics->SetAngularVelocity(2.0f);
    EXPECT_TRUE(body->IsAwake());
    EXPECT_EQ(body->GetAngularVelocity(), 2.0f);

    // Putting a Box2D body to sleep also clears its velocities, so the spin set above is gone and
    // the next wake-up is due to the linear velocity alone.
    body->SetAwake(false);
    physics->SetLinearVelocity(b2Vec2(64.0f, 0.0f));
    EXPECT_TRUE(body->IsAwake());
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(1.0f, 0.0f));
    EXPECT_EQ(physics->GetLinearVelocity(), b2Vec2(64.0f, 0.0f));

    // A static body keeps still.
    App::PhysicsComponent* wall = level.Physics(Id + 1);
    // Box2D ignores velocities set on a static body, so both read back as zero.
    wall->SetLinearVelocity(b2Vec2(64.0f, 64.0f));
    wall->SetAngularVelocity(1.0f);
    EXPECT_EQ(wall->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(wall->GetBody()->GetAngularVelocity(), 0.0f);
}

TEST(PhysicsComponentMotionTest, AKinematicBodyCarriesItsInstanceAtItsVelocity)
{
    PhysicsLevel level(LevelWith(
        {PhysicsRecord(Id, b2Vec2(0.0f, 100.0f), Half, {{"physics", "Box"}, {"physicsType", "Kinematic"}})}));
    // Gravity does not act on a kinematic body. After 60 frames, one second, it has moved by
    // exactly its velocity: x = 128 and y = 100 - 32 = 68, up to the rounding of 60 additions.
    level.Physics(Id)->SetLinearVelocity(b2Vec2(128.0f, -32.0f));
    level.RunFrames(60);
    EXPECT_NEAR(level.Instance(Id)->GetPosition().x, 128.0f, 1e-3f);
    EXPECT_NEAR(level.Instance(Id)->GetPosition().y, 68.0f, 1e-3f);
}

TEST(PhysicsComponentMotionTest, AnUpwardAccelerationOfGravityHoldsABodyForOneStep)
{
    struct Case {
        const char* name;
        DataWriter::Parameters parameters;
    };
    // The masses differ from case to case, but the same 500 must hold each body. That works only
    // if the acceleration is multiplied by the body's own mass before it is applied as a force.
    const std::vector<Case> cases = {
        {"a box", DynamicBox},
        {"a heavy circle", {{"physics", "Circle"}, {"physicsType", "Dynamic"}, {"physicsDensity", "40"}}},
        {"a body weighing 1 for want of mass", {{"physics", "Other"}, {"physicsType", "Dynamic"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 400.0f), Half, c.parameters)}));
        App::PhysicsComponent* physics = level.Physics(Id);
        bool hold = true;
        // Runs before each step because Box2D drops the applied forces after one. `hold` is
        // captured by reference, so clearing it later stops the push without removing the handler.
        level.GetLevel().GetPhysicsWorld()->AddPreStepHandler(
            [&](const TorvUtil::TimeStep&) {
                if (hold) {
                    physics->ApplyAcceleration(0.0f, 500.0f);
                }
            },
            0, false);
        // Not so long that the body, held still, falls asleep.
        level.RunFrames(20);
        // Twenty frames are a third of a second, and Box2D needs half a second of rest before it
        // puts a body to sleep.
        EXPECT_NEAR(physics->GetLinearVelocity().y, 0.0f, 1e-3f);
        EXPECT_NEAR(physics->GetPosition().y, 400.0f, 1e-3f);
        // Forces last one step: let go, it falls at once.
        hold = false;
        level.RunFrames(1);
        // One step of gravity alone: 500 / 60, about 8.33 pixels per second downwards.
        EXPECT_NEAR(physics->GetLinearVelocity().y, -500.0f / 60.0f, 1e-3f);
    }
}

TEST(PhysicsComponentMotionTest, AForceActsAtTheCentreOfMassOfDynamicBodiesOnly)
{
    PhysicsLevel level(
        LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 400.0f), Half, With(DynamicBox, {{"physicsGravityScale", "0"},
                                                                                   {"physicsOffsetX", "0"}})),
                   PhysicsRecord(Id + 1, b2Vec2(200.0f, 400.0f), Half,
                                 {{"physics", "Box"}, {"physicsType", "Kinematic"}})}));
    App::PhysicsComponent* box = level.Physics(Id);
    // The box is centred on the instance's left edge, and so is its mass.
    EXPECT_NEAR(box->GetWorldCentre().x, -16.0f, 1e-4f);
    // The offset moves the box and its mass, not the body's origin: the world centre is at x = -16
    // while GetPosition still gives the instance's 0.
    EXPECT_NEAR(box->GetWorldCentre().y, 400.0f, 1e-4f);
    EXPECT_EQ(box->GetWorldCentreY(), box->GetWorldCentre().y);
    EXPECT_EQ(box->GetPosition(), b2Vec2(0.0f, 400.0f));

    // Box2D ignores a force on a sleeping body unless the call wakes it, so without the wake-up
    // the push would be lost.
    box->GetBody()->SetAwake(false);
    // Multiplying by the mass makes the gain independent of it: 3600 pixels per second squared for
    // 1/60 s is 60 pixels per second.
    const float mass = box->GetBody()->GetMass();
    // 60 pixels per second gained in one step of 1/60 s.
    box->ApplyForce(b2Vec2(3600.0f * mass, 0.0f));
    EXPECT_TRUE(box->GetBody()->IsAwake());
    level.GetLevel().GetPhysicsWorld()->Update(PhysicsComponentTest::Frame());
    EXPECT_NEAR(box->GetLinearVelocity().x, 60.0f, 1e-3f);
    // At the centre of mass: no turn.
    EXPECT_EQ(box->GetBody()->GetAngularVelocity(), 0.0f);
    level.GetLevel().GetPhysicsWorld()->Update(PhysicsComponentTest::Frame());
    // The second step adds nothing, since the force was used up in the first and the gravity scale
    // of 0 leaves nothing else to change the speed.
    EXPECT_NEAR(box->GetLinearVelocity().x, 60.0f, 1e-3f);

    App::PhysicsComponent* kinematic = level.Physics(Id + 1);
    kinematic->ApplyForce(b2Vec2(1000.0f, 0.0f));
    kinematic->ApplyAcceleration(b2Vec2(1000.0f, 0.0f));
    level.RunFrames(1);
    EXPECT_EQ(kinematic->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

// A contact handler that moves its own instance once the step is over.
TEST(PhysicsComponentMotionTest, AMoveQueuedByAContactHandlerRunsAfterTheStepAndThePoseCopy)
{
    PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 30.0f), Half, DynamicBox)}));
    App::InstanceEntity* instance = level.Instance(Id);
    App::LevelPhysicsWorld* world = level.GetLevel().GetPhysicsWorld();
    b2Body* body = level.Body(Id);
    int moves = 0;
    // This runs inside the step, while the Box2D world is locked and moving the instance is
    // refused. The move is therefore queued as a post-step handler, whose last argument, true,
    // makes it run once instead of after each step.
    world->AddBeginContactHandler(instance, [&](App::PhysicsContact*) {
        world->AddPostStepHandler(
            [&](const TorvUtil::TimeStep&) {
                EXPECT_FALSE(world->GetWorld()->IsLocked());
                // The step's pose has already reached the instance.
                ExpectInstanceOnBody(instance, body);
                // Allowed here because the world is unlocked again. Having run after the pose
                // copy, the move is not overwritten by the step that queued it.
                instance->SetPosition(640.0f, 320.0f);
                ++moves;
            },
            0, true);
    });
    int frames = 0;
    // The frame limit ends the loop when no contact comes; the assertion on `moves` then fails
    // instead of the test hanging.
    while (moves == 0 && frames < 120) {
        level.RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(moves, 1);
    EXPECT_EQ(instance->GetPosition(), b2Vec2(640.0f, 320.0f));
    // The body has followed without another step: 640 / 64 = 10 and 320 / 64 = 5.
    EXPECT_EQ(body->GetPosition(), b2Vec2(10.0f, 5.0f));
    // From there it moves on with the velocity it had.
    level.RunFrames(1);
    EXPECT_NE(instance->GetPosition().y, 320.0f);
    // Even at the speed of its fall from 30, about 145 pixels per second, one step would cover
    // less than 3 pixels, so 5 is enough. A larger jump would mean that the queued move had been
    // undone.
    EXPECT_NEAR(instance->GetPosition().y, 320.0f, 5.0f);
    EXPECT_EQ(moves, 1);
}

TEST(PhysicsComponentMotionTest, MovingOrSwitchingAnInstanceInsideTheStepIsRefused)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*change)(App::InstanceEntity*);
    };
    const std::vector<Case> cases = {
        {"moved", [](App::InstanceEntity* instance) { instance->SetPosition(640.0f, 320.0f); }},
        {"turned", [](App::InstanceEntity* instance) { instance->SetPositionAndRotation(b2Vec2(0.0f, 9.0f), 1.0f); }},
        {"disabled", [](App::InstanceEntity* instance) { instance->SetDisabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, b2Vec2(0.0f, 30.0f), Half, DynamicBox)}));
        App::InstanceEntity* instance = level.Instance(Id);
        App::LevelPhysicsWorld* world = level.GetLevel().GetPhysicsWorld();
        bool changed = false;
        // Pre-solve handlers run while Box2D is stepping, once the box touches the floor, so the
        // change is attempted with the world locked.
        world->AddPreSolveHandler(instance, [&](App::PhysicsContact*) {
            if (!changed) {
                // Set before the change, because the exception leaves the handler at the next
                // line.
                changed = true;
                c.change(instance);
            }
        });
        bool thrown = false;
        for (int frame = 0; frame < 120 && !thrown; ++frame) {
            try {
                // The exception comes out of the handler through the whole step to this call, so
                // the refusal reaches whoever runs the frame.
                level.RunFrames(1);
            } catch (const TorvUtil::InvalidOperationException&) {
                thrown = true;
            }
        }
        EXPECT_TRUE(thrown);
        // An exception that leaves in the middle of a step must not leave the world locked, or
        // each later move would be refused too.
        EXPECT_FALSE(world->GetWorld()->IsLocked());
        // In the disabling case this shows that the refused switch did not reach the body.
        EXPECT_TRUE(level.Body(Id)->IsEnabled());
    }
}

}  // namespace
