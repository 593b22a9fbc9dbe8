#pragma once

#include <memory>

struct b2AABB;

namespace TorvRenderer {
class IRenderNodeDelegate;
class RenderNode;
}

namespace App {

class InstanceEntity;
class LevelRuntime;

// The base of everything attached to an instance: display components, the
// physics component and the behaviours. A concrete component derives from
// this, then MemObject (by which the level runtime owns it), then the
// listener and delegate interfaces it needs.
//
// Start-up: constructors only register (change listener, update handlers)
// and queue OnActivate as a deferred call at ActivatePriority, after every
// instance's reset and before the behaviours activate.
class InstanceComponent {
public:
    // The deferred-call priority of a component's activation.
    static constexpr int ActivatePriority = -2000;
    // The level update-list priority of a component's per-frame update.
    static constexpr int UpdatePriority = -2000;

    InstanceComponent(LevelRuntime* levelRuntime, InstanceEntity* instance);
    // Owns nothing.
    virtual ~InstanceComponent();

    InstanceComponent(const InstanceComponent&) = delete;
    InstanceComponent& operator=(const InstanceComponent&) = delete;

    LevelRuntime* GetLevelRuntime() const { return m_levelRuntime; }
    InstanceEntity* GetInstance() const { return m_instance; }

protected:
    // A render node on the instance's layer with `bounds` and the instance's
    // depth, drawn through `delegate`; none when the instance has no layer.
    std::unique_ptr<TorvRenderer::RenderNode> CreateLayerNode(const b2AABB& bounds,
                                                              TorvRenderer::IRenderNodeDelegate* delegate) const;

private:
    LevelRuntime* m_levelRuntime;
    InstanceEntity* m_instance;
};

}  // namespace App
