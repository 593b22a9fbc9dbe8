#pragma once

#include "game/model/FileEntity.h"

namespace App {

// A sound sample, loaded into the sound manager under its "name" parameter;
// the file name is relative to the samples folder.
class SampleEntity : public FileEntity {
public:
    using FileEntity::FileEntity;
};

}  // namespace App
