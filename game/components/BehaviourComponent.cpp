/*
 * Answers a behaviour's id and parameter reads from its own record. The typed reads all go through
 * GetParameters, and those that read an id then look it up in the level runtime. The caller's
 * variable is overwritten in every case, whether or not something was found.
 */
#include "game/components/BehaviourComponent.h"

#include "engine/core/Exceptions.h"
#include "game/model/SharedBehaviourData.h"
#include "game/runtime/LevelRuntime.h"

namespace App {

namespace {

// Runs in the initialiser list, so a null record throws before the behaviour is fully constructed
// and no method has to test m_data.
SharedBehaviourData* Required(SharedBehaviourData* data)
{
    if (!data) {
        throw TorvUtil::ArgumentNullException();
    }
    return data;
}

}  // namespace

BehaviourComponent::BehaviourComponent(LevelRuntime* levelRuntime, InstanceEntity* instance,
                                       SharedBehaviourData* data)
    : InstanceComponent(levelRuntime, instance), m_data(Required(data))
{
}

EntityId BehaviourComponent::GetId() const
{
    return m_data->GetId();
}

const ParameterSet& BehaviourComponent::GetParameters() const
{
    return m_data->GetParameters();
}

void BehaviourComponent::GetFloatParam(float& out, const char* name, float defaultValue) const
{
    out = GetParameters().GetFloat(name, defaultValue);
}

void BehaviourComponent::GetBoolParam(bool& out, const char* name, bool defaultValue) const
{
    // The default passes through the integer read as 1 or 0 and comes back unchanged when it is
    // used.
    out = GetParameters().GetInt(name, defaultValue ? 1 : 0) != 0;
}

void BehaviourComponent::GetAnimationParam(AnimationInstance*& out, const char* name) const
{
    LevelRuntime* level = GetLevelRuntime();
    out = level->CreateAnimationInstance(level->FindAnimation(GetParameters().GetEntityId(name)));
}

void BehaviourComponent::GetClassParam(ClassEntity*& out, const char* name) const
{
    out = GetLevelRuntime()->FindClass(GetParameters().GetEntityId(name));
}

void BehaviourComponent::GetInstanceParam(InstanceEntity*& out, const char* name) const
{
    out = GetLevelRuntime()->FindInstance(GetParameters().GetEntityId(name));
}

}  // namespace App
