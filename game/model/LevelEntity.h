#pragma once

#include "game/model/FileEntity.h"

#include <box2d/b2_math.h>

namespace App {

// The record of one level: its file, its size in pixels and its parameters
// ("music", "prettyName", "nextLevel").
class LevelEntity : public FileEntity {
public:
    // Reads the record: id, parameters, file name, then width and height.
    LevelEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    // Width and height in pixels.
    b2Vec2 GetSize() const;

private:
    b2Vec2 m_size;
};

}  // namespace App
