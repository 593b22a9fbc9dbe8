#include "game/components/SpriteComponent.h"

#include "engine/core/FloatMath.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/Renderer.h"
#include "game/components/CameraComponent.h"
#include "game/model/AnimationInstance.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/LevelRuntime.h"

#include <cmath>

namespace App {

namespace {

static_assert(sizeof(b2Vec2) == 8, "the corners are handed to OpenGL as packed x, y pairs");

// Changes that move the quad, and those that also move the render node.
constexpr int QuadChanges = InstanceEntity::ChangedPosition | InstanceEntity::ChangedRotation |
                            InstanceEntity::ChangedSize | InstanceEntity::ChangedScale;
constexpr int NodeChanges = QuadChanges | InstanceEntity::ChangedDepth;

// One coordinate of the centre on whole screen pixels. A coordinate that lies
// on a half unit stays on a half unit (fmod keeps the sign, so only positive
// halves count).
float SnapCoordinate(float position, float scale, float inverseScale)
{
    const bool half = TorvUtil::AlmostEqual(std::fmod(position, 1.0f), 0.5f, 100);
    const float screen = scale * position;
    if (half) {
        // At scale 1, 10.5 floors to 10 and returns as 10.5; rounding would put it on a whole
        // unit.
        return std::floor(screen) * inverseScale + 0.5f;
    }
    return TorvUtil::Round(screen) * inverseScale;
}

}  // namespace

SpriteComponent::SpriteComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : InstanceComponent(levelRuntime, instance), InstanceEntityChangeListener(instance)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, ActivatePriority);
    levelRuntime->AddUpdateHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority,
                                   false);
}

SpriteComponent::~SpriteComponent() = default;

void SpriteComponent::SetAnimation(AnimationInstance* animation)
{
    // Before activation the call has no effect; OnActivate sets the default animation in any case.
    // Null is accepted later and leaves a plain quad.
    if (m_active) {
        m_animation = animation;
    }
}

void SpriteComponent::OnActivate()
{
    InstanceEntity* instance = GetInstance();
    LevelRuntime* level = GetLevelRuntime();
    m_animation = level->CreateAnimationInstance(instance->GetDefaultAnimation());
    // Taken once: a later change of the camera's scale does not reach the sprite.
    if (const CameraComponent* camera = level->GetCamera()) {
        // The scale must not be zero, because its inverse is taken next. Without a camera both
        // factors keep their earlier values.
        m_snapScale = camera->GetScale();
        m_inverseSnapScale = 1.0f / m_snapScale;
    }
    m_node.reset();
    m_node = CreateLayerNode(instance->GetBounds(), this);
    m_active = true;
}

void SpriteComponent::Update(const TorvUtil::TimeStep& step)
{
    if (m_animation && !GetInstance()->IsDisabled()) {
        m_animation->Update(step);
    }
}

void SpriteComponent::OnInstanceEntityChanged(int mask)
{
    // Several changes between two draws cost one rebuild. A depth change alone leaves the corners
    // valid, since depth is not part of them.
    if (mask & QuadChanges) {
        m_quadDirty = true;
    }
    if (mask & NodeChanges) {
        UpdateRenderNode();
    }
}

void SpriteComponent::UpdateRenderNode()
{
    if (m_node) {
        m_node->SetBounds(GetInstance()->GetBounds());
        m_node->SetDepth(GetInstance()->GetDepth());
    }
}

b2Vec2 SpriteComponent::SnappedCentre() const
{
    const b2Vec2 position = GetInstance()->GetPosition();
    return b2Vec2(SnapCoordinate(position.x, m_snapScale, m_inverseSnapScale),
                  SnapCoordinate(position.y, m_snapScale, m_inverseSnapScale));
}

std::array<b2Vec2, 4> SpriteComponent::ComputeCorners() const
{
    const InstanceEntity* instance = GetInstance();
    const b2Vec2 centre = SnappedCentre();
    const b2Vec2 half = instance->GetSize();
    const b2Vec2 scale = instance->GetScale();
    const b2Rot rot = instance->GetRot();
    const float a = scale.x * half.x;
    const float b = scale.y * half.y;
    const b2Vec2 across(rot.c * a, rot.s * a);
    const b2Vec2 up(-rot.s * b, rot.c * b);
    // The size counts as half extents. With centre (10, 20), size (4, 2), scale 1 and no rotation,
    // the corners are (6, 18), (14, 18), (6, 22), (14, 22): a zigzag, not a walk round the
    // outline.
    return {centre - across - up, centre + across - up, centre - across + up, centre + across + up};
}

void SpriteComponent::RebuildQuad()
{
    m_corners = ComputeCorners();
    m_quadDirty = false;
}

void SpriteComponent::Render(TorvRenderer::Renderer* renderer)
{
    const InstanceEntity* instance = GetInstance();
    if (!instance->IsVisible()) {
        return;
    }
    if (m_quadDirty) {
        RebuildQuad();
    }
    const float alpha = instance->GetLayer()->GetAlpha();
    TorvRenderer::QuadLook look;
    // An animated sprite always blends: its frames carry their own alpha.
    look.blend = m_animation || alpha < 1.0f;
    look.colour = {1.0f, 1.0f, 1.0f, alpha};
    const float* texCoords = nullptr;
    if (m_animation) {
        const Animation::FrameView frame = m_animation->GetFrame();
        look.textured = true;
        look.texture = frame.first;
        texCoords = frame.second;
    }
    // Drawn with the sprites after it that look the same, in one call.
    renderer->QueueQuad(look, &m_corners[0].x, texCoords);
}

}  // namespace App
