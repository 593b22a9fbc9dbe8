#pragma once

#include "game/components/InstanceComponent.h"
#include "game/model/Entity.h"
#include "game/model/MemObject.h"

namespace App {

class AnimationInstance;
class ClassEntity;
class SharedBehaviourData;

// The base of the game's behaviours. A behaviour answers as an entity with
// the id and parameters of its own behaviour record, not those of its
// instance (reached through GetInstance). The constructor reads nothing; each
// behaviour reads its parameters when it activates, through the accessors
// below, which never fail: absent or unconvertible values give the default,
// ids that name nothing give null.
class BehaviourComponent : public InstanceComponent, public MemObject, public Entity {
public:
    // `data` is the behaviour's own record; it must not be null.
    BehaviourComponent(LevelRuntime* levelRuntime, InstanceEntity* instance, SharedBehaviourData* data);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;

    SharedBehaviourData* GetData() const { return m_data; }

protected:
    void GetFloatParam(float& out, const char* name, float defaultValue) const;
    // True when the parameter reads as an integer other than 0.
    void GetBoolParam(bool& out, const char* name, bool defaultValue) const;
    // A new playback of the animation named by the parameter's id, owned by
    // the level runtime; null, and nothing made, when the id finds no animation.
    void GetAnimationParam(AnimationInstance*& out, const char* name) const;
    void GetClassParam(ClassEntity*& out, const char* name) const;
    void GetInstanceParam(InstanceEntity*& out, const char* name) const;

private:
    SharedBehaviourData* m_data;
};

}  // namespace App
