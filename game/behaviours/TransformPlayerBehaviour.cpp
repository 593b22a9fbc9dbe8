/*
 * Swaps one character for another when the player touches the transformer. A begun contact only
 * queues the work; after the physics step Transform restarts the timer, hides the player, moves
 * the replacement into place and sets off the effect. The level update then reads that timer to
 * fade the text in and, for an end-level transformer, to ask for the next level. The timer and the
 * transformed flag are the link between the two halves.
 */
#include "game/behaviours/TransformPlayerBehaviour.h"

#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "game/behaviours/EggBehaviour.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/components/PhysicsComponent.h"
#include "game/components/TextComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/ParameterSet.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/PhysicsContact.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"

namespace App {

namespace {

// The fades of every level change the behaviours ask for: 0.35 s out, 0.35 s
// in, through opaque black.
constexpr float kFadeOut = 0.35f;
constexpr float kFadeIn = 0.35f;
constexpr TorvUtil::Colour<float> kFadeColour{0.0f, 0.0f, 0.0f, 1.0f};

bool IsDeadEgg(const InstanceEntity& player)
{
    // A player without an egg behaviour counts as not dead, so other characters can transform too.
    const EggBehaviour* egg = player.FindComponent<EggBehaviour>();
    return egg != nullptr && egg->IsDead();
}

}  // namespace

TransformPlayerBehaviour::TransformPlayerBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance,
                                                   SharedBehaviourData* data)
    : BehaviourComponent(levelRuntime, instance, data)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

TransformPlayerBehaviour::~TransformPlayerBehaviour() = default;

void TransformPlayerBehaviour::OnActivate()
{
    LevelRuntime* level = GetLevelRuntime();
    InstanceEntity* own = GetInstance();
    GetClassParam(m_fromClass, "fromClass");
    GetClassParam(m_toClass, "toClass");
    GetBoolParam(m_endLevel, "endLevel", false);
    level->AddUpdateHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority, false);
    // Without this class no contact handler is registered, and touching the transformer does
    // nothing.
    if (m_fromClass != nullptr) {
        level->GetPhysicsWorld()->AddBeginContactHandler(own, m_fromClass,
                                                         [this](PhysicsContact* contact) { OnBeginContact(contact); });
    }
    ClassEntity* effectClass = nullptr;
    GetClassParam(effectClass, "effect");
    if (effectClass != nullptr) {
        // An instance already in the level is preferred, so transformers with the same effect
        // class can share one; a new one is made only when there is none.
        m_effect = level->FindInstanceOfClass(effectClass);
        if (m_effect == nullptr) {
            m_effect = level->CreateInstance(effectClass, own->GetLayer());
        }
    }
    GetInstanceParam(m_magic, "magic");
    // Made fully transparent here, so the text stays unseen until a transformation starts its
    // fade.
    if (m_magic != nullptr && m_magic->GetTextComponent() != nullptr) {
        m_magic->GetTextComponent()->SetAlpha(0.0f);
    }
}

void TransformPlayerBehaviour::OnBeginContact(PhysicsContact* contact)
{
    // The instance is taken out now, so the queued call needs the player pointer and not the
    // contact. Each begun contact queues its own call.
    InstanceEntity* player = contact->GetOtherInstance();
    GetLevelRuntime()->GetPhysicsWorld()->AddPostStepHandler(
        [this, player](const TorvUtil::TimeStep& step) { Transform(step, player); }, 0, true);
}

void TransformPlayerBehaviour::Transform(const TorvUtil::TimeStep&, InstanceEntity* player)
{
    // Checked when the queued call runs rather than at the contact, so an egg that died in between
    // is refused too.
    if (IsDeadEgg(*player)) {
        return;
    }
    m_timer = 0.0f;
    m_transformed = true;
    GetInstance()->PlaySound(m_endLevel ? "win" : "egg", 1.0f);
    // The timer is already running here, so a transformer without a target class still fades its
    // text and can still end the level.
    if (m_toClass == nullptr) {
        return;
    }
    player->SetDisabled(true);
    player->SetVisible(false);
    InstanceEntity* target = GetLevelRuntime()->FindInstanceOfClass(m_toClass);
    if (target == nullptr) {
        return;
    }
    const b2Vec2 position = PlaceAbove(*target);
    Replace(target, position);
    Explode(*player, position);
}

b2Vec2 TransformPlayerBehaviour::PlaceAbove(const InstanceEntity& target) const
{
    const InstanceEntity& own = *GetInstance();
    b2Vec2 position = own.GetPosition();
    const b2Vec2 reach = own.GetScaledSize() + target.GetScaledSize();
    const b2Rot rot = own.GetRot();
    // The sizes are half extents. With own (30, 20) and target (10, 10) the reach is (40, 30): an
    // upright transformer lifts the target by 30, one turned by 90 degrees by 40. Only y changes,
    // so the two centres share their x.
    position.y = position.y + rot.s * reach.x + rot.c * reach.y;
    return position;
}

void TransformPlayerBehaviour::Replace(InstanceEntity* target, const b2Vec2& position)
{
    target->SetPositionAndRotation(position, 0.0f);
    target->SetDisabled(m_endLevel);
    target->SetVisible(true);
    // Clears any motion the target had before, so that it starts at rest in its new place.
    if (PhysicsComponent* physics = target->GetPhysicsComponent()) {
        physics->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        physics->SetAngularVelocity(0.0f);
    }
}

void TransformPlayerBehaviour::Explode(const InstanceEntity& player, const b2Vec2& position)
{
    if (m_effect == nullptr) {
        return;
    }
    m_effect->SetPositionAndRotation(position, 0.0f);
    // Relative to the player replaced, not to the new character: a player at depth 5 puts the
    // effect at 104.
    m_effect->SetDepth(player.GetDepth() + EffectDepthAbovePlayer);
    if (ParticleEffectComponent* particles = m_effect->GetParticleEffectComponent()) {
        particles->Explode(0);
    }
}

void TransformPlayerBehaviour::Update(const TorvUtil::TimeStep& step)
{
    // Kept to detect the one update in which the timer crosses FadeTime.
    const float previous = m_timer;
    m_timer += step.GetDelta();
    if (!m_transformed) {
        return;
    }
    if (m_magic != nullptr && m_magic->GetTextComponent() != nullptr) {
        m_magic->GetTextComponent()->SetAlpha(TorvUtil::MapRange(0.0f, FadeTime, m_timer, 0.0f, 1.0f));
    }
    // Dropped only after the alpha above was set for this time, so the fade gets its last value. A
    // later transformation does not fade the text again.
    if (m_timer > FadeTime) {
        m_magic = nullptr;
    }
    // Going from 0.99 to 1.01 asks once; the next update starts at 1.01 and does not. Another
    // transformation resets the timer and so allows another request.
    if (m_endLevel && previous < FadeTime && FadeTime <= m_timer) {
        AskForNextLevel();
    }
}

// A level without a next level ends here: the new character stays switched off.
void TransformPlayerBehaviour::AskForNextLevel()
{
    LevelRuntime* level = GetLevelRuntime();
    ProjectRuntime* project = level->GetProjectRuntime();
    if (project == nullptr || level->GetLevelEntity() == nullptr) {
        return;
    }
    const EntityId next = level->GetLevelEntity()->GetParameters().GetEntityId("nextLevel");
    if (!next.IsNull()) {
        project->GotoLevel(next, false, kFadeOut, kFadeIn, kFadeColour);
    }
}

}  // namespace App
