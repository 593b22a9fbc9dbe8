#include "game/behaviours/BackgroundBehaviour.h"

#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "game/behaviours/PlayerControls.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "storage/PersistentData.h"

#include <cmath>
#include <limits>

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
    const float phase = time / TwoPi / bobTime;
    if (std::isfinite(phase)) {
        return std::sin(phase) * bobDistance;
    }
    // A bob so fast that its phase leaves the float range (a tiny bob time,
    // a long time): the same phase in double precision, where it stays finite.
    return static_cast<float>(std::sin(static_cast<double>(time) / TwoPi / bobTime) * bobDistance);
}

void BackgroundBehaviour::OnActivate()
{
    ReadParameters();
    m_key = GetInstance()->GetId().ToString();
    LevelRuntime* level = GetLevelRuntime();
    m_store = level->GetPersistentData();
    level->AddUpdateHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority, false);

    const b2Vec2 position = GetInstance()->GetPosition();
    m_baseY = position.y;
    m_x = StoredFloat(XSuffix, position.x);
    m_time = StoredFloat(TimeSuffix, 0.0f);
}

void BackgroundBehaviour::ReadParameters()
{
    m_speed = FiniteBodyParameter(*this, "background", "speed", 20.0f);
    m_bobTime = FiniteBodyParameter(*this, "background", "bobTime", 8.0f);
    m_bobDistance = FiniteBodyParameter(*this, "background", "bobDist", 20.0f);
    // Dividing by a subnormal bob time overflows the phase in the first frame.
    if (m_bobTime != 0.0f && std::fabs(m_bobTime) < std::numeric_limits<float>::min()) {
        RefuseBodyParameter(*this, "background", "bobTime", m_bobTime,
                            "0 or at least 1.17549e-38 in size (the smallest normal float)");
    }
}

// The dictionary's getter takes "inf" and "nan" as numbers; neither is a
// place or a time the background can go on from.
float BackgroundBehaviour::StoredFloat(const char* suffix, float defaultValue) const
{
    if (m_store == nullptr) {
        return defaultValue;
    }
    const float value = m_store->GetFloat(m_key + suffix, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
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
