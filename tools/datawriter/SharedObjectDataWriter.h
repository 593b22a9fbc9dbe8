#pragma once

#include "tools/datawriter/ParameterSetWriter.h"
#include "tools/datawriter/SharedBehaviourDataWriter.h"

#include <box2d/b2_collision.h>

#include <cstdint>
#include <string>
#include <vector>

namespace DataWriter {

class BinaryWriter;

// The data of a class, or of an instance placed in a level.
struct SharedObjectRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    std::uint64_t classId = 0;
    // Which display component the object gets: 1 sprite, 3 text, 4 camera,
    // 5 particle effect, 7 actlet matrix; anything else none.
    std::uint64_t componentKind = 0;
    // Empty for none; relative to "Media/Anims/".
    std::string animationSet;
    std::int32_t disabled = 0;
    std::int32_t visible = 1;
    std::int32_t depth = 0;
    // The extent before rotation, in pixels.
    b2AABB rectangle{{0.0f, 0.0f}, {0.0f, 0.0f}};
    float angleDegrees = 0.0f;
    std::vector<SharedBehaviourRecord> behaviours;
};

// The id, the parameters, class id, component kind, animation-set name, the
// flags disabled and visible, depth, rectangle, angle, then the behaviour
// count and the behaviour records.
void WriteSharedObjectData(BinaryWriter& writer, const SharedObjectRecord& record);

}  // namespace DataWriter
