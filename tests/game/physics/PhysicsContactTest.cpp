/*
 * Checks the view through which handlers look at a Box2D contact from one of its two sides. The
 * view turns fixture A and B into "own" and "other", so the tests ask the same contact from both
 * sides and expect mirrored answers. Normal and points come from a world manifold that is computed
 * at the first question and then kept, while writes go straight to the contact. Most tests craft a
 * contact by hand; the last lets a box fall on a chain to see the indices that handlers receive.
 */
#include "game/physics/PhysicsContact.h"

#include "CraftedContact.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/LevelStaticPhysics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using App::PhysicsContact;
using PhysicsTest::CraftedContact;

void ExpectVec(const b2Vec2& actual, const b2Vec2& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

TEST(PhysicsContactTest, TheTwoSidesSwapInstancesFixturesAndBodies)
{
    CraftedContact crafted;
    PhysicsContact view = crafted.FromSlab();
    EXPECT_EQ(view.GetInstance(), crafted.slabInstance);
    EXPECT_EQ(view.GetOtherInstance(), crafted.boxInstance);
    EXPECT_EQ(view.GetBody(), crafted.slab);
    EXPECT_EQ(view.GetOtherBody(), crafted.box);
    EXPECT_EQ(view.GetFixture(), crafted.slab->GetFixtureList());
    EXPECT_EQ(view.GetOtherFixture(), crafted.box->GetFixtureList());

    // Which body is fixture A is the library's choice, so the test asks for it instead of assuming
    // it. Switching the side must swap all six answers in the same view.
    view.SetOwnSideA(!crafted.slabIsA);
    EXPECT_EQ(view.GetInstance(), crafted.boxInstance);
    EXPECT_EQ(view.GetOtherInstance(), crafted.slabInstance);
    EXPECT_EQ(view.GetBody(), crafted.box);
    EXPECT_EQ(view.GetOtherBody(), crafted.slab);
    EXPECT_EQ(view.GetFixture(), crafted.box->GetFixtureList());
    EXPECT_EQ(view.GetOtherFixture(), crafted.slab->GetFixtureList());
}

TEST(PhysicsContactTest, ABodyWithoutInstanceGivesNull)
{
    CraftedContact crafted;
    // The bodies still touch; only the link from body to instance is cleared. Handlers must
    // therefore expect null for either side.
    crafted.scene.GetPhysics().SetBodyInstance(crafted.box, nullptr);
    EXPECT_EQ(crafted.FromSlab().GetOtherInstance(), nullptr);
    EXPECT_EQ(crafted.FromBox().GetInstance(), nullptr);
    EXPECT_EQ(crafted.FromBox().GetOtherInstance(), crafted.slabInstance);
}

// The world manifold is asked for once: after the first question the view
// answers from what it has, for either side.
TEST(PhysicsContactTest, TheNormalPointsAwayFromTheOwnSideAndIsComputedOnce)
{
    CraftedContact crafted;
    crafted.Set(b2Vec2(0.0f, 1.0f), {{0.0f, 0.0f}});
    PhysicsContact view = crafted.FromSlab();
    ExpectVec(view.GetNormal(), b2Vec2(0.0f, 1.0f));

    // The contact now has a different normal and point, but the view has already computed its
    // manifold. It must flip the kept (0, 1) to (0, -1) and not pick up the new (1, 0).
    crafted.Set(b2Vec2(1.0f, 0.0f), {{0.5f, 0.0f}});
    view.SetOwnSideA(!crafted.slabIsA);
    ExpectVec(view.GetNormal(), b2Vec2(0.0f, -1.0f));
    ExpectVec(view.GetPoint(0), b2Vec2(0.0f, 0.0f));

    // A new view computes afresh: (1, 0) points away from the slab, so from the box it is (-1, 0).
    ExpectVec(crafted.FromBox().GetNormal(), b2Vec2(-1.0f, 0.0f));
    ExpectVec(crafted.FromBox().GetPoint(0), b2Vec2(0.5f, 0.0f));
}

TEST(PhysicsContactTest, PointsBeyondTheManifoldAreZero)
{
    CraftedContact crafted;
    crafted.Set(b2Vec2(0.0f, 1.0f), {{0.25f, 0.0f}});
    const PhysicsContact view = crafted.FromSlab();
    EXPECT_EQ(view.GetPointCount(), 1);
    ExpectVec(view.GetPoint(0), b2Vec2(0.25f, 0.0f));
    // Index 1 is just past this manifold's single point, while 2, 5 and -1 lie outside the two
    // points the library can hold and must not reach its array.
    for (const int i : {1, 2, 5, -1}) {
        SCOPED_TRACE(i);
        ExpectVec(view.GetPoint(i), b2Vec2(0.0f, 0.0f));
    }

    crafted.Set(b2Vec2(0.0f, 1.0f), {{-0.25f, 0.0f}, {0.25f, 0.0f}});
    // A second view is needed because the first one keeps its one-point manifold.
    const PhysicsContact two = crafted.FromBox();
    EXPECT_EQ(two.GetPointCount(), 2);
    ExpectVec(two.GetPoint(0), b2Vec2(-0.25f, 0.0f));
    ExpectVec(two.GetPoint(1), b2Vec2(0.25f, 0.0f));
}

// The library leaves the world manifold as it was when the contact has no
// points, as at the end of a contact.
TEST(PhysicsContactTest, AContactWithoutPointsHasAZeroNormal)
{
    CraftedContact crafted;
    // The normal is set but there are no points, so the library does not fill in the manifold. The
    // zeros must come from the view's own starting values.
    crafted.Set(b2Vec2(0.0f, 1.0f), {});
    EXPECT_EQ(crafted.FromSlab().GetPointCount(), 0);
    ExpectVec(crafted.FromSlab().GetNormal(), b2Vec2(0.0f, 0.0f));
    ExpectVec(crafted.FromBox().GetNormal(), b2Vec2(0.0f, 0.0f));
}

TEST(PhysicsContactTest, EnabledFrictionAndRestitutionReachTheContact)
{
    CraftedContact crafted;
    PhysicsContact view = crafted.FromBox();
    // The second view below sees the change too: being enabled is not kept in the view but read
    // from the contact.
    view.SetEnabled(false);
    EXPECT_FALSE(crafted.contact->IsEnabled());
    EXPECT_FALSE(crafted.FromSlab().IsEnabled());
    view.SetFriction(0.75f);
    view.SetRestitution(0.5f);
    EXPECT_FLOAT_EQ(crafted.contact->GetFriction(), 0.75f);
    EXPECT_FLOAT_EQ(crafted.contact->GetRestitution(), 0.5f);
}

// The edges of a chain are told apart by their child index. The library makes
// the chain fixture A, so each side's "other" index is the other side's own.
TEST(PhysicsContactTest, TheOtherChildIndexIsTheOtherSidesEdge)
{
    PhysicsTest::PhysicsScene scene;
    DataWriter::StaticPhysicsChain floor;
    // Stored from right to left, the chain has edge 0 from x = 10 m to 0 and edge 1 from 0 to -10
    // m. The box at x = -5 stands on edge 1. In the reversed fixture the same stretch would be
    // edge 0, so the index also tells which direction carries the box.
    floor.vertices = {{640, 0}, {0, 0}, {-640, 0}};
    App::LevelStaticPhysics* geometry = scene.AddStaticPhysics(DataWriter::StaticPhysicsSection{{floor}});
    App::InstanceEntity* boxInstance = scene.AddInstance();
    scene.AddBody(b2_dynamicBody, b2Vec2(-5.0f, 0.3f), PhysicsTest::Box(0.25f, 0.25f), boxInstance);
    std::vector<int> fromBox;
    std::vector<int> fromGeometry;
    scene.GetPhysics().AddPostSolveHandler(boxInstance,
                                           [&](PhysicsContact* c) { fromBox.push_back(c->GetOtherChildIndex()); });
    scene.GetPhysics().AddPostSolveHandler(geometry->GetInstance(),
                                           [&](PhysicsContact* c) { fromGeometry.push_back(c->GetOtherChildIndex()); });

    // The box starts 0.05 m above the floor, so ten frames are enough for it to land and be
    // solved.
    scene.RunFrames(10);

    // Without these two checks the loops below would pass on empty lists, even if no handler had
    // been called.
    ASSERT_FALSE(fromBox.empty());
    ASSERT_FALSE(fromGeometry.empty());
    for (const int index : fromBox) {
        EXPECT_EQ(index, 1);
    }
    for (const int index : fromGeometry) {
        // A box is a single polygon with one child, so its index is always 0.
        EXPECT_EQ(index, 0);
    }
}

}  // namespace
