/*
 * Exercises a bounding-box tree that stores each proxy in an enlarged "fat" box, so that small
 * moves need no reinsertion. A long random run keeps a plain map beside the tree, applies the same
 * operations to both and compares stored boxes, user data and query results. The shorter tests
 * then pin single rules with numbers worked out by hand: the margin, the stretch along a move,
 * touching edges, early query exit, emptying the tree and rejected ids. Queries go through a
 * collector, whose callback both records ids and decides whether the search continues.
 */
#include "engine/renderer/DynamicTree.h"

#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using TorvRenderer::DynamicTree;

b2AABB Box(float lx, float ly, float ux, float uy)
{
    return b2AABB{b2Vec2(lx, ly), b2Vec2(ux, uy)};
}

// Compares without a tolerance, so an expected box has to be computed with the same float
// operations as the tree uses; a different order of additions could round differently and fail.
bool SameBox(const b2AABB& a, const b2AABB& b)
{
    return a.lowerBound.x == b.lowerBound.x && a.lowerBound.y == b.lowerBound.y &&
           a.upperBound.x == b.upperBound.x && a.upperBound.y == b.upperBound.y;
}

// Collects the proxies a query reports.
struct Collector {
    // Returning false ends the query. The id is stored before the limit is tested, so a limit of 3
    // leaves exactly three ids, the third call being the one that returns false.
    bool QueryCallback(int proxyId)
    {
        found.push_back(proxyId);
        return found.size() < limit;
    }
    std::vector<int> found;
    // -1 converts to the largest size_t, so by default the search is never cut short.
    std::size_t limit = static_cast<std::size_t>(-1);
};

// Returns a set because the order of reports is not part of the contract tested here. A set would
// also hide repeats, hence the comparison with the size of the raw list.
std::set<int> QuerySet(const DynamicTree& tree, const b2AABB& view)
{
    Collector collector;
    tree.Query(&collector, view);
    std::set<int> result(collector.found.begin(), collector.found.end());
    EXPECT_EQ(result.size(), collector.found.size()) << "a proxy was reported twice";
    return result;
}

// What the tree is expected to hold for one proxy, kept independently of it.
struct ModelProxy {
    b2AABB box; // the caller's own box
    b2AABB fat; // the box the tree should have stored
    // Index into the test's tags array; the address of that element is the proxy's user data.
    int tag;
};

// The pair holds the margin added on every side, then the factor applied to a move's displacement.
class RandomTreeTest : public ::testing::TestWithParam<std::pair<float, float>> {};

// A long seeded run of creates, moves and destroys, checked at every step
// against a brute-force model of what the tree should store and report.
TEST_P(RandomTreeTest, AgreesWithBruteForce)
{
    const float margin = GetParam().first;
    const float multiplier = GetParam().second;
    DynamicTree tree(margin, multiplier);
    std::map<int, ModelProxy> model;
    // Never resized, so the element addresses handed to the tree stay valid. Its size also caps
    // the number of live proxies at 400.
    std::vector<int> tags(400);

    // The fixed seed makes a failing step repeatable.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> position(-1000.0f, 1000.0f);
    // Starts at zero, so boxes without width or height can occur too.
    std::uniform_real_distribution<float> extent(0.0f, 120.0f);
    // With a margin of 8, a step of at most 6 from a freshly stored box stays inside the fat box,
    // while most large steps leave it. Both outcomes of a move are needed by the counts at the
    // end.
    std::uniform_real_distribution<float> smallStep(-6.0f, 6.0f);
    std::uniform_real_distribution<float> largeStep(-300.0f, 300.0f);
    std::uniform_int_distribution<int> operation(0, 9);

    auto randomBox = [&] {
        const float x = position(random);
        const float y = position(random);
        return Box(x, y, x + extent(random), y + extent(random));
    };
    auto pick = [&] {
        // Needs a non-empty model, since size() - 1 would wrap around to a huge index. The loop
        // below guarantees this by always creating when the model is empty.
        auto it = model.begin();
        std::advance(it, std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random));
        return it;
    };

    int reinserts = 0;
    int stays = 0;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const int op = operation(random);
        // Once 400 proxies are live, operations 0 to 3 fall through to the next branch and become
        // small moves.
        if (model.empty() || (op < 4 && model.size() < tags.size())) {
            const b2AABB box = randomBox();
            // Below 400 here, so the index is valid. Tags can repeat after a destroy: with tags 0
            // to 4 live, removing tag 0 makes the next proxy take tag 4 again. User data therefore
            // need not be unique; only ids are.
            const int tag = static_cast<int>(model.size());
            const int id = tree.CreateProxy(box, &tags[static_cast<std::size_t>(tag)]);
            ASSERT_EQ(model.count(id), 0u) << "id of a live proxy handed out again";
            const b2Vec2 r(margin, margin);
            model[id] = {box, b2AABB{box.lowerBound - r, box.upperBound + r}, tag};
        } else if (op < 8) {
            auto it = pick();
            ModelProxy& p = it->second;
            const b2Vec2 d = op < 6 ? b2Vec2(smallStep(random), smallStep(random))
                                    : b2Vec2(largeStep(random), largeStep(random));
            const b2AABB moved{p.box.lowerBound + d, p.box.upperBound + d};
            // The decision rests on the old fat box, so it has to be taken before the model is
            // updated below.
            const bool expectReinsert = !p.fat.Contains(moved);
            ASSERT_EQ(tree.MoveProxy(it->first, moved, d), expectReinsert);
            p.box = moved;
            if (expectReinsert) {
                ++reinserts;
                b2AABB fat{moved.lowerBound - b2Vec2(margin, margin), moved.upperBound + b2Vec2(margin, margin)};
                // Only the side the box moves towards is stretched. With a multiplier of 2, a
                // displacement of (3, -1) adds 6 to the upper x and takes 2 from the lower y. With
                // a margin of 0 this stretch is the only slack a proxy gets.
                const b2Vec2 stretch = multiplier * d;
                (stretch.x < 0.0f ? fat.lowerBound.x : fat.upperBound.x) += stretch.x;
                (stretch.y < 0.0f ? fat.lowerBound.y : fat.upperBound.y) += stretch.y;
                p.fat = fat;
            } else {
                // The stored box must remain as it was, so p.fat is deliberately left untouched
                // and compared again later.
                ++stays;
            }
        } else {
            auto it = pick();
            tree.DestroyProxy(it->first);
            model.erase(it);
        }

        // These checks walk the whole model, so they run on every tenth step only.
        if (step % 10 == 0) {
            ASSERT_TRUE(tree.Validate());
            for (const auto& [id, p] : model) {
                ASSERT_TRUE(SameBox(tree.GetFatAABB(id), p.fat)) << "proxy " << id;
                ASSERT_EQ(tree.GetUserData(id), &tags[static_cast<std::size_t>(p.tag)]);
            }
            const b2AABB view = randomBox();
            // Widened by 200 on each side so that larger result sets are compared as well.
            const b2AABB wideView{view.lowerBound - b2Vec2(200.0f, 200.0f), view.upperBound + b2Vec2(200.0f, 200.0f)};
            for (const b2AABB& v : {view, wideView}) {
                std::set<int> expected;
                for (const auto& [id, p] : model) {
                    if (b2TestOverlap(p.fat, v)) {
                        expected.insert(id);
                    }
                    // Every proxy whose own box meets the view is found.
                    if (b2TestOverlap(p.box, v)) {
                        ASSERT_TRUE(expected.count(id)) << "proxy " << id;
                    }
                }
                // The tree must report by fat box, so proxies whose own box misses the view are
                // expected too if their fat box meets it.
                ASSERT_EQ(QuerySet(tree, v), expected);
            }
        }
    }
    // The run must have exercised both outcomes of a move.
    EXPECT_GT(reinserts, 100);
    EXPECT_GT(stays, 100);
    // Balanced through rotations: far from a list even with hundreds of proxies.
    EXPECT_LT(tree.GetHeight(), 40);
}

INSTANTIATE_TEST_SUITE_P(Margins, RandomTreeTest,
                         ::testing::Values(std::make_pair(8.0f, 2.0f), std::make_pair(0.1f, 2.0f),
                                           std::make_pair(0.0f, 4.0f)));

TEST(DynamicTree, CreateFattensByTheMargin)
{
    DynamicTree tree(8.0f, 2.0f);
    int data = 0;
    const int id = tree.CreateProxy(Box(0, 0, 10, 20), &data);
    // Each side moves out by 8: 0 - 8 = -8, 10 + 8 = 18 and 20 + 8 = 28.
    EXPECT_TRUE(SameBox(tree.GetFatAABB(id), Box(-8, -8, 18, 28)));
    EXPECT_EQ(tree.GetUserData(id), &data);
}

TEST(DynamicTree, MoveStretchesByTheDisplacement)
{
    struct Case {
        const char* name;
        b2AABB moved;
        b2Vec2 displacement;
        bool reinserted;
        b2AABB fat;
    };
    // Reinserted boxes get the margin of 8 plus twice the displacement on the leading sides.
    // Moving by (3, 1) gives a right edge of 30 + 8 + 6 = 44 and a top of 20 + 8 + 2 = 30; moving
    // by (-3, -1) gives a left edge of -20 - 8 - 6 = -34 and a bottom of 0 - 8 - 2 = -10. A box
    // equal to the fat box still counts as inside.
    const std::vector<Case> cases = {
        {"inside the fat box", Box(5, 5, 15, 25), b2Vec2(5, 5), false, Box(-8, -8, 18, 28)},
        {"exactly the fat box", Box(-8, -8, 18, 28), b2Vec2(0, 0), false, Box(-8, -8, 18, 28)},
        {"out, no displacement", Box(20, 0, 30, 20), b2Vec2(0, 0), true, Box(12, -8, 38, 28)},
        {"out, moving right and up", Box(20, 0, 30, 20), b2Vec2(3, 1), true, Box(12, -8, 44, 30)},
        {"out, moving left and down", Box(-20, 0, -10, 20), b2Vec2(-3, -1), true, Box(-34, -10, -2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicTree tree(8.0f, 2.0f);
        const int id = tree.CreateProxy(Box(0, 0, 10, 20), nullptr);
        EXPECT_EQ(tree.MoveProxy(id, c.moved, c.displacement), c.reinserted);
        EXPECT_TRUE(SameBox(tree.GetFatAABB(id), c.fat));
        EXPECT_TRUE(tree.Validate());
    }
}

TEST(DynamicTree, TouchingBoxesOverlap)
{
    DynamicTree tree(8.0f, 2.0f);
    const int id = tree.CreateProxy(Box(0, 0, 10, 10), nullptr); // stored as -8..18
    // Sharing just the corner (18, 18) is enough to overlap, while a view starting at 18.01
    // misses.
    EXPECT_EQ(QuerySet(tree, Box(18, 18, 30, 30)), std::set<int>{id});
    EXPECT_EQ(QuerySet(tree, Box(-30, -30, -8, -8)), std::set<int>{id});
    EXPECT_TRUE(QuerySet(tree, Box(18.01f, 0, 30, 10)).empty());
}

TEST(DynamicTree, QueryStopsWhenTheCallbackSaysSo)
{
    DynamicTree tree(1.0f, 2.0f);
    // All twenty boxes are identical and meet the view, so only the callback's false can hold the
    // count at three.
    for (int i = 0; i < 20; ++i) {
        tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
    }
    Collector collector;
    collector.limit = 3;
    tree.Query(&collector, Box(0, 0, 1, 1));
    EXPECT_EQ(collector.found.size(), 3u);
}

TEST(DynamicTree, EmptyTreeAndFreedIds)
{
    DynamicTree tree(8.0f, 2.0f);
    EXPECT_TRUE(QuerySet(tree, Box(-1e6f, -1e6f, 1e6f, 1e6f)).empty());
    EXPECT_TRUE(tree.Validate());

    const int first = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
    const int second = tree.CreateProxy(Box(5, 5, 6, 6), nullptr);
    tree.DestroyProxy(first);
    tree.DestroyProxy(second);
    EXPECT_TRUE(QuerySet(tree, Box(-1e6f, -1e6f, 1e6f, 1e6f)).empty());
    // Removing the last proxy must bring the tree back to its empty state, which still validates
    // and answers queries.
    EXPECT_EQ(tree.GetHeight(), 0);
    EXPECT_TRUE(tree.Validate());
}

TEST(DynamicTree, IdsThatAreNoProxyAreRejected)
{
    DynamicTree tree(8.0f, 2.0f);
    const int a = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
    const int b = tree.CreateProxy(Box(50, 0, 51, 1), nullptr);
    // Created and destroyed just to obtain an id that was once valid.
    const int removed = tree.CreateProxy(Box(90, 0, 91, 1), nullptr);
    tree.DestroyProxy(removed);

    // Nodes are handed out in order, so the first id that is neither proxy is
    // the node joining a and b.
    int internal = 0;
    while (internal == a || internal == b || internal == removed) {
        ++internal;
    }
    // The two calls that would change the tree throw, while GetUserData answers null for the same
    // ids.
    for (int bad : {-1, 16, 1000, removed, internal}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(tree.DestroyProxy(bad), TorvUtil::ArgumentException);
        EXPECT_THROW(tree.MoveProxy(bad, Box(0, 0, 100, 100), b2Vec2(0, 0)), TorvUtil::ArgumentException);
        EXPECT_EQ(tree.GetUserData(bad), nullptr);
    }
    EXPECT_TRUE(tree.Validate());
    // The rejected calls must have left both real proxies in place and findable.
    EXPECT_EQ(QuerySet(tree, Box(-100, -100, 100, 100)), (std::set<int>{a, b}));
}

} // namespace
