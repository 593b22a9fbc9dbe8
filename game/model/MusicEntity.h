#pragma once

#include "game/model/Entity.h"
#include "game/model/MemObject.h"

#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;

// A piece of music that a level can name in its "music" parameter.
class MusicEntity : public Entity, public MemObject {
public:
    // Reads the record: id, parameters, then the file name.
    MusicEntity(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;
    Runtime* GetRuntime() const;
    // The name exactly as stored, relative to the music folder; it comes from
    // the data file, so whoever joins it to a folder must check it.
    std::string GetFileName() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
    std::string m_fileName;
};

}  // namespace App
