/*
 * Keeps boxes in a binary tree where each inner node's box encloses its two children, so a query
 * can skip whole branches. CreateProxy takes a node from the pool and InsertLeaf pairs it with a
 * sibling under a new inner node; RemoveLeaf undoes that pairing. Both then walk up through
 * RefitAncestors, which rotates and refits the nodes above. Links are indices because the pool is
 * a vector that may move when it grows: a reference to a node must not be used after AllocateNode.
 */
#include "engine/renderer/DynamicTree.h"

#include "engine/core/Exceptions.h"

#include <algorithm>

namespace TorvRenderer {

namespace {

constexpr int InitialCapacity = 16;

b2AABB Combined(const b2AABB& a, const b2AABB& b)
{
    // The zero corners are placeholders: Combine overwrites both with the minimum and maximum of a
    // and b, so the origin is not drawn into the result.
    b2AABB result{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
    result.Combine(a, b);
    return result;
}

} // namespace

DynamicTree::DynamicTree(float margin, float multiplier)
    : m_margin(margin)
    , m_multiplier(multiplier)
{
    m_nodes.resize(InitialCapacity);
    for (int i = 0; i < InitialCapacity; ++i) {
        // Free nodes are chained through parent: 0 leads to 1, and so on to 15, which ends the
        // list with NullNode.
        m_nodes[static_cast<std::size_t>(i)].parent = i + 1 < InitialCapacity ? i + 1 : NullNode;
    }
    m_freeList = 0;
}

int DynamicTree::AllocateNode()
{
    if (m_freeList == NullNode) {
        // The pool is full: double it and chain the new nodes into the free list.
        const int oldCapacity = static_cast<int>(m_nodes.size());
        // Growing from 16 to 32 chains nodes 16 to 31 and makes 16 the next one handed out.
        // Existing ids stay valid, since the old nodes keep their indices.
        const int newCapacity = 2 * oldCapacity;
        m_nodes.resize(static_cast<std::size_t>(newCapacity));
        for (int i = oldCapacity; i < newCapacity; ++i) {
            TreeNode& node = m_nodes[static_cast<std::size_t>(i)];
            node.parent = i + 1 < newCapacity ? i + 1 : NullNode;
            node.height = -1;
        }
        m_freeList = oldCapacity;
    }
    const int nodeId = m_freeList;
    TreeNode& node = m_nodes[static_cast<std::size_t>(nodeId)];
    // The next free index must be read before parent is cleared, or the rest of the free list
    // would be lost.
    m_freeList = node.parent;
    node.parent = NullNode;
    node.child1 = NullNode;
    node.child2 = NullNode;
    node.height = 0;
    node.userData = nullptr;
    ++m_nodeCount;
    return nodeId;
}

void DynamicTree::FreeNode(int nodeId)
{
    TreeNode& node = m_nodes[static_cast<std::size_t>(nodeId)];
    node.parent = m_freeList;
    node.child1 = NullNode;
    node.child2 = NullNode;
    // A freed node has no children and so passes IsLeaf; the height of -1 is what lets IsProxy
    // tell it from a live leaf.
    node.height = -1;
    node.userData = nullptr;
    m_freeList = nodeId;
    --m_nodeCount;
}

b2AABB DynamicTree::Fatten(const b2AABB& box) const
{
    const b2Vec2 r(m_margin, m_margin);
    return b2AABB{box.lowerBound - r, box.upperBound + r};
}

int DynamicTree::CreateProxy(const b2AABB& box, void* userData)
{
    const int proxyId = AllocateNode();
    TreeNode& node = m_nodes[static_cast<std::size_t>(proxyId)];
    node.box = Fatten(box);
    node.userData = userData;
    node.height = 0;
    // The node must be filled in first, because InsertLeaf reads its box and may grow the pool,
    // which leaves the reference dangling. With 8 proxies 15 nodes are in use; the ninth leaf
    // takes the last of 16, and its new parent then doubles the pool.
    InsertLeaf(proxyId);
    return proxyId;
}

bool DynamicTree::IsProxy(int proxyId) const
{
    if (proxyId < 0 || proxyId >= static_cast<int>(m_nodes.size())) {
        return false;
    }
    const TreeNode& node = m_nodes[static_cast<std::size_t>(proxyId)];
    // Inner nodes share the index range with proxies but have a height of at least 1, so their ids
    // are rejected too.
    return node.height == 0 && node.IsLeaf();
}

void DynamicTree::RequireProxy(int proxyId) const
{
    if (!IsProxy(proxyId)) {
        throw TorvUtil::ArgumentException("proxyId");
    }
}

void DynamicTree::DestroyProxy(int proxyId)
{
    RequireProxy(proxyId);
    // Unlinking comes before freeing, because RemoveLeaf needs the parent link that FreeNode
    // overwrites with the free list.
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

bool DynamicTree::MoveProxy(int proxyId, const b2AABB& box, const b2Vec2& displacement)
{
    RequireProxy(proxyId);
    TreeNode& node = m_nodes[static_cast<std::size_t>(proxyId)];
    // This tests only that the box still fits. A proxy that shrinks keeps its larger stored box
    // until it leaves it.
    if (node.box.Contains(box)) {
        return false;
    }

    // The leaf is taken out before its box changes, so that the ancestors are refitted without it.
    // Its node is not freed, which keeps the proxy id the same.
    RemoveLeaf(proxyId);

    // Stretch the box in the direction of motion, so that a proxy that keeps
    // moving that way stays inside it for a while.
    b2AABB fat = Fatten(box);
    // Only the side facing the motion grows. With a multiplier of 2 and a displacement of (3, -1),
    // d is (6, -2): the upper x rises by 6 and the lower y drops by 2.
    const b2Vec2 d = m_multiplier * displacement;
    if (d.x < 0.0f) {
        fat.lowerBound.x += d.x;
    } else {
        fat.upperBound.x += d.x;
    }
    if (d.y < 0.0f) {
        fat.lowerBound.y += d.y;
    } else {
        fat.upperBound.y += d.y;
    }
    m_nodes[static_cast<std::size_t>(proxyId)].box = fat;

    InsertLeaf(proxyId);
    return true;
}

void* DynamicTree::GetUserData(int proxyId) const
{
    return IsProxy(proxyId) ? m_nodes[static_cast<std::size_t>(proxyId)].userData : nullptr;
}

const b2AABB& DynamicTree::GetFatAABB(int proxyId) const
{
    RequireProxy(proxyId);
    // The reference points into the node pool, so a later CreateProxy may invalidate it.
    return m_nodes[static_cast<std::size_t>(proxyId)].box;
}

void DynamicTree::InsertLeaf(int leaf)
{
    ++m_insertionCount;

    if (m_root == NullNode) {
        m_root = leaf;
        m_nodes[static_cast<std::size_t>(leaf)].parent = NullNode;
        return;
    }

    // Find the best sibling: descend while pushing the leaf further down is
    // cheaper (by perimeter) than pairing it with the current node.
    const b2AABB leafBox = m_nodes[static_cast<std::size_t>(leaf)].box;
    int index = m_root;
    while (!m_nodes[static_cast<std::size_t>(index)].IsLeaf()) {
        const TreeNode& node = m_nodes[static_cast<std::size_t>(index)];
        const int child1 = node.child1;
        const int child2 = node.child2;

        // Despite the names, these areas are perimeters. If the root spans 10 by 1 and the new
        // leaf matches its 1 by 1 left child, area and combinedArea are both 22. Stopping here
        // costs 44, while the left child costs 4 + 0, so the search descends to it.
        const float area = node.box.GetPerimeter();
        const float combinedArea = Combined(node.box, leafBox).GetPerimeter();

        // Cost of creating a new parent for this node and the new leaf.
        const float cost = 2.0f * combinedArea;
        // Minimum cost of pushing the leaf further down the tree.
        const float inheritanceCost = 2.0f * (combinedArea - area);

        auto descendCost = [&](int child) {
            const TreeNode& c = m_nodes[static_cast<std::size_t>(child)];
            const float newArea = Combined(leafBox, c.box).GetPerimeter();
            // A leaf child would need a new parent, so its whole combined perimeter counts. An
            // inner child already exists, so only its growth counts.
            if (c.IsLeaf()) {
                return newArea + inheritanceCost;
            }
            return (newArea - c.box.GetPerimeter()) + inheritanceCost;
        };
        const float cost1 = descendCost(child1);
        const float cost2 = descendCost(child2);

        if (cost < cost1 && cost < cost2) {
            break;
        }
        // Equal costs go to child2.
        index = cost1 < cost2 ? child1 : child2;
    }

    const int sibling = index;
    const int oldParent = m_nodes[static_cast<std::size_t>(sibling)].parent;
    // This may reallocate the pool, so the node references are taken after it.
    const int newParent = AllocateNode();
    {
        TreeNode& parent = m_nodes[static_cast<std::size_t>(newParent)];
        const TreeNode& siblingNode = m_nodes[static_cast<std::size_t>(sibling)];
        parent.parent = oldParent;
        parent.userData = nullptr;
        parent.box = Combined(leafBox, siblingNode.box);
        // The new leaf has height 0, so the sibling is at least as tall and alone decides the
        // height.
        parent.height = siblingNode.height + 1;
        parent.child1 = sibling;
        parent.child2 = leaf;
    }
    if (oldParent != NullNode) {
        TreeNode& grand = m_nodes[static_cast<std::size_t>(oldParent)];
        // The old parent must now point to the new node in the same slot the sibling held; without
        // an old parent, the sibling was the root.
        if (grand.child1 == sibling) {
            grand.child1 = newParent;
        } else {
            grand.child2 = newParent;
        }
    } else {
        m_root = newParent;
    }
    m_nodes[static_cast<std::size_t>(sibling)].parent = newParent;
    m_nodes[static_cast<std::size_t>(leaf)].parent = newParent;

    // The ancestors' boxes do not cover the new leaf until this walk has reached the root.
    RefitAncestors(newParent);
}

void DynamicTree::RemoveLeaf(int leaf)
{
    if (leaf == m_root) {
        m_root = NullNode;
        return;
    }

    const int parent = m_nodes[static_cast<std::size_t>(leaf)].parent;
    const TreeNode& parentNode = m_nodes[static_cast<std::size_t>(parent)];
    // Both links are copied out before FreeNode resets the parent's fields.
    const int grandParent = parentNode.parent;
    const int sibling = parentNode.child1 == leaf ? parentNode.child2 : parentNode.child1;

    if (grandParent != NullNode) {
        // Destroy the parent and connect the sibling to the grandparent.
        TreeNode& grand = m_nodes[static_cast<std::size_t>(grandParent)];
        if (grand.child1 == parent) {
            grand.child1 = sibling;
        } else {
            grand.child2 = sibling;
        }
        m_nodes[static_cast<std::size_t>(sibling)].parent = grandParent;
        FreeNode(parent);
        RefitAncestors(grandParent);
    } else {
        // The sibling becomes the root with its own box and height unchanged, so there is nothing
        // above to refit.
        m_root = sibling;
        m_nodes[static_cast<std::size_t>(sibling)].parent = NullNode;
        FreeNode(parent);
    }
}

// Walks from nodeId to the root, rebalancing and refitting heights and boxes.
void DynamicTree::RefitAncestors(int nodeId)
{
    int index = nodeId;
    while (index != NullNode) {
        // Balance may put another node in this place, so the walk goes on from the index it
        // returns. Continuing from the old one would visit the lowered node and then the raised
        // one again.
        index = Balance(index);
        TreeNode& node = m_nodes[static_cast<std::size_t>(index)];
        const TreeNode& child1 = m_nodes[static_cast<std::size_t>(node.child1)];
        const TreeNode& child2 = m_nodes[static_cast<std::size_t>(node.child2)];
        node.height = 1 + std::max(child1.height, child2.height);
        node.box = Combined(child1.box, child2.box);
        index = node.parent;
    }
}

// Rotates the taller grandchild up when node A is out of balance by more than
// one level. Returns the index of the node now in A's place.
int DynamicTree::Balance(int iA)
{
    TreeNode* A = &m_nodes[static_cast<std::size_t>(iA)];
    if (A->IsLeaf() || A->height < 2) {
        return iA;
    }

    const int iB = A->child1;
    const int iC = A->child2;
    TreeNode* B = &m_nodes[static_cast<std::size_t>(iB)];
    TreeNode* C = &m_nodes[static_cast<std::size_t>(iC)];

    const int balance = C->height - B->height;

    auto replaceInParent = [&](int oldChild, int newChild, int parent) {
        if (parent != NullNode) {
            TreeNode& p = m_nodes[static_cast<std::size_t>(parent)];
            if (p.child1 == oldChild) {
                p.child1 = newChild;
            } else {
                p.child2 = newChild;
            }
        } else {
            m_root = newChild;
        }
    };

    // Rotate C up.
    if (balance > 1) {
        // C is at least two levels taller than B, so it cannot be a leaf and both F and G exist.
        const int iF = C->child1;
        const int iG = C->child2;
        TreeNode* F = &m_nodes[static_cast<std::size_t>(iF)];
        TreeNode* G = &m_nodes[static_cast<std::size_t>(iG)];

        C->child1 = iA;
        C->parent = A->parent;
        A->parent = iC;
        // C has already taken over A's parent link here; A's own link now points to C and would
        // give the wrong node.
        replaceInParent(iA, iC, C->parent);

        // The taller child stays under C and the shorter one moves to A. With heights B 0, F 1 and
        // G 0, A gets B and G and becomes 1, and C becomes 2 where A stood at 3.
        if (F->height > G->height) {
            C->child2 = iF;
            A->child2 = iG;
            G->parent = iA;
            // A is now below C, so its box and height must be worked out first; C's are built from
            // them.
            A->box = Combined(B->box, G->box);
            C->box = Combined(A->box, F->box);
            A->height = 1 + std::max(B->height, G->height);
            C->height = 1 + std::max(A->height, F->height);
        } else {
            C->child2 = iG;
            A->child2 = iF;
            F->parent = iA;
            A->box = Combined(B->box, F->box);
            C->box = Combined(A->box, G->box);
            A->height = 1 + std::max(B->height, F->height);
            C->height = 1 + std::max(A->height, G->height);
        }
        return iC;
    }

    // Rotate B up.
    if (balance < -1) {
        // The mirror image of the case above: B rises, A becomes its first child, and the shorter
        // of D and E fills the child1 slot that B left in A.
        const int iD = B->child1;
        const int iE = B->child2;
        TreeNode* D = &m_nodes[static_cast<std::size_t>(iD)];
        TreeNode* E = &m_nodes[static_cast<std::size_t>(iE)];

        B->child1 = iA;
        B->parent = A->parent;
        A->parent = iB;
        replaceInParent(iA, iB, B->parent);

        if (D->height > E->height) {
            B->child2 = iD;
            A->child1 = iE;
            E->parent = iA;
            A->box = Combined(C->box, E->box);
            B->box = Combined(A->box, D->box);
            A->height = 1 + std::max(C->height, E->height);
            B->height = 1 + std::max(A->height, D->height);
        } else {
            B->child2 = iE;
            A->child1 = iD;
            D->parent = iA;
            A->box = Combined(C->box, D->box);
            B->box = Combined(A->box, E->box);
            A->height = 1 + std::max(C->height, D->height);
            B->height = 1 + std::max(A->height, E->height);
        }
        return iB;
    }

    return iA;
}

int DynamicTree::GetHeight() const
{
    return m_root == NullNode ? 0 : m_nodes[static_cast<std::size_t>(m_root)].height;
}

bool DynamicTree::ValidateStructure(int nodeId, int parent) const
{
    if (nodeId == NullNode) {
        return true;
    }
    if (nodeId < 0 || nodeId >= static_cast<int>(m_nodes.size())) {
        return false;
    }
    const TreeNode& node = m_nodes[static_cast<std::size_t>(nodeId)];
    if (node.parent != parent) {
        return false;
    }
    if (node.IsLeaf()) {
        return node.child2 == NullNode && node.height == 0;
    }
    if (node.child2 == NullNode) {
        return false;
    }
    const TreeNode& child1 = m_nodes[static_cast<std::size_t>(node.child1)];
    const TreeNode& child2 = m_nodes[static_cast<std::size_t>(node.child2)];
    const b2AABB expected = Combined(child1.box, child2.box);
    // Exact comparison of floats works here because Combined only picks minimums and maximums, so
    // the same child boxes give the same bits.
    if (node.height != 1 + std::max(child1.height, child2.height) ||
        node.box.lowerBound.x != expected.lowerBound.x || node.box.lowerBound.y != expected.lowerBound.y ||
        node.box.upperBound.x != expected.upperBound.x || node.box.upperBound.y != expected.upperBound.y) {
        return false;
    }
    return ValidateStructure(node.child1, nodeId) && ValidateStructure(node.child2, nodeId);
}

bool DynamicTree::Validate() const
{
    if (!ValidateStructure(m_root, NullNode)) {
        return false;
    }
    int freeCount = 0;
    for (int index = m_freeList; index != NullNode; index = m_nodes[static_cast<std::size_t>(index)].parent) {
        // The count limit ends the walk if the free list loops back on itself.
        if (index < 0 || index >= static_cast<int>(m_nodes.size()) || ++freeCount > static_cast<int>(m_nodes.size())) {
            return false;
        }
    }
    // Each pool node is either in use or free, so the two counts must add up to the pool size; a
    // lost node makes the sum fall short.
    return m_nodeCount + freeCount == static_cast<int>(m_nodes.size());
}

} // namespace TorvRenderer
