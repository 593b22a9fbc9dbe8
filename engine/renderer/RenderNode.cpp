/*
 * Ties a node's registration in its scene to its own lifetime, forwards box changes to the scene's
 * tree and passes drawing to the delegate.
 */
#include "engine/renderer/RenderNode.h"

#include "engine/renderer/IRenderNodeDelegate.h"
#include "engine/renderer/RenderScene.h"

namespace TorvRenderer {

RenderNode::RenderNode(RenderScene* scene, const b2AABB& box, int depth)
    : m_scene(scene)
    , m_box(box)
    , m_depth(depth)
{
    if (m_scene != nullptr) {
        // AddNode reads the box back through GetBounds, so m_box must be set first.
        m_proxyId = m_scene->AddNode(this);
    }
}

RenderNode::~RenderNode()
{
    if (m_scene != nullptr) {
        m_scene->RemoveNode(this);
    }
}

void RenderNode::SetBounds(const b2AABB& box)
{
    m_box = box;
    if (m_scene != nullptr) {
        m_scene->MoveNode(this);
    }
}

void RenderNode::Draw(Renderer* renderer)
{
    if (m_delegate != nullptr) {
        m_delegate->Render(renderer);
    }
}

} // namespace TorvRenderer
