/*
 * Moves an instance left at a steady speed and adds a sine bob to its height. The constructor only
 * queues OnActivate, which reads the parameters, restores x and time from the store if there is
 * one, and registers Update. Update advances both values, stores them unwrapped, and only then
 * turns them into a drawn position through WrapX and BobOffset.
 */
#include "game/behaviours/BackgroundBehaviour.h"

#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "storage/PersistentData.h"

#include <cmath>

namespace App {

namespace {

constexpr float BandWidth = 1024.0f;
constexpr float BandLeftOverhang = 200.0f;
// 2 pi in single precision. The phase divides by it rather than multiplying:
// one full bob takes 4 pi squared x bobTime seconds.
constexpr float TwoPi = 6.2831855f;
// Same level-frame slot as the component updates.
constexpr int UpdatePriority = -2000;

const char* const TimeSuffix = "/t";
const char* const XSuffix = "/tt";

}  // namespace

BackgroundBehaviour::BackgroundBehaviour(LevelRuntime* levelRuntime, InstanceEntity* instance,
                                         SharedBehaviourData* data)
    : BehaviourComponent(levelRuntime, instance, data)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, GetParameters().GetInt("activate-priority", 0));
}

BackgroundBehaviour::~BackgroundBehaviour() = default;

float BackgroundBehaviour::WrapX(float x)
{
    // Adding the overhang before the modulus and taking it off afterwards puts the jump at -200
    // instead of 0. For x = -201 the sum is -1, the modulus 1023 and the result 823.
    return TorvUtil::PositiveMod(x + BandLeftOverhang, BandWidth) - BandLeftOverhang;
}

float BackgroundBehaviour::BobOffset(float time, float bobTime, float bobDistance)
{
    if (bobTime == 0.0f) {
        return 0.0f;
    }
    // With a bobTime of 8 the sine's argument reaches 2 pi after about 316 seconds.
    return std::sin(time / TwoPi / bobTime) * bobDistance;
}

void BackgroundBehaviour::OnActivate()
{
    GetFloatParam(m_speed, "speed", 20.0f);
    GetFloatParam(m_bobTime, "bobTime", 8.0f);
    GetFloatParam(m_bobDistance, "bobDist", 20.0f);
    m_key = GetInstance()->GetId().ToString();
    LevelRuntime* level = GetLevelRuntime();
    m_store = level->GetPersistentData();
    level->AddUpdateHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority, false);

    const b2Vec2 position = GetInstance()->GetPosition();
    m_baseY = position.y;
    // A stored x wins over the placed one, while the base height always comes from the instance.
    m_x = m_store != nullptr ? m_store->GetFloat(m_key + XSuffix, position.x) : position.x;
    m_time = m_store != nullptr ? m_store->GetFloat(m_key + TimeSuffix, 0.0f) : 0.0f;
}

void BackgroundBehaviour::Update(const TorvUtil::TimeStep& step)
{
    const float delta = step.GetDelta();
    m_time += delta;
    m_x -= delta * m_speed;
    if (m_store != nullptr) {
        m_store->SetFloat(m_key + TimeSuffix, m_time);
        m_store->SetFloat(m_key + XSuffix, m_x);
    }
    GetInstance()->SetPosition(WrapX(m_x), BobOffset(m_time, m_bobTime, m_bobDistance) + m_baseY);
}

}  // namespace App
