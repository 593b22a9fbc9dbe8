/*
 * Rolls a physics body from the keyboard and kills it when it lands too far below its highest
 * point since the last landing. Update raises that peak before each physics step; OnPostSolve
 * measures the fall against it and then lowers it to the landing height. A fatal landing queues
 * Die for the end of the step, and Die starts the timer that later Update calls run until the
 * level restarts. Both contact handlers look for a HayBehaviour on the other instance to choose
 * the sound or spare the egg.
 */
#include "game/behaviours/EggBehaviour.h"

#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "game/behaviours/HayBehaviour.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/components/PhysicsComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"
#include "game/runtime/LevelRuntime.h"

#include <cmath>
#include <iostream>

namespace App {

namespace {

// Gives null both for a contact without an instance and for an instance that is not hay, so
// callers need one test.
HayBehaviour* HayOf(const InstanceEntity* instance)
{
    return instance != nullptr ? instance->FindComponent<HayBehaviour>() : nullptr;
}

}  // namespace

EggBehaviour::EggBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data)
    : BehaviourComponent(levelRuntime, instance, data), m_groundTracker(levelRuntime)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

EggBehaviour::~EggBehaviour() = default;

void EggBehaviour::OnActivate()
{
    LevelPhysicsWorld* world = GetLevelRuntime()->GetPhysicsWorld();
    world->AddPreStepHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, 0, false);
    world->AddPreSolveHandler(GetInstance(), [this](PhysicsContact* contact) { OnPreSolve(contact); });
    world->AddPostSolveHandler(GetInstance(), [this](PhysicsContact* contact) { OnPostSolve(contact); });
    m_maxMoveSpeed = FiniteBodyParameter(*this, "egg", "maxMoveSpeed");
    m_moveAcceleration = FiniteBodyParameter(*this, "egg", "moveAcceleration");
    m_stopAcceleration = FiniteBodyParameter(*this, "egg", "stopAcceleration");
    GetFloatParam(m_fatalFallHeight, "fatalFallHeight", 0.0f);
    FindDeathEffect();
    m_groundTracker.Attach(GetInstance());
    m_peakHeight = 0.0f;
    m_dying = false;
}

void EggBehaviour::FindDeathEffect()
{
    ClassEntity* effectClass = nullptr;
    GetClassParam(effectClass, "deathEffect");
    if (effectClass == nullptr) {
        return;
    }
    // An instance of the class already in the level is preferred to a new one, so several eggs can
    // share one effect. Without a class the pointer stays null, which Die allows for.
    m_deathEffect = GetLevelRuntime()->FindInstanceOfClass(effectClass);
    if (m_deathEffect == nullptr) {
        m_deathEffect = GetLevelRuntime()->CreateInstance(effectClass, GetInstance()->GetLayer());
    }
}

void EggBehaviour::Update(const TorvUtil::TimeStep& step)
{
    const float dt = step.GetDelta();
    m_rollTimer += dt;
    m_onGroundAtStep = m_groundTracker.IsOnGround();
    // Has to come before the disabled check: Die disables the egg, and behind that return the
    // timer would stand still and the level would not restart.
    CountDeathTimer(dt);
    InstanceEntity* instance = GetInstance();
    if (instance->IsDisabled()) {
        return;
    }
    PhysicsComponent* physics = instance->GetPhysicsComponent();
    BufferedKeyboardInput* keyboard = GetLevelRuntime()->GetKeyboardInput();
    if (physics == nullptr) {
        return;
    }
    b2Vec2 velocity = physics->GetLinearVelocity();
    const ButtonState& left = KeyState(keyboard, 'left');
    const ButtonState& right = KeyState(keyboard, 'rght');
    m_levelKeys.Handle(GetLevelRuntime(), keyboard, physics->GetPosition());
    // The peak can only rise here; OnPostSolve is what brings it down again.
    m_peakHeight = TorvUtil::Max(m_peakHeight, physics->GetWorldCentreY());
    const int direction = SteeringDirection(left, right);

    float target = 0.0f;
    float rate = m_stopAcceleration;
    if (direction != 0) {
        target = static_cast<float>(direction) * m_maxMoveSpeed;
        rate = m_moveAcceleration;
    }
    velocity.x = Approach(velocity.x, target, dt * rate);
    physics->SetLinearVelocity(velocity);

    if (!m_groundTracker.IsOnGround()) {
        return;
    }
    const b2Vec2 normal = m_groundTracker.GetAverageNormal();
    // Steered downhill or along level ground, never pressed against a rise.
    if ((direction == -1 && normal.x >= 0.0f) || (direction == 1 && normal.x <= 0.0f)) {
        // The normal points into the ground, so this presses the egg down onto it. For direction 1
        // on a slope falling to the right, the normal (-0.6, -0.8) gives an acceleration of (-900,
        // -1200).
        physics->ApplyAcceleration(GroundPressure * normal);
    }
    if (std::fabs(physics->GetLinearVelocity().x) > RollSpeed && m_rollTimer >= RollInterval) {
        // Reset only when the sound plays. The timer also runs in the air and at rest, so rolling
        // again after a longer pause sounds at once.
        m_rollTimer = 0.0f;
        instance->PlaySound("egg_roll", 1.0f);
    }
}

void EggBehaviour::CountDeathTimer(float dt)
{
    if (!m_dying) {
        return;
    }
    const float previous = m_deathTimer;
    m_deathTimer = previous + dt;
    // Testing for the crossing asks for the restart once. In steps of 0.4 the timer goes from 0.8
    // to 1.2 and restarts the level; going from 1.2 to 1.6 does nothing.
    if (previous < RestartDelay && m_deathTimer >= RestartDelay) {
        RestartLevel(GetLevelRuntime());
    }
}

void EggBehaviour::OnPreSolve(PhysicsContact* contact)
{
    const PhysicsComponent* physics = GetInstance()->GetPhysicsComponent();
    if (physics == nullptr) {
        return;
    }
    const HayBehaviour* hay = HayOf(contact->GetOtherInstance());
    const b2Vec2 normal = contact->GetNormal();
    const b2Vec2 velocity = physics->GetLinearVelocity();
    // The dot product keeps only the speed into the contact. A velocity of (30, -150) on a floor
    // normal of (0, -1) gives 150, which sounds, while sliding along the floor gives 0.
    const float impact = velocity.x * normal.x + velocity.y * normal.y;
    // A contact switched off (a one-way platform the egg passes through) is
    // no impact: it would sound in every step of the passage.
    if (contact->IsEnabled() && impact > ImpactSpeed) {
        if (hay == nullptr) {
            GetInstance()->PlaySound("egg_minor_hit", 0.5f);
        } else if (!m_onGroundAtStep) {
            std::cout << impact << std::endl;
            // Hay whose IsFatal is true sounds like a hard surface, in line with OnPostSolve,
            // where it does not soften the fall.
            GetInstance()->PlaySound(hay->IsFatal() ? "egg_minor_hit" : "hay_fall", 0.5f);
        }
    }
    contact->SetRestitution(0.0f);
}

void EggBehaviour::OnPostSolve(PhysicsContact* contact)
{
    const PhysicsComponent* physics = GetInstance()->GetPhysicsComponent();
    if (physics == nullptr) {
        return;
    }
    const HayBehaviour* hay = HayOf(contact->GetOtherInstance());
    // A floor normal of -1 passes and a wall's 0 returns. Written as a negation, the test also
    // returns for a normal that is not a number.
    if (!(contact->GetNormal().y < BelowNormalY)) {
        // Walls and ceilings neither end nor restart a fall.
        return;
    }
    const float centreY = physics->GetWorldCentreY();
    // With a peak of 500 and a centre now at 180 the fall is 320, which kills at a fatal height of
    // 300.
    const float fall = m_peakHeight - centreY;
    if (fall >= m_fatalFallHeight && (hay == nullptr || hay->IsFatal())) {
        // The dead flag does not stop a second fatal contact of the same step
        // from queueing the death again.
        m_dead = true;
        GetLevelRuntime()->GetPhysicsWorld()->AddPostStepHandler(
            [this](const TorvUtil::TimeStep& step) { Die(step); }, 0, true);
        GetInstance()->PlaySound("egg_death", 1.0f);
    }
    // Runs for harmless landings as well, so rolling down a long slope in contact with it does not
    // add up to one long fall.
    m_peakHeight = centreY;
}

void EggBehaviour::Die(const TorvUtil::TimeStep& /*step*/)
{
    InstanceEntity* instance = GetInstance();
    const PhysicsComponent* physics = instance->GetPhysicsComponent();
    if (physics == nullptr) {
        return;
    }
    instance->SetVisible(false);
    // Switches the body off: contact handlers may not, so this waits for the
    // end of the step.
    instance->SetDisabled(true);
    if (m_deathEffect != nullptr) {
        // Uses the body's centre, the same point the fall is measured from, not the instance's
        // position.
        m_deathEffect->SetPosition(physics->GetWorldCentre());
        if (ParticleEffectComponent* effect = m_deathEffect->GetParticleEffectComponent()) {
            effect->Explode(0);
        }
    }
    // CountDeathTimer ignores time until this flag is set, so the delay counts from the end of the
    // fatal step.
    m_dying = true;
    m_deathTimer = 0.0f;
}

}  // namespace App
