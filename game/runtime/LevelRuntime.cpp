#include "game/runtime/LevelRuntime.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/runtime/ILevelHost.h"
#include "game/runtime/LevelTimerManager.h"

#include <ctime>
#include <iostream>

namespace App {

namespace {

Runtime* HostRuntime(ILevelHost* host)
{
    if (host == nullptr) {
        throw TorvUtil::ArgumentNullException();
    }
    return host->GetHostRuntime();
}

// The low 32 bits of the calendar time in seconds: two levels made within the
// same second share their random sequence.
std::uint32_t TimeSeed()
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace

LevelRuntime::LevelRuntime(TorvEngine::Application* application, ILevelHost* host)
    : Runtime(application, HostRuntime(host)), m_host(host), m_random(TimeSeed())
{
    m_instancesByClass.max_load_factor(1.0f);
    m_animationSets.max_load_factor(1.0f);
    m_instancesByClass.rehash(8);
    m_animationSets.rehash(8);
}

LevelRuntime::LevelRuntime(TorvEngine::Application* application, ILevelHost* host, TorvUtil::BinaryReader& reader)
    : LevelRuntime(application, host)
{
    ReadLevelFile(reader);
}

LevelRuntime::~LevelRuntime() = default;

void LevelRuntime::ReadLevelFile(TorvUtil::BinaryReader& reader)
{
    TorvUtil::CheckSignature(reader, TorvUtil::LevelFileSignature);
    FinishLoading();
}

bool LevelRuntime::IsOpaque()
{
    return true;
}

void LevelRuntime::OnStart()
{
}

void LevelRuntime::OnStop()
{
}

void LevelRuntime::OnPause()
{
}

void LevelRuntime::OnResume()
{
}

bool LevelRuntime::Update(const TorvUtil::TimeStep& step)
{
    if (!IsPaused()) {
        m_updates.Run(step);
    }
    return true;
}

void LevelRuntime::Render(TorvRenderer::Renderer* /*renderer*/)
{
}

LevelEntity* LevelRuntime::CreateLevelEntity(TorvUtil::BinaryReader& /*reader*/)
{
    return nullptr;
}

LevelPhysicsWorld* LevelRuntime::CreatePhysicsWorld()
{
    return nullptr;
}

LevelTimerManager* LevelRuntime::CreateTimerManager()
{
    return nullptr;
}

LevelLayerEntity* LevelRuntime::CreateLayer(TorvUtil::BinaryReader& /*reader*/)
{
    return nullptr;
}

LevelLayerEntity* LevelRuntime::CreateDefaultLayer()
{
    return nullptr;
}

LevelStaticGeometry* LevelRuntime::CreateStaticGeometry(TorvUtil::BinaryReader& /*reader*/)
{
    return nullptr;
}

LevelStaticPhysics* LevelRuntime::CreateStaticPhysics(TorvUtil::BinaryReader& /*reader*/)
{
    return nullptr;
}

InstanceEntity* LevelRuntime::CreateInstance(TorvUtil::BinaryReader& /*reader*/)
{
    return nullptr;
}

InstanceEntity* LevelRuntime::CreateInstance()
{
    return nullptr;
}

InstanceEntity* LevelRuntime::CreateInstance(ClassEntity* /*classEntity*/, LevelLayerEntity* /*layer*/)
{
    return nullptr;
}

CameraComponent* LevelRuntime::CreateCameraComponent(InstanceEntity* /*instance*/)
{
    return nullptr;
}

SpriteComponent* LevelRuntime::CreateSpriteComponent(InstanceEntity* /*instance*/)
{
    return nullptr;
}

BehaviourComponent* LevelRuntime::CreateBehaviour(InstanceEntity* /*instance*/, SharedBehaviourData* /*data*/)
{
    return nullptr;
}

Animation* LevelRuntime::CreateAnimation(const TextureList& /*textures*/, TorvUtil::BinaryReader& /*reader*/)
{
    return nullptr;
}

AnimationInstance* LevelRuntime::CreateAnimationInstance(Animation* /*animation*/)
{
    return nullptr;
}

AnimationSet* LevelRuntime::GetAnimationSet(const std::string& /*name*/)
{
    return nullptr;
}

InstanceEntity* LevelRuntime::FindInstanceOfClass(ClassEntity* classEntity) const
{
    const auto found = m_instancesByClass.find(classEntity);
    if (found == m_instancesByClass.end() || found->second.empty()) {
        return nullptr;
    }
    return found->second.front();
}

InstanceEntity* LevelRuntime::FindInstance(const EntityId& id) const
{
    return Find<InstanceEntity>(id);
}

Animation* LevelRuntime::FindAnimation(const EntityId& /*id*/) const
{
    return nullptr;
}

PersistentData* LevelRuntime::GetPersistentData() const
{
    return m_host->GetPersistentData();
}

BufferedKeyboardInput* LevelRuntime::GetKeyboardInput() const
{
    return m_host->GetKeyboardInput();
}

void LevelRuntime::AddUpdateHandler(const UpdateHandlerList::Handler& handler, int priority, bool oneShot)
{
    m_updates.Add(handler, priority, oneShot);
}

void LevelRuntime::AddDeferredCall(const DeferredCallList::Call& call, int priority)
{
    m_deferredCalls.Add(call, priority);
}

void LevelRuntime::RunDeferredCalls()
{
    m_deferredCalls.Run();
}

void LevelRuntime::FinishLoading()
{
    m_deferredCalls.FinishLoading();
}

}  // namespace App
