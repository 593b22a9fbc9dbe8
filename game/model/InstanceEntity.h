#pragma once

#include "game/model/Entity.h"
#include "game/model/EntityId.h"
#include "game/model/MemObject.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <string>
#include <vector>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class ActletMatrixComponent;
class Animation;
class AnimationSet;
class CameraComponent;
class ClassEntity;
class InstanceComponent;
class InstanceEntityChangeListener;
class LevelLayerEntity;
class LevelRuntime;
class ParticleEffectComponent;
class PhysicsComponent;
class SharedObjectData;
class SpriteComponent;
class TextComponent;

// The display component an object's record asks for, compared as ids. Any
// other kind, the null id included, gets no display component.
namespace ComponentKind {
extern const EntityId Sprite;
extern const EntityId Text;
extern const EntityId Camera;
extern const EntityId ParticleEffect;
extern const EntityId ActletMatrix;
}  // namespace ComponentKind

// One placed object of a level: a transform (position, rotation, half size,
// scale), a depth, visibility and a disabled state, with the components that
// show and move it and the behaviours that give it rules. Its components
// follow it through change notifications. Created and owned by its level
// runtime; never removed while the level runs.
class InstanceEntity : public Entity, public MemObject {
public:
    // The change bits passed to the listeners.
    static constexpr int ChangedDisabled = 1;
    static constexpr int ChangedVisible = 2;
    static constexpr int ChangedPosition = 4;
    static constexpr int ChangedRotation = 8;
    static constexpr int ChangedSize = 16;
    static constexpr int ChangedScale = 32;
    static constexpr int ChangedDepth = 64;
    // Changes that move the bounds.
    static constexpr int ChangedBounds =
        ChangedPosition | ChangedRotation | ChangedSize | ChangedScale | ChangedDepth;

    // The deferred-call priority of the reset: before every component activation.
    static constexpr int ResetPriority = -3000;

    // An empty instance without data record, class or layer.
    explicit InstanceEntity(LevelRuntime* owner);
    // Reads an instance record of the level file: the object record, owned by
    // the level runtime, then the layer's id. Takes the record's id and finds
    // its class and layer through the level runtime (null when absent).
    InstanceEntity(LevelRuntime* owner, TorvUtil::BinaryReader& reader);
    // An instance spawned while the level runs: it shares the class's record
    // and has the null id.
    InstanceEntity(LevelRuntime* owner, ClassEntity* classEntity, LevelLayerEntity* layer);
    ~InstanceEntity() override;

    EntityId GetId() const override;
    // The record's parameters, or the shared empty set without record.
    const ParameterSet& GetParameters() const override;

    // The record's class id; null without record.
    EntityId GetClassId() const;
    SharedObjectData* GetData() const { return m_data; }
    ClassEntity* GetClass() const { return m_class; }
    LevelLayerEntity* GetLayer() const { return m_layer; }
    LevelRuntime* GetLevelRuntime() const { return m_owner; }
    AnimationSet* GetAnimationSet() const { return m_animationSet; }

    // The instance's own flag.
    bool GetDisabled() const { return m_disabled; }
    // The own flag, or the layer's disabled flag.
    bool IsDisabled() const;
    bool IsVisible() const { return m_visible; }
    // The centre, in pixels.
    b2Vec2 GetPosition() const { return m_position; }
    // Radians, counter-clockwise.
    float GetRotation() const { return m_rotation; }
    // The sine and cosine of the rotation.
    b2Rot GetRot() const { return m_rot; }
    // Half width and half height, before scaling.
    b2Vec2 GetSize() const { return m_size; }
    float GetWidth() const { return m_size.x; }
    float GetHeight() const { return m_size.y; }
    b2Vec2 GetScale() const { return m_scale; }
    float GetScaleY() const { return m_scale.y; }
    // The half size times the scale, per axis.
    b2Vec2 GetScaledSize() const;
    int GetDepth() const { return m_depth; }
    // The axis-aligned box of the rotated, scaled rectangle around the
    // pixel-rounded centre; the box of the components' render nodes.
    b2AABB GetBounds() const { return m_bounds; }

    // Null when the instance has no such component.
    CameraComponent* GetCameraComponent() const { return m_camera; }
    SpriteComponent* GetSpriteComponent() const { return m_sprite; }
    TextComponent* GetTextComponent() const { return m_text; }
    ParticleEffectComponent* GetParticleEffectComponent() const { return m_particleEffect; }
    ActletMatrixComponent* GetActletMatrixComponent() const { return m_actletMatrix; }
    PhysicsComponent* GetPhysicsComponent() const { return m_physics; }
    // Display, physics, then behaviours in record order.
    const std::vector<InstanceComponent*>& GetComponents() const { return m_components; }

    // The animation of the instance's set with that id; null without set.
    Animation* FindAnimation(const EntityId& id) const;
    // The animation named by the "defaultAnimation" parameter, or null.
    Animation* GetDefaultAnimation() const;

    // The first component, in creation order, that is a T; null when none is.
    template <class T>
    T* FindComponent() const
    {
        for (InstanceComponent* component : m_components) {
            if (T* found = dynamic_cast<T*>(component)) {
                return found;
            }
        }
        return nullptr;
    }

    // Each setter does nothing when the new value equals the stored one (floats
    // within 100 ULPs, all given values together); otherwise it stores the value
    // and notifies the listeners with its change bit.
    void SetDisabled(bool disabled);
    void SetVisible(bool visible);
    void SetPosition(float x, float y);
    void SetPosition(const b2Vec2& position);
    // Always reports position and rotation together.
    void SetPositionAndRotation(const b2Vec2& position, float radians);
    // Half width and half height.
    void SetSize(float halfWidth, float halfHeight);
    // Keeps the half height.
    void SetWidth(float halfWidth);
    void SetScale(float x, float y);
    // Keeps the y scale.
    void SetScaleX(float x);
    void SetDepth(int depth);

    // Appends the listener; one added twice is told twice.
    void AddChangeListener(InstanceEntityChangeListener* listener);

    // Plays the named sound at the instance's position, when the application
    // has a sound manager.
    void PlaySound(const std::string& name, float volume);

private:
    void CreateComponents();
    void CreateDisplayComponent();
    // True unless the "physics" parameter is empty or exactly "None".
    bool WantsPhysics() const;
    void CreatePhysicsComponent();
    void CreateBehaviours();
    void AddComponent(InstanceComponent* component);
    // Takes the pose and flags from the record without notifying anyone.
    void Reset();
    void NotifyChanged(int mask);
    void UpdateBounds();

    LevelRuntime* m_owner;
    EntityId m_id;
    SharedObjectData* m_data = nullptr;
    ClassEntity* m_class = nullptr;
    LevelLayerEntity* m_layer = nullptr;
    AnimationSet* m_animationSet = nullptr;
    bool m_disabled = false;
    bool m_visible = true;
    b2Vec2 m_position{0.0f, 0.0f};
    float m_rotation = 0.0f;
    b2Rot m_rot{0.0f};
    b2Vec2 m_size{0.0f, 0.0f};
    b2Vec2 m_scale{1.0f, 1.0f};
    int m_depth = 0;
    // Set here as well as in the reset: b2AABB's own constructor leaves it
    // undefined, and a component may read it before the reset has run.
    b2AABB m_bounds{{0.0f, 0.0f}, {0.0f, 0.0f}};
    std::vector<InstanceComponent*> m_components;
    CameraComponent* m_camera = nullptr;
    SpriteComponent* m_sprite = nullptr;
    TextComponent* m_text = nullptr;
    ParticleEffectComponent* m_particleEffect = nullptr;
    ActletMatrixComponent* m_actletMatrix = nullptr;
    PhysicsComponent* m_physics = nullptr;
    std::vector<InstanceEntityChangeListener*> m_listeners;
};

}  // namespace App
