/*
 * Holds the level and instance pointers that components share, and builds render nodes for those
 * that draw.
 */
#include "game/components/InstanceComponent.h"

#include "engine/renderer/RenderNode.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"

namespace App {

InstanceComponent::InstanceComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : m_levelRuntime(levelRuntime), m_instance(instance)
{
}

InstanceComponent::~InstanceComponent() = default;

std::unique_ptr<TorvRenderer::RenderNode> InstanceComponent::CreateLayerNode(
    const b2AABB& bounds, TorvRenderer::IRenderNodeDelegate* delegate) const
{
    LevelLayerEntity* layer = m_instance->GetLayer();
    if (layer == nullptr) {
        return nullptr;
    }
    // Scene and depth are taken as they are at this call, so the instance needs its layer and
    // depth set beforehand. The caller owns the node.
    auto node = std::make_unique<TorvRenderer::RenderNode>(layer->GetRenderScene(), bounds, m_instance->GetDepth());
    node->SetDelegate(delegate);
    return node;
}

}  // namespace App
