/*
 * Puts the camera instance on the player, held within the level, once at activation and again on
 * each update. The constructor only queues the activation, which gathers the candidate players and
 * registers the update. Follow then takes the shown candidate, and Place works out the position
 * one axis at a time from it, the half view and the level size.
 */
#include "game/behaviours/CameraFollowBehaviour.h"

#include "engine/core/FloatMath.h"
#include "game/behaviours/BirdBehaviour.h"
#include "game/behaviours/EggBehaviour.h"
#include "game/components/CameraComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/LevelRuntime.h"

namespace App {

namespace {

// One axis of Place.
float PlaceOnAxis(float target, float half, float level, bool standOnLowEdge)
{
    // Left to the clamp below, a level of 600 with a half view of 400 would give 600 - 400 = 200.
    // This case gives 300 when centred, or 400, a view from 0 to 800, when standing.
    if (level < 2.0f * half) {
        return standOnLowEdge ? half : 0.5f * level;
    }
    return TorvUtil::Min(TorvUtil::Max(target, half), level - half);
}

bool IsPlayer(const InstanceEntity& instance)
{
    return instance.FindComponent<BirdBehaviour>() != nullptr || instance.FindComponent<EggBehaviour>() != nullptr;
}

}  // namespace

CameraFollowBehaviour::CameraFollowBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance,
                                             SharedBehaviourData* data)
    : BehaviourComponent(levelRuntime, instance, data)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

CameraFollowBehaviour::~CameraFollowBehaviour() = default;

b2Vec2 CameraFollowBehaviour::Place(const b2Vec2& target, const b2Vec2& halfView, const b2Vec2& levelSize)
{
    return b2Vec2(PlaceOnAxis(target.x, halfView.x, levelSize.x, false),
                  PlaceOnAxis(target.y, halfView.y, levelSize.y, true));
}

void CameraFollowBehaviour::OnActivate()
{
    LevelRuntime* level = GetLevelRuntime();
    // The search runs once, so an instance that gains a player behaviour later is not followed.
    // The pointers are kept and must stay valid while updates run.
    for (const InstanceEntity* instance : level->GetInstances()) {
        if (IsPlayer(*instance)) {
            m_players.push_back(instance);
        }
    }
    level->AddUpdateHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority, false);
    Follow();
}

void CameraFollowBehaviour::Update(const TorvUtil::TimeStep& /*step*/)
{
    Follow();
}

void CameraFollowBehaviour::Follow()
{
    InstanceEntity* own = GetInstance();
    const CameraComponent* camera = own->GetCameraComponent();
    const LevelEntity* level = GetLevelRuntime()->GetLevelEntity();
    const InstanceEntity* player = FindPlayer();
    if (camera == nullptr || level == nullptr || player == nullptr) {
        return;
    }
    // The view's size is read every frame: a resized window changes it.
    own->SetPosition(Place(player->GetPosition(), camera->GetViewHalfSize(), level->GetSize()));
}

const InstanceEntity* CameraFollowBehaviour::FindPlayer() const
{
    // When several are shown, the first in the level's order wins.
    for (const InstanceEntity* player : m_players) {
        if (player->IsVisible()) {
            return player;
        }
    }
    return nullptr;
}

}  // namespace App
