/*
 * Runs real simulations of a body meeting a one-way platform and checks the path it takes. Each
 * case starts a box and a circle above, below or beside the platform, steps the world for 120
 * frames and records position and velocity after each. The case's own check then reads that track.
 * Each run is repeated with the platform's vertices stored in the opposite order, which must make
 * no difference.
 */
#include "PhysicsTestScene.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/LevelStaticPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

using DataWriter::StaticPhysicsChain;
using DataWriter::StaticPhysicsSection;
using PhysicsTest::PhysicsScene;

// Half the side of the box and also the radius of the circle, so both shapes share the same
// expected resting height.
constexpr float kHalfSize = 0.25f;
// The platform's segment runs at y = 1 m from x = -10 m to 10 m; its slab
// reaches down to 0.875 m.
constexpr float kTop = 1.0f;

// The body's centre is where a body standing on the platform has it: its
// skin, if it has one, on the slab's.
void ExpectOnTop(const b2Vec2& position)
{
    // With the library's usual slop of 0.005 and skin of 0.01 the centre must lie between 1.245
    // and 1.27. The upper bound leaves room for two skins, the body's and the slab's.
    EXPECT_GT(position.y, kTop + kHalfSize - b2_linearSlop);
    EXPECT_LT(position.y, kTop + kHalfSize + 2.0f * b2_polygonRadius);
}

// The middle vertex puts a seam between two slabs at x = 0, just where most cases start, so
// landing across two fixtures is covered as well.
StaticPhysicsChain Platform(bool rightToLeft)
{
    StaticPhysicsChain chain;
    chain.kind = StaticPhysicsChain::kOneWay;
    chain.vertices = {{-640, 64}, {0, 64}, {640, 64}};
    if (rightToLeft) {
        std::reverse(chain.vertices.begin(), chain.vertices.end());
    }
    return chain;
}

// Where the body was and how it moved after each frame.
struct Track {
    // Entry i is taken after the step of frame i, so it already includes that frame's gravity.
    std::vector<b2Vec2> positions;
    std::vector<b2Vec2> velocities;

    // Needs at least one recorded frame.
    float HighestY() const
    {
        float y = positions.front().y;
        for (const b2Vec2& p : positions) {
            y = std::max(y, p.y);
        }
        return y;
    }
};

TEST(OneWayPlatformTest, BodiesPassFromBelowAndFromTheSideAndStandOnItFromAbove)
{
    struct Case {
        const char* what;
        b2Vec2 start;
        b2Vec2 velocity;
        // A nudge given once the body has settled, at frame 60.
        std::optional<b2Vec2> nudge;
        std::function<void(const Track&)> check;
    };
    const Case cases[] = {
        {"dropped from above, it lands and rests", {0.0f, 2.0f}, {0.0f, 0.0f}, {}, [](const Track& t) {
             ExpectOnTop(t.positions.back());
             EXPECT_NEAR(t.velocities.back().y, 0.0f, 1e-3f);
         }},
        {"thrown down fast from above, it lands", {0.0f, 2.0f}, {0.0f, -60.0f}, {}, [](const Track& t) {
             // 60 m/s is 1 m in a frame, far more than the slab's 0.125 m, so the body must be
             // caught without ever ending a frame inside the slab.
             ExpectOnTop(t.positions.back());
         }},
        {"thrown up through it from below, it passes and lands on top", {0.0f, 0.3f}, {0.0f, 6.0f}, {},
         [](const Track& t) {
             // Gravity is 500 pixels, or 7.8125 m, per second squared. At 6 m/s the body rises
             // about 2.3 m, from 0.3 m to roughly 2.6 m.
             EXPECT_GT(t.HighestY(), kTop + 1.0f);
             ExpectOnTop(t.positions.back());
         }},
        {"thrown up fast from below, it passes", {0.0f, 0.3f}, {0.0f, 60.0f}, {}, [](const Track& t) {
             // There is no landing check, as the body is still rising when the run ends.
             EXPECT_GT(t.HighestY(), kTop + 10.0f);
         }},
        {"thrown up into it, it falls back through while still touching it", {0.0f, 0.3f}, {0.0f, 2.8f}, {},
         [](const Track& t) {
             // At 2.8 m/s the rise is about 0.5 m: the centre stops near 0.8 m and the top near
             // 1.05 m. The body turns back while overlapping the slab and must not be caught on
             // the way down.
             EXPECT_GT(t.HighestY() + kHalfSize, kTop) << "its top never rose past the segment";
             EXPECT_LT(t.HighestY(), kTop) << "its centre rose past the segment";
             EXPECT_LT(t.positions.back().y, 0.0f);
         }},
        {"jumping from it, it is not held while it rises, and lands again", {3.0f, kTop + kHalfSize}, {0.0f, 0.0f},
         b2Vec2(0.0f, 3.0f), [](const Track& t) {
             // The nudge is given before the step, so one frame of gravity is already gone: 3 -
             // 7.8125 / 60 is about 2.87. A smaller value would mean that the platform held the
             // body back.
             EXPECT_NEAR(t.velocities[60].y, 3.0f - 500.0f / 64.0f / 60.0f, 1e-3f);
             EXPECT_GT(t.positions[61].y, t.positions[60].y);
             ExpectOnTop(t.positions.back());
         }},
        {"moving in from the side, it passes the slab's end", {-10.5f, 0.95f}, {5.0f, 0.0f}, {}, [](const Track& t) {
             // The body's leading side starts 0.25 m short of the slab's end. Unhindered it
             // travels about 2.6 m in 31 frames and reaches about x = -7.9, while a blocked one
             // would stay near -10.25.
             EXPECT_GT(t.positions[30].x, -9.0f);
             EXPECT_LT(t.positions.back().y, kTop);
         }},
    };
    // One shape object can serve all runs because the library copies it into each fixture.
    b2PolygonShape box = PhysicsTest::Box(kHalfSize, kHalfSize);
    b2CircleShape circle = PhysicsTest::Circle(kHalfSize);
    const std::pair<const char*, b2Shape*> shapes[] = {{"box", &box}, {"circle", &circle}};
    for (const Case& c : cases) {
        for (const auto& [shapeName, shape] : shapes) {
            for (const bool rightToLeft : {false, true}) {
                SCOPED_TRACE(testing::Message() << "a " << shapeName << " " << c.what
                                                << (rightToLeft ? ", platform stored right to left" : ""));
                PhysicsScene scene;
                scene.AddStaticPhysics(StaticPhysicsSection{{Platform(rightToLeft)}});
                b2Body* body = scene.AddBody(b2_dynamicBody, c.start, *shape, scene.AddInstance());
                // A box that cannot turn keeps its half height under its centre, which the height
                // checks rely on.
                body->SetFixedRotation(true);
                body->SetLinearVelocity(c.velocity);
                Track track;
                for (int frame = 0; frame < 120; ++frame) {
                    if (frame == 60 && c.nudge) {
                        body->SetLinearVelocity(*c.nudge);
                    }
                    scene.RunFrames(1);
                    track.positions.push_back(body->GetPosition());
                    track.velocities.push_back(body->GetLinearVelocity());
                }
                c.check(track);
            }
        }
    }
}

}  // namespace
