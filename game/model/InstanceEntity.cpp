/*
 * Builds a placed object from its record and keeps its transform, bounds and listeners in step.
 * Each constructor ends in CreateComponents, which makes the components while the pose still holds
 * its defaults and defers Reset, the step that copies the pose from the record. Later changes go
 * through the setters, which compare with the stored value, store the new one and call
 * NotifyChanged; that refreshes the bounds before telling the listeners. Reset bypasses this path.
 */
#include "game/model/InstanceEntity.h"

#include "engine/audio/ISoundManager.h"
#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/FloatMath.h"
#include "game/components/ActletMatrixComponent.h"
#include "game/components/BehaviourComponent.h"
#include "game/components/CameraComponent.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/components/PhysicsComponent.h"
#include "game/components/SpriteComponent.h"
#include "game/components/TextComponent.h"
#include "game/model/AnimationSet.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/SharedObjectData.h"
#include "game/runtime/LevelRuntime.h"

#include <cmath>

namespace App {

namespace ComponentKind {
const EntityId Sprite(1);
const EntityId Text(3);
const EntityId Camera(4);
const EntityId ParticleEffect(5);
const EntityId ActletMatrix(7);
}  // namespace ComponentKind

namespace {

// Floats closer than this are taken as unchanged, so that bodies at rest do
// not notify every physics step.
constexpr int SameValueUlps = 100;

bool Same(float a, float b)
{
    return TorvUtil::AlmostEqual(a, b, SameValueUlps);
}

// Turns counter-clockwise: with c = 0 and s = 1, a quarter turn, (1, 0) becomes (0, 1).
b2Vec2 Rotate(const b2Rot& rot, float x, float y)
{
    return b2Vec2(rot.c * x - rot.s * y, rot.s * x + rot.c * y);
}

}  // namespace

InstanceEntity::InstanceEntity(LevelRuntime* owner) : m_owner(owner)
{
    CreateComponents();
}

// The object record is consumed in the initializer list, so the reader already stands at the
// layer's id when the body starts. Class and layer are looked up before CreateComponents so that
// components can ask for them while being made.
InstanceEntity::InstanceEntity(LevelRuntime* owner, TorvUtil::BinaryReader& reader)
    : m_owner(owner), m_data(owner->CreateSharedObjectData(reader))
{
    const EntityId layerId(reader);
    m_id = m_data->GetId();
    m_layer = owner->FindLevelLayer(layerId);
    m_class = owner->FindClass(m_data->GetClassId());
    CreateComponents();
}

InstanceEntity::InstanceEntity(LevelRuntime* owner, ClassEntity* classEntity, LevelLayerEntity* layer)
    : m_owner(owner), m_data(classEntity != nullptr ? classEntity->GetData() : nullptr), m_class(classEntity),
      m_layer(layer)
{
    CreateComponents();
}

InstanceEntity::~InstanceEntity() = default;

EntityId InstanceEntity::GetId() const
{
    return m_id;
}

const ParameterSet& InstanceEntity::GetParameters() const
{
    return m_data != nullptr ? m_data->GetParameters() : ParameterSet::GetEmpty();
}

EntityId InstanceEntity::GetClassId() const
{
    return m_data != nullptr ? m_data->GetClassId() : EntityId();
}

bool InstanceEntity::IsDisabled() const
{
    return m_disabled || (m_layer != nullptr && m_layer->IsDisabled());
}

b2Vec2 InstanceEntity::GetScaledSize() const
{
    return b2Vec2(m_size.x * m_scale.x, m_size.y * m_scale.y);
}

Animation* InstanceEntity::FindAnimation(const EntityId& id) const
{
    return m_animationSet != nullptr ? m_animationSet->FindAnimation(id) : nullptr;
}

Animation* InstanceEntity::GetDefaultAnimation() const
{
    return FindAnimation(GetParameters().GetEntityId("defaultAnimation"));
}

// Display component, physics, then behaviours in record order: the order of
// their registrations and of the component list.
void InstanceEntity::CreateComponents()
{
    // Without a record there is nothing to build from, but the reset is still queued and computes
    // the bounds.
    if (m_data != nullptr) {
        // Set before any component is made, so a component can already look up animations through
        // this instance.
        m_animationSet = m_owner->GetAnimationSet(m_data->GetAnimationSetName());
        CreateDisplayComponent();
        CreatePhysicsComponent();
        CreateBehaviours();
    }
    // The call captures this, so the instance must still exist when it runs.
    m_owner->AddDeferredCall([this] { Reset(); }, ResetPriority);
}

// Kinds are tested in the order 1, 3, 5, 7, 4.
void InstanceEntity::CreateDisplayComponent()
{
    // In each branch the typed pointer and the list entry are filled only after the runtime
    // returns, so a component cannot find itself through this instance during its own
    // construction.
    const EntityId kind = m_data->GetComponentType();
    if (kind == ComponentKind::Sprite) {
        m_sprite = m_owner->CreateSpriteComponent(this);
        AddComponent(m_sprite);
    } else if (kind == ComponentKind::Text) {
        m_text = m_owner->CreateTextComponent(this);
        AddComponent(m_text);
    } else if (kind == ComponentKind::ParticleEffect) {
        m_particleEffect = m_owner->CreateParticleEffectComponent(this);
        AddComponent(m_particleEffect);
    } else if (kind == ComponentKind::ActletMatrix) {
        m_actletMatrix = m_owner->CreateActletMatrixComponent(this);
        AddComponent(m_actletMatrix);
    } else if (kind == ComponentKind::Camera) {
        m_camera = m_owner->CreateCameraComponent(this);
        AddComponent(m_camera);
    }
}

bool InstanceEntity::WantsPhysics() const
{
    const std::string physics = GetParameters().GetString("physics", "");
    return !physics.empty() && physics != "None";
}

void InstanceEntity::CreatePhysicsComponent()
{
    if (WantsPhysics()) {
        m_physics = m_owner->CreatePhysicsComponent(this);
        AddComponent(m_physics);
    }
}

void InstanceEntity::CreateBehaviours()
{
    for (SharedBehaviourData* data : m_data->GetBehaviourData()) {
        AddComponent(m_owner->CreateBehaviour(this, data));
    }
}

void InstanceEntity::AddComponent(InstanceComponent* component)
{
    // Dropping null here keeps the list free of null entries, so code that walks it need not test
    // for them.
    if (component != nullptr) {
        m_components.push_back(component);
    }
}

void InstanceEntity::Reset()
{
    // Without a record the current pose and flags stay as they are.
    if (m_data != nullptr) {
        const b2AABB rectangle = m_data->GetRectangle();
        m_disabled = m_data->IsDisabled();
        m_visible = m_data->IsVisible();
        // The record stores a rectangle, the instance a centre and half size. Corners (10, 20) and
        // (50, 40) give position (30, 30) and size (20, 10).
        m_position = b2Vec2((rectangle.lowerBound.x + rectangle.upperBound.x) * 0.5f,
                            (rectangle.lowerBound.y + rectangle.upperBound.y) * 0.5f);
        m_rotation = m_data->GetRotation();
        // m_rot caches the sine and cosine of m_rotation, so whatever writes one must write the
        // other, or the bounds would use an old angle.
        m_rot.Set(m_rotation);
        m_size = b2Vec2((rectangle.upperBound.x - rectangle.lowerBound.x) * 0.5f,
                        (rectangle.upperBound.y - rectangle.lowerBound.y) * 0.5f);
        m_scale = b2Vec2(1.0f, 1.0f);
        m_depth = m_data->GetDepth();
    }
    UpdateBounds();
}

void InstanceEntity::SetDisabled(bool disabled)
{
    if (disabled != m_disabled) {
        m_disabled = disabled;
        NotifyChanged(ChangedDisabled);
    }
}

void InstanceEntity::SetVisible(bool visible)
{
    if (visible != m_visible) {
        m_visible = visible;
        NotifyChanged(ChangedVisible);
    }
}

void InstanceEntity::SetPosition(float x, float y)
{
    // The comparison is with the last stored position, so small moves that are each ignored still
    // register once their sum passes the tolerance.
    if (!Same(x, m_position.x) || !Same(y, m_position.y)) {
        m_position = b2Vec2(x, y);
        NotifyChanged(ChangedPosition);
    }
}

void InstanceEntity::SetPosition(const b2Vec2& position)
{
    SetPosition(position.x, position.y);
}

void InstanceEntity::SetPositionAndRotation(const b2Vec2& position, float radians)
{
    // One value outside the tolerance is enough to store all three, so the pose is never a mix of
    // old and new.
    if (!Same(position.x, m_position.x) || !Same(position.y, m_position.y) || !Same(radians, m_rotation)) {
        m_position = position;
        m_rotation = radians;
        m_rot.Set(radians);
        NotifyChanged(ChangedPosition | ChangedRotation);
    }
}

void InstanceEntity::SetSize(float halfWidth, float halfHeight)
{
    if (!Same(halfWidth, m_size.x) || !Same(halfHeight, m_size.y)) {
        m_size = b2Vec2(halfWidth, halfHeight);
        NotifyChanged(ChangedSize);
    }
}

void InstanceEntity::SetWidth(float halfWidth)
{
    SetSize(halfWidth, m_size.y);
}

void InstanceEntity::SetScale(float x, float y)
{
    if (!Same(x, m_scale.x) || !Same(y, m_scale.y)) {
        m_scale = b2Vec2(x, y);
        NotifyChanged(ChangedScale);
    }
}

void InstanceEntity::SetScaleX(float x)
{
    SetScale(x, m_scale.y);
}

void InstanceEntity::SetDepth(int depth)
{
    if (depth != m_depth) {
        m_depth = depth;
        NotifyChanged(ChangedDepth);
    }
}

void InstanceEntity::AddChangeListener(InstanceEntityChangeListener* listener)
{
    m_listeners.push_back(listener);
}

void InstanceEntity::PlaySound(const std::string& name, float volume)
{
    const TorvEngine::Application* application = m_owner->GetApplication();
    // Both the application and its sound manager may be null; the sound is then skipped silently.
    TorvAudio::ISoundManager* sounds = application != nullptr ? application->GetSoundManager() : nullptr;
    if (sounds != nullptr) {
        sounds->Play(name, m_position, 1.0f, volume);
    }
}

void InstanceEntity::NotifyChanged(int mask)
{
    // Done before the loop so that a listener calling GetBounds sees the box for the new state. A
    // mask of only ChangedDisabled or ChangedVisible leaves the box alone.
    if ((mask & ChangedBounds) != 0) {
        UpdateBounds();
    }
    // By index: a listener may register another one while it is told.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        // A listener that calls a setter here starts a nested round, so listeners further down the
        // list hear of the inner change before the outer one. One added during the loop is also
        // told of the current change.
        m_listeners[i]->OnInstanceEntityChanged(mask);
    }
}

void InstanceEntity::UpdateBounds()
{
    const b2Vec2 centre = TorvUtil::Round(m_position);
    const b2Vec2 extent = GetScaledSize();
    // Two neighbouring corners are enough, because the opposite ones are their negatives and have
    // the same absolute values. For extent (20, 10) at a quarter turn, p is (-10, 20) and q is
    // (-10, -20), so half is (10, 20). The absolute values also keep lowerBound at or below
    // upperBound when a scale is negative.
    const b2Vec2 p = Rotate(m_rot, extent.x, extent.y);
    const b2Vec2 q = Rotate(m_rot, -extent.x, extent.y);
    const b2Vec2 half(TorvUtil::Max(std::fabs(p.x), std::fabs(q.x)), TorvUtil::Max(std::fabs(p.y), std::fabs(q.y)));
    m_bounds.lowerBound = centre - half;
    m_bounds.upperBound = centre + half;
}

}  // namespace App
