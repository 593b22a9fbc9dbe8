#pragma once

#include "engine/renderer/IRenderNodeDelegate.h"
#include "game/components/InstanceComponent.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/model/MemObject.h"

#include <box2d/b2_math.h>

#include <array>
#include <memory>

namespace TorvRenderer {
class RenderNode;
}

namespace TorvUtil {
class TimeStep;
}

namespace App {

class AnimationInstance;

// Draws an instance as one quad that follows its position, rotation, half
// size and scale and shows the current frame of an animation; the quad's
// centre is snapped to whole screen pixels of the level camera. Activated
// after the instance's reset: only then does it take its default animation,
// the camera's scale and a render node on the instance's layer. An instance
// without a layer gets no node and is never drawn.
class SpriteComponent : public InstanceComponent,
                        public MemObject,
                        private InstanceEntityChangeListener,
                        private TorvRenderer::IRenderNodeDelegate {
public:
    // Registers with the instance, queues the activation and adds the
    // per-frame update.
    SpriteComponent(LevelRuntime* levelRuntime, InstanceEntity* instance);
    // Deletes the node (which leaves its scene); not the animation.
    ~SpriteComponent() override;

    // Plays this animation from the next update and draw; null leaves an
    // untextured quad. The animation keeps its own clock, so switching back
    // resumes where it stopped. Ignored before activation, which starts the
    // default animation.
    void SetAnimation(AnimationInstance* animation);
    AnimationInstance* GetAnimation() const { return m_animation; }

    bool IsActive() const { return m_active; }
    // Screen pixels per world unit that the centre is snapped to: the camera's
    // scale when the sprite activated, else 1.
    float GetSnapScale() const { return m_snapScale; }
    TorvRenderer::RenderNode* GetRenderNode() const { return m_node.get(); }

    // The quad's corners left-bottom, right-bottom, left-top, right-top (in the
    // instance's unrotated frame), for the instance as it stands now.
    std::array<b2Vec2, 4> ComputeCorners() const;

private:
    void OnActivate();
    void Update(const TorvUtil::TimeStep& step);
    void OnInstanceEntityChanged(int mask) override;
    void Render(TorvRenderer::Renderer* renderer) override;
    void RebuildQuad();
    void UpdateRenderNode();
    b2Vec2 SnappedCentre() const;

    std::unique_ptr<TorvRenderer::RenderNode> m_node;
    AnimationInstance* m_animation = nullptr;
    float m_snapScale = 1.0f;
    float m_inverseSnapScale = 1.0f;
    bool m_active = false;
    bool m_quadDirty = true;
    // Handed to OpenGL as the vertex array: x, y pairs 8 bytes apart.
    std::array<b2Vec2, 4> m_corners{};
};

}  // namespace App
