/*
 * Steers a physics body from the keyboard before each physics step and answers its contacts during
 * the step. OnActivate registers Update and OnPreSolve with the physics world. Update takes one
 * copy of the velocity, lets Jump and the steering change it, writes it back, and then passes the
 * new horizontal speed to Animate and Step. The ground state it records at its start is what
 * OnPreSolve later uses to tell a landing from a contact with ground already stood on.
 */
#include "game/behaviours/BirdBehaviour.h"

#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "game/components/PhysicsComponent.h"
#include "game/components/SpriteComponent.h"
#include "game/input/ButtonState.h"
#include "game/model/InstanceEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"
#include "game/runtime/LevelRuntime.h"

#include <cmath>

namespace App {

BirdBehaviour::BirdBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data)
    : BehaviourComponent(levelRuntime, instance, data), m_groundTracker(levelRuntime)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

BirdBehaviour::~BirdBehaviour() = default;

void BirdBehaviour::OnActivate()
{
    LevelPhysicsWorld* world = GetLevelRuntime()->GetPhysicsWorld();
    world->AddPreStepHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, 0, false);
    world->AddPreSolveHandler(GetInstance(), [this](PhysicsContact* contact) { OnPreSolve(contact); });
    m_groundTracker.Attach(GetInstance());
    GetAnimationParam(m_idleAnimation, "idleAnimation");
    GetAnimationParam(m_walkAnimation, "walkAnimation");
    GetAnimationParam(m_flyAnimation, "flyAnimation");
    ReadParameters();
    m_jumpTime = 0.0f;
    if (SpriteComponent* sprite = GetInstance()->GetSpriteComponent()) {
        sprite->SetAnimation(m_walkAnimation);
    }
}

void BirdBehaviour::ReadParameters()
{
    m_maxMoveSpeed = FiniteBodyParameter(*this, "bird", "maxMoveSpeed");
    m_moveAcceleration = FiniteBodyParameter(*this, "bird", "moveAcceleration");
    m_stopAcceleration = FiniteBodyParameter(*this, "bird", "stopAcceleration");
    m_jumpPower = FiniteBodyParameter(*this, "bird", "jumpPower");
    m_jumpSustainPower = FiniteBodyParameter(*this, "bird", "jumpSustainPower");
    m_jumpSustainDecayTime = FiniteBodyParameter(*this, "bird", "jumpSustainPowerDecayTime");
}

void BirdBehaviour::Update(const TorvUtil::TimeStep& step)
{
    InstanceEntity* instance = GetInstance();
    if (instance->IsDisabled()) {
        return;
    }
    // Recorded before the step's contacts are solved, so OnPreSolve can still ask whether the bird
    // was in the air when the step began.
    m_onGroundAtStep = m_groundTracker.IsOnGround();
    PhysicsComponent* physics = instance->GetPhysicsComponent();
    BufferedKeyboardInput* keyboard = GetLevelRuntime()->GetKeyboardInput();
    if (physics == nullptr) {
        return;
    }
    const float dt = step.GetDelta();
    b2Vec2 velocity = physics->GetLinearVelocity();
    const ButtonState& left = KeyState(keyboard, 'left');
    const ButtonState& right = KeyState(keyboard, 'rght');
    const ButtonState& up = KeyState(keyboard, 'up');
    m_levelKeys.Handle(GetLevelRuntime(), keyboard, physics->GetPosition());
    const int direction = SteeringDirection(left, right);

    if (m_groundTracker.IsOnGround()) {
        // Ground contact restarts the sustain curve, so the next time in the air begins with
        // nearly the full push.
        m_jumpTime = 0.0f;
    }
    if (Jump(*physics, up, dt)) {
        // The velocity was copied before the jump, so its y is cleared here for SetLinearVelocity
        // to write 0. A take-off then does not depend on the vertical speed the body had.
        velocity.y = 0.0f;
    }

    float target = 0.0f;
    float rate = m_stopAcceleration;
    if (direction != 0) {
        target = static_cast<float>(direction) * m_maxMoveSpeed;
        rate = m_moveAcceleration;
    }
    // The last argument is the speed change for this step: a dt of 0.02 and a rate of 500 give 10
    // pixels per second.
    velocity.x = Approach(velocity.x, target, dt * rate);
    physics->SetLinearVelocity(velocity);

    Animate(velocity.x, direction);
    Step(velocity.x, direction, dt);
}

bool BirdBehaviour::Jump(PhysicsComponent& physics, const ButtonState& up, float dt)
{
    const bool onGround = m_groundTracker.IsOnGround();
    if (onGround && up.WasPressed()) {
        physics.ApplyAcceleration(0.0f, m_jumpPower);
        GetInstance()->PlaySound("bird_jump", 1.0f);
        return true;
    }
    // The positive decay time guards the division below. No earlier jump is needed: holding 'up'
    // after walking off an edge pushes too. Time in the air without the key does not advance the
    // curve.
    if (!onGround && up.IsDown() && m_jumpSustainDecayTime > 0.0f) {
        // Not clamped at the decay time: held longer, the push grows again.
        m_jumpTime += dt;
        // k goes from -1 at the start to 0 at the decay time, and its square scales the push. With
        // a decay time of 0.5, k is -0.5 after 0.25 seconds, which gives a quarter of the power,
        // and after 0.5 seconds the push is 0.
        const float k = m_jumpTime / m_jumpSustainDecayTime - 1.0f;
        const float acceleration = m_jumpSustainPower * k * k;
        if (acceleration > 0.0f) {
            physics.ApplyAcceleration(0.0f, acceleration);
        }
    }
    return false;
}

void BirdBehaviour::Animate(float horizontalSpeed, int direction)
{
    InstanceEntity* instance = GetInstance();
    SpriteComponent* sprite = instance->GetSpriteComponent();
    if (sprite == nullptr) {
        return;
    }
    if (m_groundTracker.IsOnGround()) {
        // Both tests are needed: a bird walking against a wall has no speed but still walks, and
        // one sliding to a stop walks until it is slow enough.
        if (std::fabs(horizontalSpeed) <= StandingSpeed && direction == 0) {
            sprite->SetAnimation(m_idleAnimation);
            return;
        }
        sprite->SetAnimation(m_walkAnimation);
    } else {
        sprite->SetAnimation(m_flyAnimation);
    }
    if (direction != 0) {
        // Replaces the horizontal scale with 1 or -1. Without a direction the last facing stays.
        instance->SetScaleX(static_cast<float>(direction));
    }
}

void BirdBehaviour::Step(float horizontalSpeed, int direction, float dt)
{
    const bool standing = direction == 0 && std::fabs(horizontalSpeed) <= StandingSpeed;
    if (!m_groundTracker.IsOnGround() || standing) {
        // Starting from 0 puts the first step sound one full interval after walking begins.
        m_stepTimer = 0.0f;
        return;
    }
    m_stepTimer += dt;
    if (m_stepTimer >= StepInterval) {
        GetInstance()->PlaySound("step", 1.0f);
        // Keeps the remainder so the rhythm does not drift with the step length: 0.34 leaves about
        // 0.0067 for the next interval.
        m_stepTimer = TorvUtil::PositiveMod(m_stepTimer, StepInterval);
    }
}

void BirdBehaviour::OnPreSolve(PhysicsContact* contact)
{
    const PhysicsComponent* physics = GetInstance()->GetPhysicsComponent();
    if (physics == nullptr) {
        return;
    }
    contact->SetFriction(0.0f);
    contact->SetRestitution(0.0f);
    // A one-way platform's handler may have switched the contact off already.
    if (!contact->IsEnabled()) {
        return;
    }
    const b2Vec2 normal = contact->GetNormal();
    const b2Vec2 velocity = physics->GetLinearVelocity();
    // Only the vertical parts are multiplied, so a wall with normal (1, 0) gives 0 and stays
    // silent. A speed of -150 against a floor normal of -1 gives 150 and sounds.
    if (velocity.y * normal.y >= LandingSpeed && !m_onGroundAtStep) {
        GetInstance()->PlaySound("bird_land", 1.0f);
    }
}

}  // namespace App
