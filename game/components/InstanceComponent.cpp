#include "game/components/InstanceComponent.h"

namespace App {

InstanceComponent::InstanceComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : m_levelRuntime(levelRuntime), m_instance(instance)
{
}

InstanceComponent::~InstanceComponent() = default;

}  // namespace App
