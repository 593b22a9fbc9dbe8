/*
 * Checks the friction rule first as a plain function and then as it acts on bodies in a running
 * scene. The scene tests cannot see which rule a contact used, so they derive it from the speed a
 * sliding box has lost after a second, or read it from the contact that is left at the end. They
 * also fix the precedence: a value set by a handler wins over the rule and lasts when the contact
 * touches again.
 */
#include "game/physics/ContactFriction.h"

#include "PhysicsTestScene.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using App::MixFriction;
using PhysicsTest::Box;
using PhysicsTest::PhysicsScene;

// The table fits the largest of sqrt(0.2 * a), sqrt(0.2 * b) and a * b / 2. For 1 and 1 the roots
// are about 0.447 and the halved product 0.5 wins; for 0.5 and 0.2 the product is only 0.05 and
// the root of 0.1 wins.
TEST(MixFrictionTest, TakesTheLargestOfTheTwoRootsAndTheHalvedProduct)
{
    struct Case {
        float a;
        float b;
        float expected;
    };
    const Case cases[] = {
        {0.2f, 0.2f, 0.2f},
        {0.0f, 0.2f, 0.2f},
        {0.2f, 0.0f, 0.2f},
        {0.5f, 0.2f, std::sqrt(0.1f)},
        {0.2f, 0.5f, std::sqrt(0.1f)},
        {1.0f, 1.0f, 0.5f},
        {2.0f, 2.0f, 2.0f},
        {0.0f, 0.0f, 0.0f},
        {30.0f, 0.2f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " against " << c.b);
        EXPECT_FLOAT_EQ(MixFriction(c.a, c.b), c.expected);
    }
}

// A box slides along a static floor for one second. Where the program's rule
// and the library's disagree, the speed it keeps shows which one the contact
// used; a handler's own friction beats both.
TEST(ContactFrictionTest, ASlidingBodyIsSlowedByTheProgramsFrictionUnlessAHandlerSetsItsOwn)
{
    // Any value but None needs a handlerFriction in the same case, because the handler
    // dereferences it. With None it stays empty and the rule supplies the expected friction.
    enum class Handler { None, BeginContact, PreSolve };
    struct Case {
        const char* what;
        float bodyFriction;
        float floorFriction;
        Handler handler;
        std::optional<float> handlerFriction;
    };
    const Case cases[] = {
        {"a frictionless body on the floor still slides against the floor's friction", 0.0f, 0.2f, Handler::None, {}},
        {"a slippery body takes the floor's larger root", 0.05f, 0.2f, Handler::None, {}},
        {"two rough surfaces take their halved product", 1.0f, 1.0f, Handler::None, {}},
        {"a friction set in pre-solve stands", 0.0f, 1.0f, Handler::PreSolve, 0.0f},
        {"a friction set at the beginning of the contact stands", 1.0f, 1.0f, Handler::BeginContact, 0.1f},
    };
    constexpr float kStartSpeed = 5.0f;
    constexpr float kHalfSize = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene scene;
        App::InstanceEntity* floor = scene.AddInstance();
        App::InstanceEntity* slider = scene.AddInstance();
        // The floor's top and the box's underside both lie at y = 0, so the box slides from the
        // start. At 5 metres per second it moves at most 5 metres, far from the floor's ends at
        // -100 and 100.
        scene.AddBody(b2_staticBody, b2Vec2(0.0f, -1.0f), Box(100.0f, 1.0f), floor, c.floorFriction);
        b2Body* body = scene.AddBody(b2_dynamicBody, b2Vec2(-20.0f, kHalfSize), Box(kHalfSize, kHalfSize), slider,
                                     c.bodyFriction);
        // Without this, friction at the underside could tip the box, and the lost speed would no
        // longer depend on friction alone.
        body->SetFixedRotation(true);
        body->SetLinearVelocity(b2Vec2(kStartSpeed, 0.0f));
        const auto setFriction = [&c](App::PhysicsContact* contact) { contact->SetFriction(*c.handlerFriction); };
        if (c.handler == Handler::PreSolve) {
            scene.GetPhysics().AddPreSolveHandler(slider, setFriction);
        } else if (c.handler == Handler::BeginContact) {
            scene.GetPhysics().AddBeginContactHandler(slider, setFriction);
        }

        scene.RunFrames(60);

        // Friction slows the box by friction times 7.8125 each second. Two surfaces of 1.0 give
        // 0.5, so about 1.09 of the 5 remain; the library's 1.0 would stop the box. The limit at 0
        // is there because friction never reverses a motion.
        const float friction = c.handlerFriction.value_or(MixFriction(c.bodyFriction, c.floorFriction));
        const float gravity = 500.0f / 64.0f;
        const float expected = std::max(0.0f, kStartSpeed - friction * gravity);
        EXPECT_NEAR(body->GetLinearVelocity().x, expected, 0.05f);
        const float libraryExpected =
            std::max(0.0f, kStartSpeed - b2MixFriction(c.bodyFriction, c.floorFriction) * gravity);
        // Guards the table itself: if both rules left nearly the same speed, the case would pass
        // whichever one was in use. With a handler's friction neither rule matters.
        if (!c.handlerFriction) {
            EXPECT_GT(std::fabs(expected - libraryExpected), 0.5f) << "the case does not tell the two rules apart";
        }
    }
}

// A bouncing body stops touching the floor and touches it again within one
// and the same contact: the friction a handler gave the contact stays.
TEST(ContactFrictionTest, AContactThatTouchesAgainKeepsTheFrictionAHandlerGaveIt)
{
    PhysicsScene scene;
    App::InstanceEntity* floor = scene.AddInstance();
    App::InstanceEntity* ball = scene.AddInstance();
    scene.AddBody(b2_staticBody, b2Vec2(0.0f, -1.0f), Box(10.0f, 1.0f), floor);
    // The underside starts 0.1 above the floor, so the box falls first and the contact begins with
    // an impact.
    scene.AddBody(b2_dynamicBody, b2Vec2(0.0f, 0.35f), Box(0.25f, 0.25f), ball, 0.2f, 0.5f);
    int begins = 0;
    scene.GetPhysics().AddBeginContactHandler(ball, [&](App::PhysicsContact* contact) {
        // Only the first touch sets the friction. If a later touch computed it anew, nothing would
        // put 0.05 back and the last check would fail.
        if (begins++ == 0) {
            contact->SetFriction(0.05f);
        }
    });

    scene.RunFrames(60);

    // Without a second touch the friction would have had no chance to be lost, and the check below
    // would prove nothing.
    ASSERT_GE(begins, 2) << "the body never bounced";
    const b2Contact* contact = scene.GetWorld()->GetContactList();
    ASSERT_NE(contact, nullptr);
    // With a single contact in the world, the one read here is surely the one between ball and
    // floor.
    ASSERT_EQ(contact->GetNext(), nullptr);
    EXPECT_FLOAT_EQ(contact->GetFriction(), 0.05f);
}

}  // namespace
