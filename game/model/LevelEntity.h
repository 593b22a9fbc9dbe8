#pragma once

#include "game/model/Entity.h"
#include "game/model/MemObject.h"

#include <box2d/b2_math.h>

#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;

// The record of one level: its file, its size in pixels and its parameters
// ("music", "prettyName", "nextLevel").
class LevelEntity : public Entity, public MemObject {
public:
    // Reads the record: id, parameters, file name, then width and height.
    LevelEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;
    Runtime* GetRuntime() const;
    // The name exactly as stored, relative to the levels folder; it comes from
    // the data file, so whoever joins it to a folder must check it.
    std::string GetFileName() const;
    // Width and height in pixels.
    b2Vec2 GetSize() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
    std::string m_fileName;
    b2Vec2 m_size;
};

}  // namespace App
