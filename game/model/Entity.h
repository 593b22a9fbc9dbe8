#pragma once

#include "game/model/EntityId.h"
#include "game/model/ParameterSet.h"

namespace App {

// Anything that data can refer to: it has an id and a set of parameters.
// Runtimes register entities under their id and find them again by it.
class Entity {
public:
    virtual ~Entity();

    virtual EntityId GetId() const = 0;
    virtual const ParameterSet& GetParameters() const = 0;
};

}  // namespace App
