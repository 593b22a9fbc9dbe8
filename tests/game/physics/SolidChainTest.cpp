/*
 * Throws boxes and circles at solid chains and checks that they stay on the side they started
 * from. Chain turns points in metres into a section chain, PhysicsScene loads it as static
 * physics, and a Side predicate judges the body's centre after every frame. A contact counter
 * guards against a throw that passes the check because it missed the geometry. The second test
 * lets a box settle and compares its resting height with the library's own margins.
 */
#include "PhysicsTestScene.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/LevelStaticPhysics.h"
#include "game/physics/PhysicsContact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using DataWriter::StaticPhysicsChain;
using DataWriter::StaticPhysicsSection;
using PhysicsTest::PhysicsScene;

// Chain vertices are stored as whole pixels while bodies live in metres; 10 m becomes 640.
constexpr float kPixelsPerMetre = 64.0f;
// At 1/60 s a frame, the slow throw moves 0.05 m per step. The fast one moves 1 m, twice the width
// of the 0.5 m body, so it could jump clean over a line between two steps if nothing caught it.
constexpr float kSlow = 3.0f;
constexpr float kFast = 60.0f;
constexpr float kHalfSize = 0.25f;

// The cast to integers cuts off fractions of a pixel. The chains below use whole metres, so they
// convert exactly.
StaticPhysicsChain Chain(std::vector<b2Vec2> metres, bool loop = false)
{
    StaticPhysicsChain chain;
    chain.kind = StaticPhysicsChain::kSolid;
    chain.loop = loop;
    for (const b2Vec2& v : metres) {
        chain.vertices.push_back({static_cast<std::int32_t>(v.x * kPixelsPerMetre),
                                  static_cast<std::int32_t>(v.y * kPixelsPerMetre)});
    }
    // A loop repeats its first vertex at the end, so the square of four corners is stored as five
    // vertices.
    if (loop) {
        chain.vertices.push_back(chain.vertices.front());
    }
    return chain;
}

// Which side of the geometry a body's centre is on; the body must never change it.
// LeftOf(a, b) is above the segment when a is left of b; beyond its ends a
// body may go anywhere.
using Side = std::function<bool(const b2Vec2&)>;

// For a = (-10, 0), b = (10, 0) and p = (0, 0.5), along is 200 / 400 = 0.5 and the cross product
// is 20 * 0.5 = 10, so p is on the side. Swapping a and b turns the cross product to -10 and
// selects the region below. A centre exactly on the line gives 0 and counts as crossed for both.
Side LeftOf(b2Vec2 a, b2Vec2 b)
{
    // The points are captured by value because the predicate outlives this call.
    return [a, b](const b2Vec2& p) {
        const float along = b2Dot(p - a, b - a) / (b - a).LengthSquared();
        return along < 0.0f || along > 1.0f || b2Cross(b - a, p - a) > 0.0f;
    };
}

// The comparisons are strict, so a centre exactly on an edge is not inside, and the negated
// predicate accepts it as outside.
Side InsideSquare(float half)
{
    return [half](const b2Vec2& p) { return std::fabs(p.x) < half && std::fabs(p.y) < half; };
}

Side RightOf(float x)
{
    return [x](const b2Vec2& p) { return p.x > x; };
}

const std::vector<b2Vec2> kFloor{{-10.0f, 0.0f}, {10.0f, 0.0f}};
const std::vector<b2Vec2> kFloorStoredRightToLeft{{10.0f, 0.0f}, {-10.0f, 0.0f}};
// The right half rises 1 m over 10 m, which is the 0.1 * p.x in the predicates of the bend throws.
// LeftOf covers a single segment, so those throws need predicates of their own.
const std::vector<b2Vec2> kBentFloor{{-10.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 1.0f}};
const std::vector<b2Vec2> kSlope{{-10.0f, -5.0f}, {10.0f, 5.0f}};
const std::vector<b2Vec2> kCounterClockwiseSquare{{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}};
const std::vector<b2Vec2> kClockwiseSquare{{-2.0f, -2.0f}, {-2.0f, 2.0f}, {2.0f, 2.0f}, {2.0f, -2.0f}};
const std::vector<b2Vec2> kLedge{{-10.0f, 0.0f}, {0.0f, 0.0f}};

// One row of the table. The start must already satisfy side, and the direction may have any length
// but zero, since it is normalised before the speed is applied.
struct Throw {
    const char* what;
    StaticPhysicsChain chain;
    b2Vec2 start;
    b2Vec2 direction;
    Side side;
};

// Every throw, with a box and with a circle, slow and fast: the body meets
// the geometry and is still on the side it started on after two seconds.
TEST(SolidChainTest, HoldsBodiesFromEitherSideAndBouncesThemOffItsEnds)
{
    // Both storage orders of the floor and both windings of the square appear, because a one-sided
    // chain would stop bodies from one side alone. The last two rows run along the ledge's own
    // line and must bounce off its end points.
    const Throw throws[] = {
        {"dropped on a floor", Chain(kFloor), {0.0f, 0.5f}, {0.0f, -1.0f}, LeftOf({-10.0f, 0.0f}, {10.0f, 0.0f})},
        {"thrown up at a floor", Chain(kFloor), {0.0f, -0.5f}, {0.0f, 1.0f}, LeftOf({10.0f, 0.0f}, {-10.0f, 0.0f})},
        {"dropped on a floor stored right to left", Chain(kFloorStoredRightToLeft), {0.0f, 0.5f}, {0.0f, -1.0f},
         LeftOf({-10.0f, 0.0f}, {10.0f, 0.0f})},
        {"thrown up at a floor stored right to left", Chain(kFloorStoredRightToLeft), {0.0f, -0.5f}, {0.0f, 1.0f},
         LeftOf({10.0f, 0.0f}, {-10.0f, 0.0f})},
        {"dropped on the bend of a floor", Chain(kBentFloor), {0.0f, 0.5f}, {0.0f, -1.0f},
         [](const b2Vec2& p) { return std::fabs(p.x) > 10.0f || p.y > (p.x > 0.0f ? 0.1f * p.x : 0.0f); }},
        {"thrown up at the bend of a floor", Chain(kBentFloor), {0.0f, -0.5f}, {0.0f, 1.0f},
         [](const b2Vec2& p) { return std::fabs(p.x) > 10.0f || p.y < (p.x > 0.0f ? 0.1f * p.x : 0.0f); }},
        {"dropped on a slope", Chain(kSlope), {0.0f, 0.6f}, {0.0f, -1.0f}, LeftOf({-10.0f, -5.0f}, {10.0f, 5.0f})},
        {"thrown up at a slope", Chain(kSlope), {0.0f, -0.6f}, {0.0f, 1.0f}, LeftOf({10.0f, 5.0f}, {-10.0f, -5.0f})},
        {"thrown down the slope's face from beside it", Chain(kSlope), {-1.0f, 0.2f}, {1.0f, -1.0f},
         LeftOf({-10.0f, -5.0f}, {10.0f, 5.0f})},
        {"dropped on a counter-clockwise loop", Chain(kCounterClockwiseSquare, true), {0.0f, 2.5f}, {0.0f, -1.0f},
         std::not_fn(InsideSquare(2.0f))},
        {"thrown at a counter-clockwise loop from outside", Chain(kCounterClockwiseSquare, true), {2.5f, 0.0f},
         {-1.0f, 0.0f}, std::not_fn(InsideSquare(2.0f))},
        {"thrown at a counter-clockwise loop from inside", Chain(kCounterClockwiseSquare, true), {1.5f, 0.0f},
         {1.0f, 0.0f}, InsideSquare(2.0f)},
        {"thrown up inside a counter-clockwise loop", Chain(kCounterClockwiseSquare, true), {0.0f, 1.5f},
         {0.0f, 1.0f}, InsideSquare(2.0f)},
        {"dropped on a clockwise loop", Chain(kClockwiseSquare, true), {0.0f, 2.5f}, {0.0f, -1.0f},
         std::not_fn(InsideSquare(2.0f))},
        {"thrown at a clockwise loop from outside", Chain(kClockwiseSquare, true), {-2.5f, 0.0f}, {1.0f, 0.0f},
         std::not_fn(InsideSquare(2.0f))},
        {"thrown at a clockwise loop from inside", Chain(kClockwiseSquare, true), {-1.5f, 0.0f}, {-1.0f, 0.0f},
         InsideSquare(2.0f)},
        {"thrown up inside a clockwise loop", Chain(kClockwiseSquare, true), {0.0f, 1.5f}, {0.0f, 1.0f},
         InsideSquare(2.0f)},
        {"thrown at a chain's end along the chain", Chain(kLedge), {0.5f, 0.0f}, {-1.0f, 0.0f}, RightOf(0.0f)},
        {"thrown at a chain's start along the chain", Chain(kLedge), {-10.5f, 0.0f}, {1.0f, 0.0f},
         std::not_fn(RightOf(-10.0f))},
    };
    struct Shape {
        const char* what;
        b2Shape* shape;
    };
    b2PolygonShape box = PhysicsTest::Box(kHalfSize, kHalfSize);
    b2CircleShape circle = PhysicsTest::Circle(kHalfSize);
    const Shape shapes[] = {{"box", &box}, {"circle", &circle}};

    for (const Throw& t : throws) {
        for (const Shape& shape : shapes) {
            for (const float speed : {kSlow, kFast}) {
                SCOPED_TRACE(testing::Message() << "a " << shape.what << " " << t.what << " at " << speed << " m/s");
                // A fresh scene for every combination keeps bodies and contacts of one throw out
                // of the next.
                PhysicsScene scene;
                App::LevelStaticPhysics* geometry = scene.AddStaticPhysics(StaticPhysicsSection{{t.chain}});
                App::InstanceEntity* thrown = scene.AddInstance();
                int contacts = 0;
                // Contacts count only against the geometry's own instance. The handler refers to
                // locals of this loop body, so frames may run only while these are alive.
                scene.GetPhysics().AddBeginContactHandler(thrown, [&](App::PhysicsContact* contact) {
                    contacts += contact->GetOtherInstance() == geometry->GetInstance() ? 1 : 0;
                });
                b2Body* body = scene.AddBody(b2_dynamicBody, t.start, *shape.shape, thrown);
                // Normalize works in place and the table is const, hence the copy.
                b2Vec2 direction = t.direction;
                direction.Normalize();
                body->SetLinearVelocity(speed * direction);
                // Catches a row whose start and side disagree; it ends the whole test, not just
                // this row.
                ASSERT_TRUE(t.side(body->GetPosition()));

                for (int frame = 0; frame < 120; ++frame) {
                    scene.RunFrames(1);
                    const b2Vec2 p = body->GetPosition();
                    // Stops at the first crossing, so one escape is reported once and not for all
                    // the remaining frames.
                    if (!t.side(p)) {
                        ADD_FAILURE() << "crossed at frame " << frame << ", now at (" << p.x << ", " << p.y << ")";
                        break;
                    }
                }
                EXPECT_GT(contacts, 0) << "never met the geometry";
            }
        }
    }
}

// On its solid side a chain built twice behaves like the library's chain
// alone: a dropped box comes to rest on top, the two skins overlapping by the
// library's slop.
TEST(SolidChainTest, ABoxDroppedOnAFloorComesToRestOnIt)
{
    PhysicsScene scene;
    scene.AddStaticPhysics(StaticPhysicsSection{{Chain(kFloor)}});
    b2PolygonShape box = PhysicsTest::Box(kHalfSize, kHalfSize);
    b2Body* body = scene.AddBody(b2_dynamicBody, b2Vec2(1.0f, 2.0f), box, scene.AddInstance());

    scene.RunFrames(120);

    // With the library's default slop of 0.005 and polygon radius of 0.01, the centre rests at
    // 0.25 + 2 * 0.01 - 0.005 = 0.265: half the box, a skin on each of the two shapes, less the
    // allowed overlap.
    EXPECT_NEAR(body->GetPosition().y, kHalfSize + 2.0f * b2_polygonRadius - b2_linearSlop, 1e-3f);
    EXPECT_NEAR(body->GetPosition().x, 1.0f, 1e-3f);
    EXPECT_NEAR(body->GetLinearVelocity().Length(), 0.0f, 1e-3f);
}

}  // namespace
