// The ground tracker: its ground and air rules over sequences of hand-made
// contact events, then bodies of a real level landing, resting, leaning on
// walls, standing in a valley and passing a one-way platform.
#include "game/behaviours/GroundTracker.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/TimeStep.h"
#include "game/components/PhysicsComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/HandBytes.h"
#include "support/LevelRecords.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/StaticPhysicsWriter.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using App::GroundTracker;

// What the tracked box touches in the hand-made scene.
enum class Touch { Edge0, Edge1, Wall };

// A dynamic box overlapping both edges of a static chain and a static box,
// with one real contact for each; a test writes each contact's normal by hand.
class ContactScene {
public:
    // The parts overlap on purpose, so that one step yields all three contacts. The box spans x
    // from -0.25 to 0.25 and y from -0.05 to 0.45: it crosses the line y = 0 on both sides of x =
    // 0 and reaches 0.05 m into the wall, whose left side is at x = 0.2.
    ContactScene()
    {
        b2World* world = m_physics->GetWorld();
        b2BodyDef groundDef;
        m_ground = world->CreateBody(&groundDef);
        m_physics->SetBodyInstance(m_ground, m_level.CreateInstance());
        // A chain is one-sided and collides on the right of its direction, so the vertices run
        // from right to left to make the upper side solid. Child edge 0 is therefore the half from
        // x = 1 to 0, and edge 1 the half from 0 to -1.
        const b2Vec2 chainVertices[] = {{1.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}};
        b2ChainShape chain;
        chain.CreateChain(chainVertices, 3, b2Vec2(2.0f, 0.0f), b2Vec2(-2.0f, 0.0f));
        m_chain = m_ground->CreateFixture(&chain, 0.0f);
        b2PolygonShape wall;
        wall.SetAsBox(0.1f, 1.0f, b2Vec2(0.3f, 0.5f), 0.0f);
        m_wall = m_ground->CreateFixture(&wall, 0.0f);

        b2BodyDef boxDef;
        boxDef.type = b2_dynamicBody;
        boxDef.position.Set(0.0f, 0.2f);
        m_box = world->CreateBody(&boxDef);
        m_physics->SetBodyInstance(m_box, m_level.CreateInstance());
        b2PolygonShape box;
        box.SetAsBox(0.25f, 0.25f);
        m_box->CreateFixture(&box, 1.0f);
        // A step of no time finds the contacts and moves nothing.
        world->Step(0.0f, 1, 1);
    }

    // The contact with that part, from the box's side, with this normal (as
    // the box sees it) and one point.
    App::PhysicsContact From(Touch touch, const b2Vec2& normal)
    {
        // This writes into the live contact, so a view from an earlier call sees the new normal
        // too. No step may follow, since the library would then compute the manifold again.
        b2Contact* contact = Find(touch);
        const bool boxIsA = contact->GetFixtureA()->GetBody() == m_box;
        b2Manifold* manifold = contact->GetManifold();
        // In this mode the normal is stored in body A's local space. Nothing in the scene is
        // rotated, so local and world directions agree and the test's normal needs no transform.
        manifold->type = b2Manifold::e_faceA;
        // The library's normal points from A to B.
        manifold->localNormal = boxIsA ? normal : -normal;
        manifold->localPoint.SetZero();
        manifold->pointCount = 1;
        manifold->points[0].localPoint.SetZero();
        // The library decides which fixture becomes A, so the view has to be told which side is
        // the box's own.
        App::PhysicsContact view(contact);
        view.SetOwnSideA(boxIsA);
        return view;
    }

    App::LevelRuntime& GetLevel() { return m_level; }

private:
    // A chain is one fixture with a child per edge, so the fixture alone cannot tell Edge0 from
    // Edge1; the child index on the far side does. The wall is a polygon, whose single child is 0.
    // A missing contact throws instead of returning null, which stops the test at the cause.
    b2Contact* Find(Touch touch) const
    {
        const b2Fixture* fixture = touch == Touch::Wall ? m_wall : m_chain;
        const int child = touch == Touch::Edge1 ? 1 : 0;
        for (b2Contact* c = m_physics->GetWorld()->GetContactList(); c != nullptr; c = c->GetNext()) {
            const bool boxIsA = c->GetFixtureA()->GetBody() == m_box;
            const b2Fixture* other = boxIsA ? c->GetFixtureB() : c->GetFixtureA();
            const int otherChild = boxIsA ? c->GetChildIndexB() : c->GetChildIndexA();
            if (other == fixture && otherChild == child) {
                return c;
            }
        }
        throw std::logic_error("the box does not touch that part");
    }

    // The order of these members matters: the level takes the host's address and the physics world
    // comes from the level. Destruction runs the other way, so the host outlives the level.
    TestSupport::FakeLevelHost m_host{nullptr};
    App::LevelRuntime m_level{nullptr, &m_host};
    App::LevelPhysicsWorld* m_physics = m_level.CreatePhysicsWorld();
    b2Body* m_ground = nullptr;
    b2Body* m_box = nullptr;
    b2Fixture* m_chain = nullptr;
    b2Fixture* m_wall = nullptr;
};

enum class Event { PostSolve, End };

struct ContactEvent {
    Event event;
    Touch touch;
    // Points from the box towards what it touches, so flat ground below is (0, -1) and a ceiling
    // is (0, 1). The end events pass zero.
    b2Vec2 normal;
    // Whether the box is on the ground after the event.
    bool onGround;
};

struct SequenceCase {
    const char* name;
    std::vector<ContactEvent> events;
    // The tracker's mean after the last event; zero is expected when no contact counts as ground.
    b2Vec2 averageNormal;
};

TEST(GroundTrackerTest, ContactEventsPutTheInstanceOnTheGroundAndTakeItOff)
{
    // Every ordered comparison with NaN is false, so this case fails if the tracker tests for "too
    // steep" instead of for "flat enough".
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const b2Vec2 down(0.0f, -1.0f);
    const b2Vec2 slopeLeft(0.6f, -0.8f);
    const b2Vec2 slopeRight(-0.6f, -0.8f);
    const b2Vec2 none(0.0f, 0.0f);
    using enum Event;
    using enum Touch;
    // In the case of two edges the mean is ((0.6 - 0.6) / 2, (-0.8 - 0.8) / 2) = (0, -0.8), of
    // length 0.8; a normalised mean would give -1.
    const std::vector<SequenceCase> cases = {
        {"flat ground counts from its first post-solve", {{PostSolve, Edge0, down, true}}, down},
        {"a wall does not count", {{PostSolve, Wall, b2Vec2(1.0f, 0.0f), false}}, none},
        {"a ceiling does not count", {{PostSolve, Edge0, b2Vec2(0.0f, 1.0f), false}}, none},
        {"a slope of 60 degrees, y exactly -0.5, counts",
         {{PostSolve, Edge0, b2Vec2(0.8660254f, -0.5f), true}},
         b2Vec2(0.8660254f, -0.5f)},
        {"a y of -0.49 does not", {{PostSolve, Edge0, b2Vec2(0.8717798f, -0.49f), false}}, none},
        {"two edges of one chain are two entries, their mean not normalised",
         {{PostSolve, Edge0, slopeLeft, true}, {PostSolve, Edge1, slopeRight, true}},
         b2Vec2(0.0f, -0.8f)},
        {"a contact keeps the normal it first had",
         {{PostSolve, Edge0, down, true}, {PostSolve, Edge0, slopeLeft, true}},
         down},
        {"a contact that turns into a wall is dropped at its next post-solve",
         {{PostSolve, Edge0, down, true}, {PostSolve, Edge0, b2Vec2(-1.0f, 0.0f), false}},
         none},
        {"a normal that is not a number drops the contact",
         {{PostSolve, Edge0, down, true}, {PostSolve, Edge0, b2Vec2(nan, nan), false}},
         none},
        {"the end of the supporting contact clears it at once",
         {{PostSolve, Edge0, down, true}, {End, Edge0, none, false}},
         none},
        {"the end of one edge leaves the other",
         {{PostSolve, Edge0, down, true}, {PostSolve, Edge1, slopeLeft, true}, {End, Edge0, none, true}},
         slopeLeft},
        {"other contacts ending or touching a wall leave the ground alone",
         {{PostSolve, Edge0, down, true}, {End, Wall, none, true}, {PostSolve, Wall, b2Vec2(1.0f, 0.0f), true},
          {End, Edge1, none, true}},
         down},
        {"an end without an entry does nothing", {{End, Edge0, none, false}}, none},
        {"a contact that ended starts afresh",
         {{PostSolve, Edge0, down, true}, {End, Edge0, none, false}, {PostSolve, Edge0, slopeRight, true}},
         slopeRight},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scene and tracker, so no entry or overwritten manifold carries
        // over from the case before.
        ContactScene scene;
        GroundTracker tracker(&scene.GetLevel());
        EXPECT_FALSE(tracker.IsOnGround());
        int index = 0;
        for (const ContactEvent& e : c.events) {
            SCOPED_TRACE("event " + std::to_string(index++));
            // Each event gets a new view over the same library contact, so a later event can be
            // matched to an earlier one only through what lies beneath the view, not by the view's
            // address.
            App::PhysicsContact contact = scene.From(e.touch, e.normal);
            if (e.event == PostSolve) {
                tracker.OnPostSolve(&contact);
            } else {
                tracker.OnEndContact(&contact);
            }
            EXPECT_EQ(tracker.IsOnGround(), e.onGround);
        }
        EXPECT_FLOAT_EQ(tracker.GetAverageNormal().x, c.averageNormal.x);
        EXPECT_FLOAT_EQ(tracker.GetAverageNormal().y, c.averageNormal.y);
    }
}

// A level with its static geometry and one body that asks for physics, and a
// tracker attached to that body's instance.
class TrackedBody {
public:
    TrackedBody(const std::vector<std::vector<DataWriter::StaticPhysicsChain::Vertex>>& chains, b2Vec2 centre,
                DataWriter::Parameters parameters, std::int32_t chainKind = DataWriter::StaticPhysicsChain::kSolid)
    {
        // The world has to exist before the static geometry and the body are created in it.
        m_level.CreatePhysicsWorld();
        DataWriter::StaticPhysicsSection section;
        for (const auto& vertices : chains) {
            DataWriter::StaticPhysicsChain chain;
            chain.kind = chainKind;
            chain.vertices = vertices;
            section.chains.push_back(chain);
        }
        // The chains are written to bytes and read back, so the level builds them by the same
        // reading path as stored data.
        DataWriter::BinaryWriter writer;
        DataWriter::WriteStaticPhysicsSection(writer, section);
        m_level.CreateStaticPhysics(*HandBytes::ReaderOver(writer.GetBytes()));

        DataWriter::InstanceRecord record;
        record.object.id = 9;
        parameters.push_back({"physics", "Box"});
        parameters.push_back({"physicsType", "Dynamic"});
        record.object.parameters = parameters;
        // A box of 32 by 16 pixels: resting flat, its centre is 8 pixels above the ground.
        record.object.rectangle = {centre - b2Vec2(16.0f, 8.0f), centre + b2Vec2(16.0f, 8.0f)};
        instance = TestSupport::ReadInstance(m_level, record);
        m_level.FinishLoading();
        physics = instance->GetPhysicsComponent();
        // The tracker is attached last, once loading has finished and before any frame runs, so it
        // hears the body's contacts from the first step on.
        tracker.Attach(instance);
    }

    void RunFrames(int frames)
    {
        const TorvUtil::TimeStep frame(1.0f / 60.0f, 1, 1.0f / 60.0f);
        for (int i = 0; i < frames; ++i) {
            m_level.Update(frame);
        }
    }

private:
    // These private members stand before the public ones because the tracker's initialiser takes
    // the level's address, and members are built in order of declaration. The tracker is also
    // destroyed before the level.
    TestSupport::FakeLevelHost m_host{nullptr};
    App::LevelRuntime m_level{nullptr, &m_host};

public:
    App::InstanceEntity* instance = nullptr;
    App::PhysicsComponent* physics = nullptr;
    GroundTracker tracker{&m_level};
};

TEST(GroundTrackerTest, ABodyIsInTheAirUntilItLandsAndOnTheGroundWhileItRestsAsleep)
{
    TrackedBody body({{{-1000, 0}, {1000, 0}}}, b2Vec2(0.0f, 100.0f), {});
    int framesInAir = 0;
    // The limit of 120 frames ends the loop if the body never lands; the assertion after it then
    // reports that.
    while (!body.tracker.IsOnGround() && framesInAir < 120) {
        EXPECT_GT(body.instance->GetPosition().y, 8.0f);
        body.RunFrames(1);
        ++framesInAir;
    }
    // From 100 down to 8 is 92 pixels. With the 500 pixels per second squared that the hay block
    // tests reckon with, this takes sqrt(184 / 500) = 0.607 s, or about 36 frames.
    ASSERT_TRUE(body.tracker.IsOnGround());
    // 92 pixels take about half a second.
    EXPECT_NEAR(framesInAir, 36, 3);
    EXPECT_NEAR(body.tracker.GetAverageNormal().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body.tracker.GetAverageNormal().y, -1.0f, 1e-4f);

    // Asleep, the body hears no more post-solves, and stays on the ground.
    body.RunFrames(240);
    // Without this check the next one could pass on a body that is still awake and still being
    // reported each step.
    ASSERT_FALSE(body.physics->GetBody()->IsAwake());
    EXPECT_TRUE(body.tracker.IsOnGround());

    // A jump: off the ground within a step or two.
    body.physics->SetLinearVelocity(b2Vec2(0.0f, 300.0f));
    // The library updates contacts at the start of a step, before it moves the bodies. The first
    // step lifts the box by about 5 pixels and the second one finds the contact gone.
    body.RunFrames(2);
    EXPECT_FALSE(body.tracker.IsOnGround());
}

TEST(GroundTrackerTest, SwitchingTheBodyOffTakesItOffTheGroundAtOnce)
{
    TrackedBody body({{{-1000, 0}, {1000, 0}}}, b2Vec2(0.0f, 20.0f), {});
    body.RunFrames(60);
    ASSERT_TRUE(body.tracker.IsOnGround());
    // No frame runs between this call and the check, so the tracker cannot leave the clearing to a
    // later step.
    body.instance->SetDisabled(true);
    EXPECT_FALSE(body.tracker.IsOnGround());
}

TEST(GroundTrackerTest, ABodyPressedAgainstAWallIsNotOnTheGround)
{
    // Gravity is off so that the body does not slide down the wall. Its side starts 100 - 16 - 60
    // = 24 pixels away, which at 200 pixels per second takes about 8 frames; the rest of the 60
    // press against the wall.
    TrackedBody body({{{100, -1000}, {100, 1000}}}, b2Vec2(60.0f, 100.0f), {{"physicsGravityScale", "0"}});
    for (int frame = 0; frame < 60; ++frame) {
        // Set again each frame, because the wall takes the speed away on contact.
        body.physics->SetLinearVelocity(b2Vec2(200.0f, 0.0f));
        body.RunFrames(1);
        EXPECT_FALSE(body.tracker.IsOnGround());
    }
    // It did reach the wall.
    EXPECT_NEAR(body.instance->GetPosition().x, 100.0f - 16.0f, 2.5f);
}

TEST(GroundTrackerTest, InAValleyBothSlopesCountAndTheirMeanIsNotNormalised)
{
    // Slopes of 1 in 5 either side of x = 0.
    TrackedBody body({{{-200, 40}, {0, 0}, {200, 40}}}, b2Vec2(0.0f, 60.0f), {{"physicsRotationFixed", "1"}});
    // The fixed rotation keeps the box level, so its two lower corners rest on one slope each
    // instead of the box tipping onto a single slope.
    body.RunFrames(240);
    ASSERT_TRUE(body.tracker.IsOnGround());
    // The slopes' normals are (1, -5) and (-1, -5) over sqrt(26), so x cancels and y stays at
    // -0.981. A normalised mean would be -1, which is well outside the tolerance.
    const float cosine = 5.0f / std::sqrt(26.0f);
    EXPECT_NEAR(body.tracker.GetAverageNormal().x, 0.0f, 1e-3f);
    EXPECT_NEAR(body.tracker.GetAverageNormal().y, -cosine, 1e-3f);
}

TEST(GroundTrackerTest, PassingUpThroughAOneWayPlatformIsNeverGround)
{
    // At 600 pixels per second the body climbs well past the platform, 40 pixels above its start,
    // and has time to fall back within the 240 frames.
    TrackedBody body({{{-500, 100}, {500, 100}}}, b2Vec2(0.0f, 60.0f), {}, DataWriter::StaticPhysicsChain::kOneWay);
    body.physics->SetLinearVelocity(b2Vec2(0.0f, 600.0f));
    bool passed = false;
    for (int frame = 0; frame < 240 && !body.tracker.IsOnGround(); ++frame) {
        // Read before the frame, since the step itself may change the velocity.
        const bool rising = body.physics->GetLinearVelocity().y > 0.0f;
        body.RunFrames(1);
        if (rising) {
            EXPECT_FALSE(body.tracker.IsOnGround()) << "frame " << frame;
        }
        passed = passed || body.instance->GetPosition().y > 120.0f;
    }
    // A body resting on the platform has its centre at about 108, so exceeding 120 shows that it
    // went through and beyond.
    EXPECT_TRUE(passed);
    // Falling back, it lands on top.
    EXPECT_TRUE(body.tracker.IsOnGround());
    EXPECT_GT(body.instance->GetPosition().y, 100.0f);
}

}  // namespace
