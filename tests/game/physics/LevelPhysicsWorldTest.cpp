/*
 * Drives a small physics scene frame by frame and checks what the level's physics world does: how
 * many library steps a frame runs, how they are solved, when handlers are called and what holds
 * after a handler throws. A test builds a scene, registers handlers that write to local logs, runs
 * frames and compares the logs with what is expected. Bodies and handlers have to be in place
 * before the frame that is meant to raise the event. Resting gives a contact from the first step
 * on; the stack helpers set the level's world against a bare library world.
 */
#include "game/physics/LevelPhysicsWorld.h"

#include "PhysicsTestScene.h"
#include "engine/core/TimeStep.h"
#include "game/model/InstanceEntity.h"
#include "game/physics/PhysicsContact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using App::InstanceEntity;
using App::PhysicsContact;
using PhysicsTest::Box;
using PhysicsTest::PhysicsScene;

constexpr float kFixedStep = 1.0f / 60.0f;
// In m/s² this is -7.8125, so one fixed step changes a free body's speed by 7.8125 / 60, about
// 0.1302 m/s. BareStack uses the same value, which has to equal the level's own gravity or the two
// stacks would drift apart.
constexpr float kGravity = -500.0f / 64.0f;

// A dynamic box of instance `box` resting on a static box of instance
// `ground`, touching from the first step on.
struct Resting : PhysicsScene {
    // Both instances exist by now, because member initialisers run before the constructor's body.
    // The ground's top lies at -1 + 1 = 0 and the box's underside at 0.25 - 0.25 = 0, so the two
    // meet without a gap.
    Resting()
    {
        groundBody = AddBody(b2_staticBody, b2Vec2(0.0f, -1.0f), Box(10.0f, 1.0f), ground);
        boxBody = AddBody(b2_dynamicBody, b2Vec2(0.0f, 0.25f), Box(0.25f, 0.25f), box);
    }

    InstanceEntity* ground = AddInstance();
    InstanceEntity* box = AddInstance();
    b2Body* groundBody;
    b2Body* boxBody;
};

TEST(LevelPhysicsWorldTest, RunsOneSubStepPerStepOfTheFrameEachWithOneFixedStep)
{
    // Zero is a case of its own: a frame without steps must call no handler and move nothing, so
    // both logs stay empty.
    for (const int steps : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << steps << " steps");
        PhysicsScene scene;
        // Nothing lies under this body, so gravity alone sets its speed and the speed tells how
        // many library steps have run.
        b2Body* body = scene.AddBody(b2_dynamicBody, b2Vec2(0.0f, 0.0f), Box(0.25f, 0.25f), scene.AddInstance());
        std::vector<std::string> log;
        std::vector<float> speeds;
        // A sub-step has to look like a frame of exactly one step, whatever the step count of the
        // frame it belongs to.
        const auto checkStep = [](const TorvUtil::TimeStep& step) {
            EXPECT_EQ(step.GetSteps(), 1);
            EXPECT_FLOAT_EQ(step.GetFixedStep(), kFixedStep);
            EXPECT_FLOAT_EQ(step.GetDelta(), kFixedStep);
        };
        scene.GetPhysics().AddPreStepHandler([&](const TorvUtil::TimeStep& step) {
            checkStep(step);
            log.push_back("pre");
        }, 0, false);
        scene.GetPhysics().AddPostStepHandler([&](const TorvUtil::TimeStep& step) {
            checkStep(step);
            log.push_back("post");
            speeds.push_back(body->GetLinearVelocity().y);
        }, 0, false);

        // The frame's delta of 0.5 s deliberately fits none of the step counts (3 steps make 0.05
        // s). A handler that was given the frame's time step instead of the sub-step's would fail
        // checkStep.
        scene.GetLevel().Update(TorvUtil::TimeStep(0.5f, steps, kFixedStep));

        std::vector<std::string> expectedLog;
        std::vector<float> expectedSpeeds;
        for (int i = 0; i < steps; ++i) {
            expectedLog.insert(expectedLog.end(), {"pre", "post"});
            // Gravity adds up over the sub-steps: with 3 steps the expected speeds are about
            // -0.130, -0.260 and -0.391 m/s. Two library steps between a pre and a post handler
            // would double them.
            expectedSpeeds.push_back(kGravity * kFixedStep * static_cast<float>(i + 1));
        }
        EXPECT_EQ(log, expectedLog);
        ASSERT_EQ(speeds.size(), expectedSpeeds.size());
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            EXPECT_NEAR(speeds[i], expectedSpeeds[i], 1e-5f) << "after sub-step " << i;
        }
    }
}

// A floor and a tilted stack of boxes that start deep inside each other, so
// that the outcome depends on how long both the velocity and the position
// solver run; without friction, on which the level's friction rule and the
// library's agree. Made in the same order in any world, so that the library
// meets the bodies and their contacts in the same order; returns the boxes.
std::vector<b2Body*> BuildStack(b2World& world)
{
    // The shape may be a temporary of the caller, because CreateFixture clones the shape it is
    // given.
    const auto add = [&world](b2BodyType type, const b2Vec2& position, float angle, const b2PolygonShape& shape) {
        b2BodyDef bodyDef;
        bodyDef.type = type;
        bodyDef.position = position;
        bodyDef.angle = angle;
        b2Body* body = world.CreateBody(&bodyDef);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &shape;
        fixtureDef.density = 1.0f;
        fixtureDef.friction = 0.0f;
        body->CreateFixture(&fixtureDef);
        return body;
    };
    add(b2_staticBody, b2Vec2(0.0f, -1.0f), 0.0f, Box(10.0f, 1.0f));
    std::vector<b2Body*> boxes;
    for (int i = 0; i < 4; ++i) {
        const float f = static_cast<float>(i);
        // Boxes 0.5 high stand only 0.3 apart, so neighbours overlap by about 0.2, and the lowest
        // reaches 0.05 into the floor (0.2 - 0.25). The shift and the tilt grow with the index, up
        // to 0.09 m and 0.15 rad for the last box, which keeps the stack from being symmetric.
        boxes.push_back(add(b2_dynamicBody, b2Vec2(0.03f * f, 0.2f + 0.3f * f), 0.05f * f, Box(0.25f, 0.25f)));
    }
    return boxes;
}

// The poses of the boxes after each step, frame after frame.
using Poses = std::vector<b2Transform>;

void NotePoses(const std::vector<b2Body*>& boxes, Poses& poses)
{
    for (const b2Body* box : boxes) {
        poses.push_back(box->GetTransform());
    }
}

Poses BareStack(int frames, int velocityIterations, int positionIterations)
{
    // The world owns its bodies and dies with this function, so the result holds copies of the
    // transforms and no pointers.
    b2World world(b2Vec2(0.0f, kGravity));
    const std::vector<b2Body*> boxes = BuildStack(world);
    Poses poses;
    for (int frame = 0; frame < frames; ++frame) {
        world.Step(kFixedStep, velocityIterations, positionIterations);
        NotePoses(boxes, poses);
    }
    return poses;
}

// Compares exactly, without a tolerance: one iteration more or less may change the poses only
// slightly, and a tolerance could hide that. Lists of different length count as different.
bool SamePoses(const Poses& a, const Poses& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const b2Transform& x, const b2Transform& y) {
        return x.p == y.p && x.q.s == y.q.s && x.q.c == y.q.c;
    });
}

// Each sub-step is one library step of 10 velocity and 10 position
// iterations: the level's world moves the stack exactly as a bare world
// stepped with those counts does, and unlike one stepped with any others.
TEST(LevelPhysicsWorldTest, EachSubStepSolvesWithTenVelocityAndTenPositionIterations)
{
    constexpr int Frames = 40;
    PhysicsScene scene;
    const std::vector<b2Body*> boxes = BuildStack(*scene.GetWorld());
    // Walks the world's own body list because BuildStack returns just the boxes, and the floor
    // needs an instance as well.
    for (b2Body* body = scene.GetWorld()->GetBodyList(); body != nullptr; body = body->GetNext()) {
        scene.GetPhysics().SetBodyInstance(body, scene.AddInstance());
    }
    Poses level;
    for (int frame = 0; frame < Frames; ++frame) {
        scene.RunFrames(1);
        NotePoses(boxes, level);
    }

    // Next to the matching pair, each row changes one of the two counts, so a mismatch is due to
    // that count alone. Values on both sides of 10 are tried for velocity (8, 11) and for position
    // (9, 11).
    const struct {
        int velocity;
        int position;
        bool same;
    } cases[] = {
        {10, 10, true}, {8, 10, false}, {11, 10, false}, {10, 3, false}, {10, 9, false}, {10, 11, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocity << " velocity and " << c.position << " position iterations");
        EXPECT_EQ(SamePoses(level, BareStack(Frames, c.velocity, c.position)), c.same);
    }
}

TEST(LevelPhysicsWorldTest, RunsOnTheLevelsUpdateListAfterEverythingElse)
{
    PhysicsScene scene;
    std::vector<std::string> log;
    // The orders 999 and 1001 enclose the place of the physics update. The later handler is
    // registered first, so the expected log cannot come about through the order of registration.
    scene.GetLevel().AddUpdateHandler([&](const TorvUtil::TimeStep&) { log.push_back("after"); }, 1001, false);
    scene.GetLevel().AddUpdateHandler([&](const TorvUtil::TimeStep&) { log.push_back("before"); }, 999, false);
    scene.GetPhysics().AddPreStepHandler([&](const TorvUtil::TimeStep&) { log.push_back("physics"); }, 0, false);

    scene.RunFrames(1);

    EXPECT_EQ(log, (std::vector<std::string>{"before", "physics", "after"}));
}

// Each side hears every event, fixture A's instance first, and sees the
// normal pointing away from itself.
TEST(LevelPhysicsWorldTest, HandsEachContactEventToBothSidesFixtureAFirst)
{
    struct Heard {
        InstanceEntity* own;
        InstanceEntity* other;
        float normalY;
    };
    using Register = void (App::LevelPhysicsWorld::*)(InstanceEntity*, const App::ContactHandler&);
    struct Case {
        const char* event;
        Register add;
    };
    // The type of `add` picks the overload without a class; AddBeginContactHandler also has one
    // that takes a class, so its bare name would be ambiguous.
    const Case cases[] = {
        {"begin contact", &App::LevelPhysicsWorld::AddBeginContactHandler},
        {"pre-solve", &App::LevelPhysicsWorld::AddPreSolveHandler},
        {"post-solve", &App::LevelPhysicsWorld::AddPostSolveHandler},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Resting scene;
        std::vector<Heard> heard;
        const auto listen = [&](PhysicsContact* contact) {
            heard.push_back({contact->GetInstance(), contact->GetOtherInstance(), contact->GetNormal().y});
        };
        (scene.GetPhysics().*c.add)(scene.ground, listen);
        (scene.GetPhysics().*c.add)(scene.box, listen);

        scene.RunFrames(1);

        ASSERT_GE(heard.size(), 2u);
        b2Contact* contact = scene.GetWorld()->GetContactList();
        ASSERT_NE(contact, nullptr);
        // The library decides which fixture becomes A, so the test reads it from the contact
        // instead of assuming the ground or the box. The body's user data holds its instance.
        auto* instanceA = reinterpret_cast<InstanceEntity*>(contact->GetFixtureA()->GetBody()->GetUserData().pointer);
        EXPECT_EQ(heard[0].own, instanceA);
        // Calls come in pairs, (0, 1), (2, 3) and so on, one pair per event, since an event such
        // as pre-solve may be raised more than once. Within a pair the two sides swap own and
        // other.
        for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
            EXPECT_EQ(heard[i].own, heard[i + 1].other);
            EXPECT_EQ(heard[i].other, heard[i + 1].own);
        }
        for (const Heard& h : heard) {
            // The box lies above the ground, so the ground sees the normal pointing up (1) and the
            // box sees it pointing down (-1).
            EXPECT_NEAR(h.normalY, h.own == scene.ground ? 1.0f : -1.0f, 1e-3f);
        }
    }
}

TEST(LevelPhysicsWorldTest, EndContactReachesBothSides)
{
    Resting scene;
    std::vector<InstanceEntity*> ended;
    scene.GetPhysics().AddEndContactHandler(scene.ground, [&](PhysicsContact* c) { ended.push_back(c->GetInstance()); });
    scene.GetPhysics().AddEndContactHandler(scene.box, [&](PhysicsContact* c) { ended.push_back(c->GetInstance()); });
    scene.RunFrames(1);
    // The boxes still touch after the first frame. Without this check an end raised too early
    // would be counted as the one caused by the move below.
    ASSERT_TRUE(ended.empty());

    // Moving the box 5 m up does not end the contact by itself; the next step finds that the
    // shapes no longer overlap and ends it.
    scene.boxBody->SetTransform(b2Vec2(0.0f, 5.0f), 0.0f);
    scene.RunFrames(1);

    EXPECT_EQ(ended.size(), 2u);
    EXPECT_NE(ended[0], ended[1]);
}

TEST(LevelPhysicsWorldTest, ClassHandlersRunOnlyForTheirClassAndBeforeTheHandlersForAnyContact)
{
    struct Case {
        const char* what;
        int otherClass;  // 0: none, 1: the class the handlers are for, 2: another
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"an instance of the class", 1, {"class C first", "class C second", "any first", "any second"}},
        {"an instance of another class", 2, {"any first", "any second"}},
        {"an instance without class", 0, {"any first", "any second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene scene;
        // Indexed by Case::otherClass; entry 0 is null and gives an instance without class.
        App::ClassEntity* classes[] = {nullptr, scene.AddClass(11), scene.AddClass(12)};
        InstanceEntity* own = scene.AddInstance();
        InstanceEntity* other = scene.AddInstance(classes[c.otherClass]);
        scene.AddBody(b2_staticBody, b2Vec2(0.0f, -1.0f), Box(10.0f, 1.0f), own);
        scene.AddBody(b2_dynamicBody, b2Vec2(0.0f, 0.25f), Box(0.25f, 0.25f), other);
        std::vector<std::string> log;
        const auto logger = [&](const char* name) { return [&log, name](PhysicsContact*) { log.push_back(name); }; };
        App::LevelPhysicsWorld& physics = scene.GetPhysics();
        // The handlers for any contact and those for a class are registered alternately, so the
        // expected order, class first and each group in order of registration, differs from the
        // plain order of these calls. The two empty handlers must leave no trace: the one for
        // classes[2] matters when the other instance is of that class, the one for any contact in
        // every case.
        physics.AddBeginContactHandler(own, logger("any first"));
        physics.AddBeginContactHandler(own, classes[1], logger("class C first"));
        physics.AddBeginContactHandler(own, App::ContactHandler());
        physics.AddBeginContactHandler(own, logger("any second"));
        physics.AddBeginContactHandler(own, classes[1], logger("class C second"));
        physics.AddBeginContactHandler(own, classes[2], App::ContactHandler());

        scene.RunFrames(1);

        EXPECT_EQ(log, c.expected);
    }
}

TEST(LevelPhysicsWorldTest, AHandlerRegisteredDuringADispatchIsFirstCalledByTheNext)
{
    Resting scene;
    std::vector<std::string> log;
    // Limits the registration to the first call; otherwise each dispatch would add another handler
    // and the counts below would not hold.
    bool registered = false;
    scene.GetPhysics().AddPreSolveHandler(scene.box, [&](PhysicsContact*) {
        log.push_back("registering");
        if (!registered) {
            registered = true;
            scene.GetPhysics().AddPreSolveHandler(scene.box, [&](PhysicsContact*) { log.push_back("registered"); });
            // A new instance's set must not disturb the walk either.
            scene.GetPhysics().AddPreSolveHandler(scene.ground, [&](PhysicsContact*) { log.push_back("ground"); });
        }
    });

    scene.RunFrames(1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "registering");
    // The dispatch that registers the handler does not reach it, while each later one calls both.
    // With three pre-solves in the frame, for example, there are 3 "registering" and 2
    // "registered", so the check holds for any number of pre-solves.
    EXPECT_EQ(std::count(log.begin(), log.end(), "registering"), 1 + std::count(log.begin(), log.end(), "registered"));
    log.clear();
    scene.RunFrames(1);

    EXPECT_NE(std::find(log.begin(), log.end(), "registered"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "ground"), log.end());
}

// What a contact handler must not do inside the step (switching a body off)
// it queues as a one-shot post-step handler, which runs once, after the step.
TEST(LevelPhysicsWorldTest, AOneShotPostStepHandlerQueuedByAContactHandlerRunsOnceAfterTheStep)
{
    Resting scene;
    int runs = 0;
    scene.GetPhysics().AddBeginContactHandler(scene.box, [&](PhysicsContact*) {
        // Begin contact is raised inside the library's step, while the world is locked; SetEnabled
        // asserts that it is not, hence the detour through the queue.
        EXPECT_TRUE(scene.GetWorld()->IsLocked());
        scene.GetPhysics().AddPostStepHandler([&](const TorvUtil::TimeStep&) {
            ++runs;
            EXPECT_FALSE(scene.GetWorld()->IsLocked());
            scene.boxBody->SetEnabled(false);
        }, 0, true);
    });

    scene.RunFrames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(scene.boxBody->IsEnabled());
    // The box is off and makes no new contact, so nothing queues the handler again; a higher count
    // could only mean that the one-shot handler was kept.
    scene.RunFrames(3);
    EXPECT_EQ(runs, 1);
}

// Thrown through the library, a handler's exception would leave the world
// locked or abort the process; it leaves Update instead, once the library is
// done, and the world goes on working.
TEST(LevelPhysicsWorldTest, AnExceptionOfAContactHandlerLeavesUpdateWithTheWorldUnlocked)
{
    enum class Event { Begin, PreSolve, PostSolve, EndInStep, EndOutsideStep };
    struct Case {
        const char* what;
        Event event;
    };
    const Case cases[] = {
        {"begin contact", Event::Begin},
        {"pre-solve", Event::PreSolve},
        {"post-solve", Event::PostSolve},
        {"end of contact in the step", Event::EndInStep},
        {"end of contact when a post-step handler switches the body off", Event::EndOutsideStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resting scene;
        App::LevelPhysicsWorld& physics = scene.GetPhysics();
        bool thrown = false;
        // True from the throw until the test has caught the exception; mustNotFollowAFailure
        // checks that no handler of the ground runs in between.
        bool failurePending = false;
        const auto failOnce = [&](PhysicsContact*) {
            if (!thrown) {
                thrown = failurePending = true;
                throw std::runtime_error("handler failed");
            }
        };
        switch (c.event) {
        case Event::Begin:
            physics.AddBeginContactHandler(scene.box, failOnce);
            break;
        case Event::PreSolve:
            physics.AddPreSolveHandler(scene.box, failOnce);
            break;
        case Event::PostSolve:
            physics.AddPostSolveHandler(scene.box, failOnce);
            break;
        case Event::EndInStep:
        case Event::EndOutsideStep:
            physics.AddEndContactHandler(scene.box, failOnce);
            // An end needs a contact to end, so one frame runs first. Then either the move makes
            // the next step end the contact, or switching the body off destroys it at once, from a
            // post-step handler and with the world unlocked.
            scene.RunFrames(1);
            if (c.event == Event::EndInStep) {
                scene.boxBody->SetTransform(b2Vec2(0.0f, 5.0f), 0.0f);
            } else {
                physics.AddPostStepHandler([&](const TorvUtil::TimeStep&) { scene.boxBody->SetEnabled(false); }, 0, true);
            }
            break;
        }
        const auto mustNotFollowAFailure = [&](PhysicsContact*) {
            EXPECT_FALSE(failurePending) << "a handler ran after another had failed";
        };
        physics.AddPreSolveHandler(scene.ground, mustNotFollowAFailure);
        physics.AddPostSolveHandler(scene.ground, mustNotFollowAFailure);
        physics.AddEndContactHandler(scene.ground, mustNotFollowAFailure);
        int postStepRuns = 0;
        // Order 10 puts this after the handler of order 0 that switches the body off. Registered
        // after the preparing frame, it counts only the failing one: 1 when the failure comes from
        // that post-step handler, as the remaining ones still run, and 0 when it comes from the
        // step.
        physics.AddPostStepHandler([&](const TorvUtil::TimeStep&) { ++postStepRuns; }, 10, false);

        try {
            scene.RunFrames(1);
            ADD_FAILURE() << "no exception left Update";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "handler failed");
        }
        // The handlers of the ground are called again in the frames below, and rightly so; left
        // set, the flag would make them report a failure.
        failurePending = false;
        EXPECT_TRUE(thrown);
        EXPECT_FALSE(scene.GetWorld()->IsLocked());
        // Thrown from the step, the exception skips what follows it, as a plain exception would.
        EXPECT_EQ(postStepRuns, c.event == Event::EndOutsideStep ? 1 : 0);

        // Brings the box back to its resting place from whichever state the case left it in,
        // lifted or switched off, so that the next frames raise contact events again. failOnce has
        // thrown already and stays quiet.
        scene.boxBody->SetEnabled(true);
        scene.boxBody->SetTransform(b2Vec2(0.0f, 0.25f), 0.0f);
        scene.boxBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        EXPECT_NO_THROW(scene.RunFrames(2));
        // CreateBody gives null on a locked world, so a body here shows that the lock is gone.
        const b2BodyDef bodyDef;
        EXPECT_NE(scene.GetWorld()->CreateBody(&bodyDef), nullptr);
    }
}

}  // namespace
