#pragma once

#include "game/components/BehaviourComponent.h"

#include <box2d/b2_math.h>

namespace TorvUtil {
class TimeStep;
}

namespace App {

class ClassEntity;
class InstanceEntity;
class PhysicsContact;

// Makes an instance a transformer: when an instance of the "fromClass" (the
// player) begins a contact with it, the player is hidden and switched off and
// the level's first instance of the "toClass" is put on top of the
// transformer, with a sound and a burst of the "effect" instance's
// particles. An "endLevel" transformer leaves the new character switched off
// and, one second later, goes on to the level named by the level's
// "nextLevel". A "magic" text fades in over that second. A dead egg does not
// transform.
class TransformPlayerBehaviour : public BehaviourComponent {
public:
    // The level update-list priority of the update: after the level clock,
    // before the physics world.
    static constexpr int UpdatePriority = 0;
    // Seconds from a transformation to the end of the fade-in and to the
    // level change.
    static constexpr float FadeTime = 1.0f;
    // How far in front of the player the effect is drawn.
    static constexpr int EffectDepthAbovePlayer = 99;

    // Queues the activation at the "activate-priority" parameter (default 0).
    TransformPlayerBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);
    ~TransformPlayerBehaviour() override;

    // Null until activation, and when the parameter names no class.
    ClassEntity* GetFromClass() const { return m_fromClass; }
    ClassEntity* GetToClass() const { return m_toClass; }
    InstanceEntity* GetEffect() const { return m_effect; }
    // Null once its fade is complete.
    InstanceEntity* GetMagic() const { return m_magic; }
    bool IsEndLevel() const { return m_endLevel; }
    bool IsTransformed() const { return m_transformed; }
    // Seconds since the latest transformation (or since the start, before one).
    float GetTimer() const { return m_timer; }

    // Transforms the touching player, once the physics step is over. Does
    // nothing for a dead egg; every other call plays the sound and restarts
    // the timer, even for a player transformed before.
    void Transform(const TorvUtil::TimeStep& step, InstanceEntity* player);

private:
    // Reads the parameters, finds or makes the effect instance, hides the
    // magic text and joins the level's updates and the transformer's contacts.
    void OnActivate();
    // Counts the timer; after a transformation fades the magic text in and,
    // for an end-level transformer, asks for the next level once the timer
    // passes FadeTime.
    void Update(const TorvUtil::TimeStep& step);
    // Queues the transformation of the other instance after the step; the
    // world is locked while this runs.
    void OnBeginContact(PhysicsContact* contact);
    // Where the replacement's centre goes: on top of the transformer, as
    // turned as it is, with the two rectangles' edges touching.
    b2Vec2 PlaceAbove(const InstanceEntity& target) const;
    void Replace(InstanceEntity* target, const b2Vec2& position);
    void Explode(const InstanceEntity& player, const b2Vec2& position);
    void AskForNextLevel();

    ClassEntity* m_fromClass = nullptr;
    ClassEntity* m_toClass = nullptr;
    InstanceEntity* m_effect = nullptr;
    InstanceEntity* m_magic = nullptr;
    bool m_endLevel = false;
    bool m_transformed = false;
    float m_timer = 0.0f;
};

}  // namespace App
