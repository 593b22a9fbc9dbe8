#include "game/model/Entity.h"

namespace App {

Entity::~Entity() = default;

}  // namespace App
