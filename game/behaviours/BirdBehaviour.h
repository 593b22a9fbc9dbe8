#pragma once

#include "game/behaviours/GroundTracker.h"
#include "game/behaviours/PlayerControls.h"
#include "game/components/BehaviourComponent.h"

namespace TorvUtil {
class TimeStep;
}

namespace App {

class AnimationInstance;
class ButtonState;
class PhysicsComponent;
class PhysicsContact;

// The walking, jumping player character. Once per physics sub-step it steers
// the body toward the target speed of the direction keys ('left', 'rght'; the
// one pressed later wins), takes off when 'up' is pressed on the ground and
// keeps pushing upward while 'up' is held in the air, picks the idle, walk or
// fly animation and the sprite's facing, and plays the step, jump and landing
// sounds. '1' goes back to the project's start level, 'z' restarts the level,
// and falling out through the bottom restarts it once. An instance without a
// physics component does nothing; one without a sprite shows no animation.
class BirdBehaviour : public BehaviourComponent {
public:
    // Seconds of walking between two step sounds (single precision, not 1/3).
    static constexpr float StepInterval = 0.333333f;
    // Horizontal speeds (pixels per second) at or below this count as standing.
    static constexpr float StandingSpeed = 10.0f;
    // The speed along a contact's normal (pixels per second) that sounds a landing.
    static constexpr float LandingSpeed = 100.0f;

    // Queues the activation at the "activate-priority" parameter (default 0).
    BirdBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);
    ~BirdBehaviour() override;

private:
    // Registers the update, the landing handler and the ground tracker, then
    // reads the parameters; the sprite starts on the walk animation. A
    // movement or jump parameter that is not a finite number throws
    // TorvUtil::InvalidDataException naming the level file and the instance:
    // it would reach the body as a speed or force that is not a number.
    void OnActivate();
    void ReadParameters();
    // One sub-step of steering, jumping, animation and sounds.
    void Update(const TorvUtil::TimeStep& step);
    // Takes off when 'up' goes down on the ground (true: the vertical speed
    // starts from 0), or keeps pushing upward while it is held in the air.
    bool Jump(PhysicsComponent& physics, const ButtonState& up, float dt);
    void Animate(float horizontalSpeed, int direction);
    // The step sound's cadence, kept across sounds and reset when standing
    // or in the air.
    void Step(float horizontalSpeed, int direction, float dt);
    // Makes every contact frictionless and without bounce, and sounds a
    // landing on an enabled contact met fast enough while in the air.
    void OnPreSolve(PhysicsContact* contact);

    AnimationInstance* m_idleAnimation = nullptr;
    AnimationInstance* m_walkAnimation = nullptr;
    AnimationInstance* m_flyAnimation = nullptr;
    float m_maxMoveSpeed = 0.0f;
    float m_moveAcceleration = 0.0f;
    float m_stopAcceleration = 0.0f;
    float m_jumpPower = 0.0f;
    float m_jumpSustainPower = 0.0f;
    float m_jumpSustainDecayTime = 0.0f;
    float m_stepTimer = 0.0f;
    GroundTracker m_groundTracker;
    float m_jumpTime = 0.0f;
    // Holds the "restart asked" flag of the fall-out rule.
    PlayerLevelKeys m_levelKeys;
    bool m_onGroundAtStep = false;
};

}  // namespace App
