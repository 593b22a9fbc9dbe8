/*
 * Checks the edge that holds a body from above and lets it pass from below, by calling its contact
 * callbacks directly instead of running a simulation. CraftedContact supplies a real contact whose
 * manifold is written by hand; a test sets normal, points and the box's velocity, calls OnPreSolve
 * and reads whether the contact is still enabled. OnBeginContact has to come first, because the
 * edge keeps a record per body, which FindBody exposes and which lasts until as many ends as
 * begins have arrived.
 */
#include "game/physics/OneWayEdge.h"

#include "CraftedContact.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using App::EdgeSide;
using App::OneWayEdge;
using App::PhysicsContact;
using PhysicsTest::CraftedContact;

TEST(OneWayEdgeTest, EdgeSideIsNegativeBelowALineRunningLeftToRight)
{
    struct Case {
        const char* what;
        b2Vec2 a, b, p;
        float expected;
    };
    // The expected values are those of the cross product (b - a) x (p - a), which is the distance
    // from the line times the segment's length. For the slope that is (2, 2) x (1.5, 1) = 2 * 1 -
    // 2 * 1.5 = -1.
    const Case cases[] = {
        {"below", {0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, -1.0f}, -2.0f},
        {"above", {0.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 1.0f}, 2.0f},
        {"on the line", {0.0f, 0.0f}, {2.0f, 0.0f}, {5.0f, 0.0f}, 0.0f},
        {"right of a line running up", {0.0f, 0.0f}, {0.0f, 2.0f}, {1.0f, 1.0f}, -2.0f},
        {"below a slope", {-1.0f, -1.0f}, {1.0f, 1.0f}, {0.5f, 0.0f}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(EdgeSide(c.a, c.b, c.p), c.expected);
    }
}

TEST(OneWayEdgeTest, KeepsItsLeftEndFirst)
{
    const OneWayEdge leftToRight(nullptr, b2Vec2(-1.0f, 0.5f), b2Vec2(2.0f, 1.0f));
    const OneWayEdge rightToLeft(nullptr, b2Vec2(2.0f, 1.0f), b2Vec2(-1.0f, 0.5f));
    // Both edges must report the same ends: each end moves as a whole, so y stays with its x.
    for (const OneWayEdge* edge : {&leftToRight, &rightToLeft}) {
        EXPECT_FLOAT_EQ(edge->GetP1().x, -1.0f);
        EXPECT_FLOAT_EQ(edge->GetP1().y, 0.5f);
        EXPECT_FLOAT_EQ(edge->GetP2().x, 2.0f);
        EXPECT_FLOAT_EQ(edge->GetP2().y, 1.0f);
    }
}

// One pre-solve of the segment from (-1, 0) to (1, 0) against the box, with
// the contact as the library reports it in that step.
struct Solve {
    b2Vec2 normal;
    std::vector<b2Vec2> points;
    float velocityY;
    // False stands for a handler that ran earlier in the same pre-solve and switched the contact
    // off.
    bool enabledBefore = true;
};

const b2Vec2 kUp(0.0f, 1.0f);
const std::vector<b2Vec2> kOnTop{{-0.25f, 0.005f}, {0.25f, 0.005f}};
// One point 5 mm under the line is enough to let the body pass, even with the other 5 mm above it.
const std::vector<b2Vec2> kOneBelow{{-0.25f, 0.005f}, {0.25f, -0.005f}};

TEST(OneWayEdgeTest, HoldsABodyFromAboveWhileItFallsOrRestsAndLetsItPassOtherwise)
{
    struct Case {
        const char* what;
        std::vector<Solve> solves;
        std::vector<bool> enabledAfter;
    };
    // Two kinds of refusal differ in what they leave behind. A point under the line is remembered,
    // so the body goes on passing even when its points are on top later. Rising or meeting the
    // slab side-on counts for that solve alone, and the next one may hold the body again. The
    // side-on limit lies between a vertical part of 0.0099 and one of 0.0111.
    const Case cases[] = {
        {"resting on top", {{kUp, kOnTop, 0.0f}}, {true}},
        {"falling onto the top", {{kUp, kOnTop, -3.0f}}, {true}},
        {"rising from the top", {{kUp, kOnTop, 0.5f}}, {false}},
        {"rising, then falling again", {{kUp, kOnTop, 0.5f}, {kUp, kOnTop, -0.5f}}, {false, true}},
        // The level's gravity takes 0.13 m/s off in one step of 1/60 s.
        {"rising slower than gravity slows it in one step", {{kUp, kOnTop, 0.12f}}, {true}},
        {"rising faster than that", {{kUp, kOnTop, 0.14f}}, {false}},
        {"points on the line", {{kUp, {{-0.25f, 0.0f}, {0.25f, 0.0f}}, -1.0f}}, {true}},
        {"one point under the line", {{kUp, kOneBelow, -1.0f}}, {false}},
        {"the only point under the line", {{kUp, {{0.0f, -0.1f}}, -1.0f}}, {false}},
        {"once under the line, passing for as long as it touches",
         {{kUp, kOneBelow, 1.0f}, {kUp, kOnTop, -1.0f}, {kUp, kOnTop, 0.0f}}, {false, false, false}},
        {"meeting the slab side-on", {{{1.0f, 0.0f}, {{1.0f, 0.001f}}, -1.0f}}, {false}},
        {"a normal just under the side-on limit", {{{0.99995f, 0.0099f}, {{1.0f, 0.001f}}, -1.0f}}, {false}},
        {"a normal just over the side-on limit", {{{0.99994f, 0.0111f}, {{1.0f, 0.001f}}, -1.0f}}, {true}},
        {"side-on, then on top", {{{1.0f, 0.0f}, {{1.0f, 0.001f}}, -1.0f}, {kUp, kOnTop, -1.0f}}, {false, true}},
        {"a contact another handler disabled", {{kUp, kOnTop, -1.0f, false}}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftedContact crafted;
        OneWayEdge edge(crafted.slab->GetFixtureList(), b2Vec2(-1.0f, 0.0f), b2Vec2(1.0f, 0.0f));
        PhysicsContact begin = crafted.FromSlab();
        edge.OnBeginContact(&begin);
        ASSERT_EQ(c.solves.size(), c.enabledAfter.size());
        for (std::size_t i = 0; i < c.solves.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const Solve& solve = c.solves[i];
            crafted.Set(solve.normal, solve.points);
            // Has to follow Set, which enables the contact and would undo a false here.
            crafted.contact->SetEnabled(solve.enabledBefore);
            crafted.box->SetLinearVelocity(b2Vec2(0.0f, solve.velocityY));
            PhysicsContact view = crafted.FromSlab();
            edge.OnPreSolve(&view);
            EXPECT_EQ(crafted.contact->IsEnabled(), c.enabledAfter[i]);
        }
    }
}

TEST(OneWayEdgeTest, OnASlopeItPassesABodyOnlyWhileItsContactPointsMoveAwayAlongTheSegmentsNormal)
{
    // The segment rises to the right by 1 in 2; the box's points lie just above it.
    const b2Vec2 p1(-1.0f, -0.5f);
    const b2Vec2 p2(1.0f, 0.5f);
    // The unit vector is about (0.894, 0.447), and a quarter turn to the left gives the normal
    // (-0.447, 0.894), which points up from the segment.
    const b2Vec2 along = (1.0f / (p2 - p1).Length()) * (p2 - p1);
    const b2Vec2 normal(-along.y, along.x);
    const std::vector<b2Vec2> points{{-0.2f, -0.09f}, {0.2f, 0.11f}};
    // The box's centre of mass, and a point right of it whose speed along
    // the normal is the centre's plus `lever` times the turning rate.
    const b2Vec2 centre(0.0f, 0.2f);
    const b2Vec2 corner(0.3f, 0.16f);
    // A turning rate w adds w * cross(r, normal) to the speed along the normal, r being the way
    // from the centre to the corner. Here that is 0.3 * 0.894 - 0.04 * 0.447, about 0.25, so a
    // rate of 0.5 / lever lifts the corner at 0.5 m/s.
    const float lever = b2Cross(corner - centre, normal);
    struct Case {
        const char* what;
        b2Vec2 velocity;
        float turning;
        std::vector<b2Vec2> points;
        bool enabledAfter;
    };
    // Speed along the normal decides, not vertical speed: walking up at 1.7 m/s rises at 0.76 m/s
    // and is still held. The limit is the whole 0.130 m/s that gravity takes off in a step, not
    // its share along the normal (0.130 * 0.894, about 0.116), since 0.12 is held. It is taken at
    // the contact point: turning over the corner gives 0.5 - 0.5 = 0 there.
    const Case cases[] = {
        {"walking up it", 1.7f * along, 0.0f, points, true},
        {"walking down it", -1.7f * along, 0.0f, points, true},
        {"falling onto it", b2Vec2(0.0f, -2.0f), 0.0f, points, true},
        {"moving away from it", 0.5f * normal, 0.0f, points, false},
        {"moving away slower than gravity slows it in a step", 0.12f * normal, 0.0f, points, true},
        {"moving away faster than that", 0.14f * normal, 0.0f, points, false},
        {"jumping straight up", b2Vec2(0.0f, 1.0f), 0.0f, points, false},
        {"moving level away from the rising slope", b2Vec2(-1.0f, 0.0f), 0.0f, points, false},
        {"moving level into the rising slope", b2Vec2(1.0f, 0.0f), 0.0f, points, true},
        {"turning over its corner, its centre rising", 0.5f * normal, -0.5f / lever, {corner}, true},
        {"its centre at rest, its corner lifting", b2Vec2(0.0f, 0.0f), 0.5f / lever, {corner}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftedContact crafted;
        // The lever was computed from this centre; if the box were shaped differently, the turning
        // cases would test other speeds than they name.
        ASSERT_LT((crafted.box->GetWorldCenter() - centre).Length(), 1e-6f);
        OneWayEdge edge(crafted.slab->GetFixtureList(), p1, p2);
        PhysicsContact begin = crafted.FromSlab();
        edge.OnBeginContact(&begin);
        crafted.Set(normal, c.points);
        crafted.box->SetLinearVelocity(c.velocity);
        crafted.box->SetAngularVelocity(c.turning);
        PhysicsContact view = crafted.FromSlab();
        edge.OnPreSolve(&view);
        EXPECT_EQ(crafted.contact->IsEnabled(), c.enabledAfter);
        ASSERT_NE(edge.FindBody(crafted.box), nullptr);
        // Tells the two reasons for a disabled contact apart: in these cases only the speed may
        // let the body pass, so its record must still say that it collides.
        EXPECT_TRUE(edge.FindBody(crafted.box)->collides) << "a point was taken as under the segment";
    }
}

// Where a segment joins the next one of its chain, its slab ends in a face
// under the next segment: a body moving along the chain onto the segment meets
// that face with points just under the segment's line.
TEST(OneWayEdgeTest, PointsPastAJoinedEndAreNotTakenAsUnderTheSegment)
{
    // The points lie 1 cm past an end, or 1 cm inside it, and 4 mm under the line. In the rows for
    // a free end the opposite end is joined, so a mix-up of the two flags would show.
    const struct {
        const char* what;
        bool joinedAtP1, joinedAtP2;
        b2Vec2 point;
        bool collides;
    } cases[] = {
        {"past a joined right end", false, true, {1.01f, -0.004f}, true},
        {"past a joined left end", true, false, {-1.01f, -0.004f}, true},
        {"past a free right end", true, false, {1.01f, -0.004f}, false},
        {"past a free left end", false, true, {-1.01f, -0.004f}, false},
        {"inside a segment joined at both ends", true, true, {0.99f, -0.004f}, false},
    };
    for (const auto& c : cases) {
        for (const bool rightToLeft : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (rightToLeft ? ", stored right to left" : ""));
            CraftedContact crafted;
            const b2Vec2 left(-1.0f, 0.0f);
            const b2Vec2 right(1.0f, 0.0f);
            // The flags follow their ends. When the right end is passed first, its flag goes first
            // too, and the edge has to swap both together to end up with the same segment.
            OneWayEdge edge = rightToLeft
                                  ? OneWayEdge(crafted.slab->GetFixtureList(), right, left, c.joinedAtP2, c.joinedAtP1)
                                  : OneWayEdge(crafted.slab->GetFixtureList(), left, right, c.joinedAtP1, c.joinedAtP2);
            PhysicsContact begin = crafted.FromSlab();
            edge.OnBeginContact(&begin);
            crafted.Set(kUp, {c.point});
            crafted.box->SetLinearVelocity(b2Vec2(0.0f, -1.0f));
            PhysicsContact view = crafted.FromSlab();
            edge.OnPreSolve(&view);
            EXPECT_EQ(edge.FindBody(crafted.box)->collides, c.collides);
        }
    }
}

TEST(OneWayEdgeTest, ForgetsABodyWhenItsLastContactEnds)
{
    CraftedContact crafted;
    OneWayEdge edge(crafted.slab->GetFixtureList(), b2Vec2(-1.0f, 0.0f), b2Vec2(1.0f, 0.0f));
    PhysicsContact view = crafted.FromSlab();
    // The box falls at 1 m/s each time, so its speed never lets it pass; the result depends on the
    // points and on what the edge remembers.
    const auto preSolve = [&](const std::vector<b2Vec2>& points) {
        crafted.Set(kUp, points);
        crafted.box->SetLinearVelocity(b2Vec2(0.0f, -1.0f));
        PhysicsContact solve = crafted.FromSlab();
        edge.OnPreSolve(&solve);
        return crafted.contact->IsEnabled();
    };

    // Without a begin the edge knows nothing of the body and leaves the contact alone.
    EXPECT_TRUE(preSolve(kOneBelow));
    EXPECT_EQ(edge.FindBody(crafted.box), nullptr);

    // Two begins stand for a body that touches with two contacts; the edge counts them and must
    // not start a second record or reset the first.
    edge.OnBeginContact(&view);
    edge.OnBeginContact(&view);
    ASSERT_NE(edge.FindBody(crafted.box), nullptr);
    EXPECT_EQ(edge.FindBody(crafted.box)->contactCount, 2);
    EXPECT_FALSE(preSolve(kOneBelow));
    EXPECT_FALSE(edge.FindBody(crafted.box)->collides);

    // One contact is left, so the record stays and the body still passes, although its points are
    // on top now.
    edge.OnEndContact(&view);
    ASSERT_NE(edge.FindBody(crafted.box), nullptr);
    EXPECT_FALSE(preSolve(kOnTop));

    edge.OnEndContact(&view);
    EXPECT_EQ(edge.FindBody(crafted.box), nullptr);
    // An end without a matching begin must neither fail nor create a record.
    edge.OnEndContact(&view);
    EXPECT_EQ(edge.FindBody(crafted.box), nullptr);

    // A new touch starts afresh: that the body was once under the line is forgotten, and it is
    // held again.
    edge.OnBeginContact(&view);
    EXPECT_TRUE(edge.FindBody(crafted.box)->collides);
    EXPECT_TRUE(preSolve(kOnTop));
}

}  // namespace
