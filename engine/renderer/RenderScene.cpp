#include "engine/renderer/RenderScene.h"

#include "engine/renderer/RenderNode.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>

namespace TorvRenderer {

namespace {

constexpr float Margin = 8.0f;
constexpr float DisplacementMultiplier = 2.0f;
constexpr std::size_t VisibleReserve = 1000;

} // namespace

RenderScene::RenderScene()
    : m_tree(Margin, DisplacementMultiplier)
{
    m_visible.reserve(VisibleReserve);
}

RenderScene::~RenderScene()
{
    for (RenderNode* node : m_nodes) {
        node->m_scene = nullptr;
    }
}

void RenderScene::Render(const b2AABB& view, Renderer* renderer)
{
    m_visible.clear();
    m_tree.Query(this, view);
    // Equal depths have no meaning of their own; keeping them in the tree's
    // order makes the sort stable, so the order is the same from one frame to
    // the next. std::stable_sort would allocate its buffer every frame.
    std::sort(m_visible.begin(), m_visible.end(), [](const VisibleNode& a, const VisibleNode& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    for (const VisibleNode& visible : m_visible) {
        visible.node->Draw(renderer);
    }
    if (renderer != nullptr) {
        renderer->FlushQuads();
    }
}

bool RenderScene::QueryCallback(int proxyId)
{
    auto* node = static_cast<RenderNode*>(m_tree.GetUserData(proxyId));
    m_visible.push_back({node->GetDepth(), static_cast<int>(m_visible.size()), node});
    return true;
}

int RenderScene::AddNode(RenderNode* node)
{
    m_nodes.insert(node);
    return m_tree.CreateProxy(node->GetBounds(), node);
}

void RenderScene::RemoveNode(RenderNode* node)
{
    if (m_nodes.erase(node) == 0) {
        return;
    }
    m_tree.DestroyProxy(node->GetProxyId());
}

bool RenderScene::MoveNode(RenderNode* node)
{
    if (m_nodes.count(node) == 0) {
        return false;
    }
    return m_tree.MoveProxy(node->GetProxyId(), node->GetBounds(), b2Vec2(0.0f, 0.0f));
}

} // namespace TorvRenderer
