#include "engine/renderer/RenderScene.h"

#include "engine/renderer/IRenderNodeDelegate.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/Renderer.h"

#include "RecordingGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using TorvRenderer::IRenderNodeDelegate;
using TorvRenderer::RenderNode;
using TorvRenderer::Renderer;
using TorvRenderer::RenderScene;

b2AABB Box(float lx, float ly, float ux, float uy)
{
    return b2AABB{b2Vec2(lx, ly), b2Vec2(ux, uy)};
}

const b2AABB View = Box(0, 0, 100, 100);

// Draws by noting its name in a shared log.
class LoggingDelegate : public IRenderNodeDelegate {
public:
    LoggingDelegate(std::vector<int>& log, int name)
        : m_log(log)
        , m_name(name)
    {
    }
    void Render(Renderer* renderer) override
    {
        m_log.push_back(m_name);
        lastRenderer = renderer;
    }
    Renderer* lastRenderer = nullptr;

private:
    // Refers to the test's log, which must outlive the delegate.
    std::vector<int>& m_log;
    int m_name;
};

// Nodes with delegates that log their names when drawn.
class SceneFixture : public ::testing::Test {
protected:
    // Puts the delegate and the node at the same index of their vectors. Both are held by pointer,
    // so the returned reference and the pointer given to SetDelegate stay valid while the vectors
    // grow.
    RenderNode& Add(int name, const b2AABB& box, int depth)
    {
        delegates.push_back(std::make_unique<LoggingDelegate>(drawn, name));
        nodes.push_back(std::make_unique<RenderNode>(&scene, box, depth));
        nodes.back()->SetDelegate(delegates.back().get());
        return *nodes.back();
    }

    std::vector<int> Render(const b2AABB& view = View)
    {
        // Empties the log first, so the result holds this pass alone.
        drawn.clear();
        scene.Render(view, nullptr);
        return drawn;
    }

    // Members are destroyed in reverse order: the log outlives the delegates that refer to it, and
    // the delegates outlive the nodes that point to them.
    std::vector<int> drawn;
    std::vector<std::unique_ptr<LoggingDelegate>> delegates;
    std::vector<std::unique_ptr<RenderNode>> nodes;
    RenderScene scene; // destroyed before the nodes above, as a level may do
};

TEST_F(SceneFixture, EmptySceneDrawsNothing)
{
    EXPECT_TRUE(Render().empty());
}

TEST_F(SceneFixture, NodesAreDrawnInAscendingDepth)
{
    // The last order has the largest and smallest int, where comparing depths by subtraction would
    // overflow. The smallest is written as a difference because 2147483648 does not fit an int.
    const std::vector<std::vector<int>> creationOrders = {
        {5, -3, 0}, {-3, 0, 5}, {0, 5, -3}, {2147483647, -2147483647 - 1, 0},
    };
    for (const auto& depths : creationOrders) {
        // The scene is shared by all orders, and destroying the nodes takes them out of it.
        nodes.clear();
        for (int depth : depths) {
            Add(depth, Box(10, 10, 20, 20), depth);
        }
        std::vector<int> expected = depths;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Render(), expected);
    }
}

TEST_F(SceneFixture, DelegatesGetTheRenderer)
{
    Add(1, Box(10, 10, 20, 20), 0);
    RendererTest::RecordingGL gl;
    Renderer renderer(RendererTest::RecordingGL::Functions());
    scene.Render(View, &renderer);
    EXPECT_EQ(delegates[0]->lastRenderer, &renderer);
}

TEST_F(SceneFixture, CullingUsesTheFattenedBoxes)
{
    struct Case {
        const char* name;
        b2AABB box;
        bool drawn;
    };
    // Boxes grow by 8 pixels on each side in the tree. The one ending at x = -5 then reaches 3 and
    // is drawn. The one starting at y = 108 then starts at 100 and just touches the view, which
    // counts. The one ending at y = -9 reaches only -1 and is culled.
    const std::vector<Case> cases = {
        {"inside", Box(10, 10, 20, 20), true},
        {"covering the view", Box(-50, -50, 150, 150), true},
        {"touching the right edge", Box(100, 10, 110, 20), true},
        {"5 pixels left of the view", Box(-15, 10, -5, 20), true},
        {"8 pixels above the view", Box(10, 108, 20, 118), true},
        {"9 pixels below the view", Box(10, -19, 20, -9), false},
        {"far away", Box(1000, 1000, 1010, 1010), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Add(static_cast<int>(i), cases[i].box, static_cast<int>(i));
    }
    const std::vector<int> result = Render();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Counting also catches a node that is drawn twice.
        EXPECT_EQ(std::count(result.begin(), result.end(), static_cast<int>(i)), cases[i].drawn ? 1 : 0);
    }
}

TEST_F(SceneFixture, NodeWithoutDelegateIsSkipped)
{
    Add(1, Box(10, 10, 20, 20), 1);
    // Has the lowest depth and lies in the view, so it comes up before the others and must not
    // stop them from being drawn.
    RenderNode silent(&scene, Box(10, 10, 20, 20), 0);
    Add(2, Box(10, 10, 20, 20), 2);
    EXPECT_EQ(Render(), (std::vector<int>{1, 2}));
}

TEST_F(SceneFixture, MovingANode)
{
    RenderNode& node = Add(1, Box(10, 10, 20, 20), 0);
    const int proxy = node.GetProxyId();
    const b2AABB stored = scene.GetTree().GetFatAABB(proxy); // 2..28

    // Small moves stay inside the fattened box and leave the tree alone.
    node.SetBounds(Box(15, 15, 25, 25));
    // The box 15..25 still fits into the stored 2..28, so the tree has nothing to do and the move
    // reports false.
    EXPECT_FALSE(scene.MoveNode(&node));
    const b2AABB after = scene.GetTree().GetFatAABB(proxy);
    EXPECT_EQ(after.lowerBound.x, stored.lowerBound.x);
    EXPECT_EQ(after.upperBound.y, stored.upperBound.y);

    // Out of the fattened box: re-inserted, fattened by 8 pixels, no stretch.
    node.SetBounds(Box(300, 300, 310, 320));
    EXPECT_EQ(node.GetProxyId(), proxy);
    const b2AABB moved = scene.GetTree().GetFatAABB(proxy);
    // 300 - 8 = 292 below, and 310 + 8 = 318 and 320 + 8 = 328 above. The long jump adds nothing
    // in the direction of travel.
    EXPECT_EQ(moved.lowerBound.x, 292.0f);
    EXPECT_EQ(moved.lowerBound.y, 292.0f);
    EXPECT_EQ(moved.upperBound.x, 318.0f);
    EXPECT_EQ(moved.upperBound.y, 328.0f);
    EXPECT_TRUE(Render().empty());
    EXPECT_EQ(Render(Box(290, 290, 300, 300)), std::vector<int>{1});

    node.SetBounds(Box(40, 40, 50, 50));
    EXPECT_EQ(Render(), std::vector<int>{1});
}

TEST_F(SceneFixture, DepthChangeTakesEffectAtTheNextRender)
{
    RenderNode& a = Add(1, Box(10, 10, 20, 20), 1);
    Add(2, Box(10, 10, 20, 20), 2);
    EXPECT_EQ(Render(), (std::vector<int>{1, 2}));
    // Nothing else is told about the change, so Render has to pick up the new depth by itself.
    a.SetDepth(3);
    EXPECT_EQ(Render(), (std::vector<int>{2, 1}));
}

TEST_F(SceneFixture, DestroyedNodesAreNoLongerDrawn)
{
    Add(1, Box(10, 10, 20, 20), 1);
    Add(2, Box(10, 10, 20, 20), 2);
    Add(3, Box(10, 10, 20, 20), 3);
    // Destroys node 2 while its delegate lives on. The node has to leave the tree, or the scene
    // would keep a dangling pointer to it.
    nodes.erase(nodes.begin() + 1);
    EXPECT_EQ(Render(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(scene.GetTree().Validate());
}

// Equal depths have no defined order, but it is the tree's and it is the same
// every frame, also with more nodes than a short insertion sort would see.
TEST_F(SceneFixture, EqualDepthsKeepTheTreeOrder)
{
    // A fixed seed repeats the same scene. With 200 nodes on four depths, at least 50 must share
    // one, so ties are certain. Positions up to 90 with boxes 10 wide keep the nodes inside the
    // view.
    std::mt19937 random(7u);
    std::uniform_int_distribution<int> depth(0, 3);
    std::uniform_real_distribution<float> position(0.0f, 90.0f);
    for (int name = 0; name < 200; ++name) {
        const float x = position(random);
        const float y = position(random);
        Add(name, Box(x, y, x + 10, y + 10), depth(random));
    }

    // What the tree reports, in its order, then ordered by depth alone.
    struct TreeOrder {
        bool QueryCallback(int proxyId)
        {
            order.push_back(static_cast<RenderNode*>(tree->GetUserData(proxyId)));
            // Returning true lets the query go on to the next node.
            return true;
        }
        const TorvRenderer::DynamicTree* tree;
        std::vector<RenderNode*> order;
    } treeOrder{&scene.GetTree(), {}};
    scene.GetTree().Query(&treeOrder, View);
    // A stable sort leaves nodes of equal depth in the order the tree reported them, which is the
    // order Render must match.
    std::stable_sort(treeOrder.order.begin(), treeOrder.order.end(),
                     [](const RenderNode* a, const RenderNode* b) { return a->GetDepth() < b->GetDepth(); });
    std::vector<int> expected;
    for (const RenderNode* node : treeOrder.order) {
        // Turns each node back into its name, which equals its index here because names were given
        // out from 0.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].get() == node) {
                expected.push_back(static_cast<int>(i));
            }
        }
    }

    const std::vector<int> first = Render();
    EXPECT_EQ(first.size(), 200u);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(Render(), first);
}

TEST_F(SceneFixture, MoreNodesThanReservedAreAllDrawn)
{
    for (int name = 0; name < 1001; ++name) {
        Add(name, Box(50, 50, 60, 60), 0);
    }
    EXPECT_EQ(Render().size(), 1001u);
}

TEST(RenderNode, WithoutSceneOnlyStores)
{
    std::vector<int> log;
    LoggingDelegate delegate(log, 7);
    RenderNode node(nullptr, Box(0, 0, 1, 1), 4);
    EXPECT_EQ(node.GetScene(), nullptr);
    node.SetBounds(Box(5, 6, 7, 8));
    EXPECT_EQ(node.GetBounds().upperBound.y, 8.0f);
    node.Draw(nullptr); // no delegate yet
    node.SetDelegate(&delegate);
    node.Draw(nullptr);
    EXPECT_EQ(log, std::vector<int>{7});
}

// A level may destroy its layers' scenes before the nodes in them; the nodes
// must then never reach back into the dead scene (checked under ASan).
TEST(RenderNode, OutlivesItsScene)
{
    std::vector<int> log;
    LoggingDelegate delegate(log, 1);
    auto scene = std::make_unique<RenderScene>();
    auto first = std::make_unique<RenderNode>(scene.get(), Box(0, 0, 10, 10), 0);
    auto second = std::make_unique<RenderNode>(scene.get(), Box(20, 0, 30, 10), 1);
    // Has the same box as the second node but dies before the scene, which must then no longer
    // touch it.
    auto removed = std::make_unique<RenderNode>(scene.get(), Box(20, 0, 30, 10), 1);
    first->SetDelegate(&delegate);
    removed.reset();

    scene.reset();
    // A dying scene clears the pointer in its remaining nodes. That is what lets the setters and
    // destructors below skip the tree.
    EXPECT_EQ(first->GetScene(), nullptr);
    EXPECT_EQ(second->GetScene(), nullptr);

    first->SetBounds(Box(500, 500, 510, 510));
    EXPECT_EQ(first->GetBounds().lowerBound.x, 500.0f);
    first->SetDepth(9);
    first->Draw(nullptr);
    EXPECT_EQ(log, std::vector<int>{1});
    first.reset();
    second.reset();
}

} // namespace
