/*
 * Defines the virtual destructor through which base pointers delete concrete factories.
 */
#include "game/components/BehaviourComponentFactory.h"

namespace App {

BehaviourComponentFactory::~BehaviourComponentFactory() = default;

}  // namespace App
