#pragma once

#include "game/model/FileEntity.h"

namespace App {

// A module of the project. It is read and registered like the other records;
// nothing in the game looks a module up.
class ModuleEntity : public FileEntity {
public:
    using FileEntity::FileEntity;
};

}  // namespace App
