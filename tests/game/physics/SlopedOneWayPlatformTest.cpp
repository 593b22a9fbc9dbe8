// One-way platforms that are not level: bodies that walk, slide and roll
// along them stay on them, whichever way they go, while bodies from below
// still pass and bodies from above are still held.
#include "PhysicsTestScene.h"
#include "engine/core/TimeStep.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/LevelStaticPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using DataWriter::StaticPhysicsChain;
using DataWriter::StaticPhysicsSection;
using PhysicsTest::PhysicsScene;

constexpr float kPixelsPerMetre = 64.0f;
// The bird's "maxMoveSpeed" of the sample game, 110 pixels a second.
constexpr float kBirdTopSpeed = 110.0f / kPixelsPerMetre;

// A two-segment platform through (0, 1 m), rising to the right at the angle,
// 20 m long each way, its ends rounded to whole pixels as a level stores them.
struct Slope {
    explicit Slope(float degrees)
    {
        const int rise = static_cast<int>(std::lround(1280.0 * std::tan(degrees * M_PI / 180.0)));
        chain.kind = StaticPhysicsChain::kOneWay;
        chain.vertices = {{-1280, 64 - rise}, {0, 64}, {1280, 64 + rise}};
        const b2Vec2 along(1280.0f, static_cast<float>(rise));
        direction = (1.0f / along.Length()) * along;
        normal = b2Vec2(-direction.y, direction.x);
    }

    // How far the point lies above the platform's line, along its normal.
    float Height(const b2Vec2& point) const { return b2Dot(normal, point - b2Vec2(0.0f, 1.0f)); }
    // The point at that height above the line, that far along it from x = 0.
    b2Vec2 At(float along, float height) const { return b2Vec2(0.0f, 1.0f) + along * direction + height * normal; }

    StaticPhysicsChain chain;
    b2Vec2 direction;
    b2Vec2 normal;
};

// The bodies of the sample game: the bird, a crate and the egg.
struct Shape {
    const char* name;
    bool box;
    b2Vec2 half;  // box half extents, or the circle's radius in x
    bool fixedRotation;
    float friction;
    float restitution;

    std::unique_ptr<b2Shape> Make() const
    {
        if (box) {
            auto polygon = std::make_unique<b2PolygonShape>();
            polygon->SetAsBox(half.x, half.y);
            return polygon;
        }
        auto circle = std::make_unique<b2CircleShape>();
        circle->m_radius = half.x;
        return circle;
    }

    // From its centre to the platform when it rests on it: the lower corner
    // of a box that keeps upright, the half height of one that turns flat.
    float RestingHeight(const Slope& slope) const
    {
        if (!box) {
            return half.x;
        }
        if (fixedRotation) {
            return slope.normal.y * half.y + std::fabs(slope.normal.x) * half.x;
        }
        return std::min(half.x, half.y);
    }
    float LargestHeight() const { return box ? half.Length() : half.x; }
};

const Shape kShapes[] = {
    {"bird", true, {0.075f, 0.125f}, true, 0.2f, 0.5f},
    {"crate", true, {0.0625f, 0.0625f}, false, 0.6f, 0.1f},
    {"egg", false, {0.1125f, 0.0f}, false, 0.8f, 0.5f},
};

// What the body did over two seconds.
struct Track {
    float lowest = std::numeric_limits<float>::max();
    float highest = -std::numeric_limits<float>::max();
    float last = 0.0f;
    float lastX = 0.0f;
};

enum class Motion { Walk, Throw };

struct Case {
    const char* what;
    Motion motion;
    // At the start, how far the centre is above where it rests on the
    // platform; negative: how far under the line the whole body starts.
    float startHeight;
    // Walking: the horizontal speed held in every step. Throwing: the start
    // velocity, along the slope (x) and along its normal (y).
    b2Vec2 velocity;
    enum { Stays, Passes } expected;
};

const Case kCases[] = {
    {"walking up it at the bird's top speed", Motion::Walk, 0.0f, {kBirdTopSpeed, 0.0f}, Case::Stays},
    {"walking down it at the bird's top speed", Motion::Walk, 0.0f, {-kBirdTopSpeed, 0.0f}, Case::Stays},
    {"walking up it at 1 m/s", Motion::Walk, 0.0f, {1.0f, 0.0f}, Case::Stays},
    {"sliding up it", Motion::Throw, 0.0f, {3.0f, 0.0f}, Case::Stays},
    {"sliding down it", Motion::Throw, 0.0f, {-3.0f, 0.0f}, Case::Stays},
    {"landing on it from above", Motion::Throw, 1.0f, {0.0f, -2.0f}, Case::Stays},
    {"landing on it from above, moving up the slope", Motion::Throw, 0.5f, {3.0f, -1.0f}, Case::Stays},
    {"landing on it from above, moving down the slope", Motion::Throw, 0.5f, {-3.0f, -1.0f}, Case::Stays},
    {"jumping up through it from below", Motion::Throw, -0.4f, {0.0f, 6.0f}, Case::Passes},
    {"jumping up through it from below, across the slope", Motion::Throw, -0.4f, {2.0f, 6.0f}, Case::Passes},
};

Track Play(const Slope& slope, const Shape& shape, const Case& c)
{
    PhysicsScene scene;
    scene.AddStaticPhysics(StaticPhysicsSection{{slope.chain}});
    const std::unique_ptr<b2Shape> made = shape.Make();
    // Where it rests, the two shapes' skins overlapping by the library's slop.
    const float resting = shape.RestingHeight(slope) + 2.0f * b2_polygonRadius - b2_linearSlop;
    const float start = c.startHeight < 0.0f ? c.startHeight - shape.LargestHeight() : c.startHeight + resting;
    // What moves along the slope starts 1 m from the joint of the two
    // segments and crosses it.
    const float along = c.startHeight == 0.0f ? (c.velocity.x > 0.0f ? -1.0f : 1.0f) : 0.0f;
    b2Body* body = scene.AddBody(b2_dynamicBody, slope.At(along, start), *made, scene.AddInstance(),
                                 shape.friction, shape.restitution);
    body->SetFixedRotation(shape.fixedRotation);
    if (!shape.fixedRotation) {
        // A box that turns starts flat on the slope.
        body->SetTransform(body->GetPosition(), std::atan2(slope.direction.y, slope.direction.x));
    }
    if (c.motion == Motion::Throw) {
        body->SetLinearVelocity(c.velocity.x * slope.direction + c.velocity.y * slope.normal);
    } else {
        // As the bird steers: the horizontal speed set before every step,
        // the vertical one left to the physics.
        scene.GetPhysics().AddPreStepHandler(
            [body, &c](const TorvUtil::TimeStep&) {
                body->SetLinearVelocity(b2Vec2(c.velocity.x, body->GetLinearVelocity().y));
            },
            0, false);
    }
    Track run;
    for (int frame = 0; frame < 120; ++frame) {
        scene.RunFrames(1);
        const float height = slope.Height(body->GetPosition());
        // Before the landing, and before the jump has passed, the body is
        // not on the platform yet.
        if (frame >= 60 || c.startHeight == 0.0f) {
            run.lowest = std::min(run.lowest, height);
        }
        run.highest = std::max(run.highest, height);
        run.last = height;
        run.lastX = body->GetPosition().x;
    }
    return run;
}

TEST(SlopedOneWayPlatformTest, BodiesStayOnASlopeWhateverWayTheyMoveAlongItAndPassItFromBelow)
{
    for (const float degrees : {0.0f, 5.0f, 11.0f, 15.0f, 22.0f, 30.0f, 38.0f, 45.0f}) {
        const Slope slope(degrees);
        for (const Shape& shape : kShapes) {
            for (const Case& c : kCases) {
                SCOPED_TRACE(testing::Message() << "a " << shape.name << " " << c.what << ", " << degrees
                                                << " degrees");
                const Track run = Play(slope, shape, c);
                ASSERT_LT(std::fabs(run.lastX), 19.0f) << "the body left the platform at one end";
                if (c.expected == Case::Passes) {
                    EXPECT_GT(run.highest, shape.LargestHeight() + 0.5f) << "it did not rise clear of the platform";
                }
                // Held: its centre never sinks under where it rests by more
                // than the two shapes' skins, and at the end it is still on
                // the platform or just above it, between two hops.
                EXPECT_GT(run.lowest, shape.RestingHeight(slope) - 2.0f * b2_polygonRadius - b2_linearSlop)
                    << "it sank into the platform";
                EXPECT_GT(run.last, 0.0f) << "it fell through the platform";
                if (c.expected == Case::Stays) {
                    EXPECT_LT(run.last, shape.LargestHeight() + 0.3f) << "it is not on the platform";
                }
            }
        }
    }
}

}  // namespace
