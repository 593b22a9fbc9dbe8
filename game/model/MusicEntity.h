#pragma once

#include "game/model/FileEntity.h"

namespace App {

// A piece of music that a level can name in its "music" parameter; the file
// name is relative to the music folder.
class MusicEntity : public FileEntity {
public:
    using FileEntity::FileEntity;
};

}  // namespace App
