#pragma once

#include <box2d/b2_growable_stack.h>
#include <box2d/box2d.h>

#include <vector>

namespace TorvRenderer {

// A dynamic AABB tree after Box2D's (2.2/2.3 line) b2DynamicTree, with the
// fattening margin and the displacement multiplier chosen per tree. Leaves are
// proxies holding a box fattened by the margin, so that a proxy moving by small
// amounts leaves the tree untouched. Nodes are pooled and referred to by index.
class DynamicTree {
public:
    static constexpr int NullNode = -1;

    DynamicTree(float margin, float multiplier);

    DynamicTree(const DynamicTree&) = delete;
    DynamicTree& operator=(const DynamicTree&) = delete;

    // Creates a proxy for `box` fattened by the margin on every side.
    int CreateProxy(const b2AABB& box, void* userData);

    // Removes a proxy; the id may be handed out again. Throws
    // TorvUtil::ArgumentException when the id is no proxy.
    void DestroyProxy(int proxyId);

    // Returns false when the proxy's fattened box still contains `box`. Otherwise
    // re-inserts the proxy with `box` fattened by the margin and stretched by the
    // multiplier times `displacement` and returns true. Throws
    // TorvUtil::ArgumentException when the id is no proxy.
    bool MoveProxy(int proxyId, const b2AABB& box, const b2Vec2& displacement);

    // The user data of a proxy; null for an id that is no proxy.
    void* GetUserData(int proxyId) const;

    // The fattened box stored for a proxy (the id must be a proxy).
    const b2AABB& GetFatAABB(int proxyId) const;

    // Calls callback->QueryCallback(proxyId) for every proxy whose fattened box
    // overlaps `box` (touching counts); the query stops when it returns false.
    template <typename T>
    void Query(T* callback, const b2AABB& box) const;

    // Checks the links, heights and boxes of every node and the free list.
    bool Validate() const;

    // The height of the root; 0 for an empty tree or a single proxy.
    int GetHeight() const;

private:
    struct TreeNode {
        bool IsLeaf() const { return child1 == NullNode; }

        b2AABB box{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
        void* userData = nullptr;
        int parent = NullNode; // the next free node while on the free list
        int child1 = NullNode;
        int child2 = NullNode;
        int height = -1; // leaf 0, free node -1
    };

    int AllocateNode();
    void FreeNode(int nodeId);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int iA);
    void RefitAncestors(int nodeId);
    bool IsProxy(int proxyId) const;
    void RequireProxy(int proxyId) const;
    b2AABB Fatten(const b2AABB& box) const;

    bool ValidateStructure(int nodeId, int parent) const;

    int m_root = NullNode;
    std::vector<TreeNode> m_nodes;
    int m_nodeCount = 0;
    int m_freeList = NullNode;
    int m_insertionCount = 0;
    float m_margin;
    float m_multiplier;
};

template <typename T>
void DynamicTree::Query(T* callback, const b2AABB& box) const
{
    b2GrowableStack<int, 256> stack;
    stack.Push(m_root);
    while (stack.GetCount() > 0) {
        const int nodeId = stack.Pop();
        if (nodeId == NullNode) {
            continue;
        }
        const TreeNode& node = m_nodes[static_cast<std::size_t>(nodeId)];
        if (b2TestOverlap(node.box, box)) {
            if (node.IsLeaf()) {
                if (!callback->QueryCallback(nodeId)) {
                    return;
                }
            } else {
                stack.Push(node.child1);
                stack.Push(node.child2);
            }
        }
    }
}

} // namespace TorvRenderer
