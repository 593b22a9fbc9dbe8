#pragma once

#include <memory>

namespace App {

class BehaviourComponent;
class InstanceEntity;
class LevelRuntime;
class SharedBehaviourData;

// Makes behaviours of one class; registered by that class's name.
class BehaviourComponentFactory {
public:
    virtual ~BehaviourComponentFactory();

    // A new behaviour for the instance with its own record; the caller owns it.
    virtual BehaviourComponent* Create(LevelRuntime* levelRuntime, InstanceEntity* instance,
                                       SharedBehaviourData* data) = 0;
};

// The factory of behaviour class T, which is constructed from the three
// arguments of Create.
template <class T>
std::unique_ptr<BehaviourComponentFactory> CreateBehaviourComponentFactory()
{
    class ActualBehaviourComponentFactory : public BehaviourComponentFactory {
    public:
        BehaviourComponent* Create(LevelRuntime* levelRuntime, InstanceEntity* instance,
                                   SharedBehaviourData* data) override
        {
            return new T(levelRuntime, instance, data);
        }
    };
    return std::make_unique<ActualBehaviourComponentFactory>();
}

}  // namespace App
