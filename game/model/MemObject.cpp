#include "game/model/MemObject.h"

namespace App {

MemObject::~MemObject() = default;

}  // namespace App
