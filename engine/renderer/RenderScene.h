#pragma once

#include "engine/renderer/DynamicTree.h"

#include <box2d/box2d.h>

#include <unordered_set>
#include <vector>

namespace TorvRenderer {

class RenderNode;
class Renderer;

// The drawable nodes of one layer, found by view through a dynamic AABB tree
// and drawn in ascending depth.
class RenderScene {
public:
    RenderScene();
    // Detaches every node still registered; those nodes stay valid.
    ~RenderScene();

    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    // Draws every node whose fattened box meets `view` (touching counts), lower
    // depths first; nodes of equal depth keep the order the tree gave them.
    // Then draws the quads the nodes left queued with the renderer, so that
    // they are drawn under this scene's camera. A null renderer is handed to
    // the nodes as it is.
    void Render(const b2AABB& view, Renderer* renderer);

    // Registers a node under its current box; returns its proxy id.
    int AddNode(RenderNode* node);
    // Unregisters a node; a node that is not registered is ignored.
    void RemoveNode(RenderNode* node);
    // Brings a registered node's proxy to its current box; returns whether the
    // tree changed.
    bool MoveNode(RenderNode* node);

    const DynamicTree& GetTree() const { return m_tree; }

private:
    friend class DynamicTree;
    bool QueryCallback(int proxyId);

    DynamicTree m_tree;
    std::unordered_set<RenderNode*> m_nodes;
    // A node found by the last query, with its depth and its place in the
    // tree's order.
    struct VisibleNode {
        int depth;
        int order;
        RenderNode* node;
    };

    std::vector<VisibleNode> m_visible;
};

} // namespace TorvRenderer
