#pragma once

#include "game/behaviours/GroundTracker.h"
#include "game/behaviours/PlayerControls.h"
#include "game/components/BehaviourComponent.h"

namespace TorvUtil {
class TimeStep;
}

namespace App {

class InstanceEntity;
class PhysicsContact;

// The rolling player character. Once per physics sub-step it steers the body
// toward the target speed of the direction keys, as the bird does without
// jumping, presses it into the ground while it is steered downhill or along
// level ground, and plays a rolling sound. Its contact handlers sound the
// impacts and decide the fatal fall: landing on something below after a fall
// of at least "fatalFallHeight" pixels kills it, unless what it lands on is
// hay. A dead egg is hidden and switched off, its death effect explodes where
// it was, and the level restarts a second later. It shares the bird's level
// keys and fall-out restart. An instance without a physics component does
// nothing.
class EggBehaviour : public BehaviourComponent {
public:
    // The roll timer starts this high, so the first rolling sound comes at once.
    static constexpr float InitialRollTimer = 999.0f;
    // Pixels per second of rolling, and seconds between rolling sounds.
    static constexpr float RollSpeed = 50.0f;
    static constexpr float RollInterval = 0.25f;
    // Pixels per second into a contact that make an impact sound.
    static constexpr float ImpactSpeed = 100.0f;
    // Pixels per second squared along the ground's normal while steered.
    static constexpr float GroundPressure = 1500.0f;
    // A contact whose normal's y lies below this is with something below.
    static constexpr float BelowNormalY = -0.1f;
    // Seconds from the death to the restart.
    static constexpr float RestartDelay = 1.0f;

    // Queues the activation at the "activate-priority" parameter (default 0).
    EggBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);
    ~EggBehaviour() override;

    // Set by a fatal landing and never cleared.
    bool IsDead() const { return m_dead; }
    // The instance that shows the death; null when "deathEffect" names no class.
    InstanceEntity* GetDeathEffect() const { return m_deathEffect; }

private:
    // Registers the update and both contact handlers, reads the parameters,
    // finds or makes the death effect and attaches the ground tracker. A
    // movement parameter that is not a finite number throws
    // TorvUtil::InvalidDataException naming the level file and the instance.
    void OnActivate();
    void FindDeathEffect();
    // One sub-step: the death timer (also while dead), then, while alive,
    // the level keys, the peak height, steering and the rolling sound.
    void Update(const TorvUtil::TimeStep& step);
    void CountDeathTimer(float dt);
    // Sounds an impact on an enabled contact (on hay or stone only while in
    // the air, with the speed on standard output); no contact bounces.
    void OnPreSolve(PhysicsContact* contact);
    // A landing on something below ends a fall: fatal from the fatal height
    // unless on hay. Every such contact starts the fall afresh.
    void OnPostSolve(PhysicsContact* contact);
    // After the step of a fatal landing: hides and switches off the egg and
    // explodes the death effect where it was.
    void Die(const TorvUtil::TimeStep& step);

    float m_maxMoveSpeed = 0.0f;
    float m_moveAcceleration = 0.0f;
    float m_stopAcceleration = 0.0f;
    float m_fatalFallHeight = 0.0f;
    InstanceEntity* m_deathEffect = nullptr;
    GroundTracker m_groundTracker;
    bool m_dead = false;
    bool m_onGroundAtStep = false;
    float m_peakHeight = 0.0f;
    bool m_dying = false;
    float m_deathTimer = 0.0f;
    // Holds the "restart asked" flag of the fall-out rule.
    PlayerLevelKeys m_levelKeys;
    float m_rollTimer = InitialRollTimer;
};

}  // namespace App
