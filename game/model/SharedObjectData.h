#pragma once

#include "game/model/EntityId.h"
#include "game/model/MemObject.h"
#include "game/model/ParameterSet.h"

#include <box2d/b2_collision.h>

#include <string>
#include <vector>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class Runtime;
class SharedBehaviourData;

// The data of one class, or of one instance placed in a level: what it looks
// like, where it stands and which behaviours it has. Instances of a class
// share the class's record.
class SharedObjectData : public MemObject {
public:
    // Reads the record; its behaviour records are created through the owner,
    // which owns them.
    SharedObjectData(Runtime* owner, TorvUtil::BinaryReader& reader);

    EntityId GetId() const;
    const ParameterSet& GetParameters() const;
    EntityId GetClassId() const;
    // Picks the display component; compared as an id.
    EntityId GetComponentType() const;
    // Empty when the object has no animation set.
    std::string GetAnimationSetName() const;
    bool IsDisabled() const;
    bool IsVisible() const;
    // Lower depths are drawn first.
    int GetDepth() const;
    // The extent before rotation, in pixels.
    b2AABB GetRectangle() const;
    // The angle in radians.
    float GetRotation() const;
    // The behaviour records in file order.
    const std::vector<SharedBehaviourData*>& GetBehaviourData() const;
    Runtime* GetRuntime() const;

private:
    Runtime* m_owner;
    EntityId m_id;
    ParameterSet m_parameters;
    EntityId m_classId;
    EntityId m_componentType;
    std::string m_animationSetName;
    bool m_disabled;
    bool m_visible;
    int m_depth;
    b2AABB m_rectangle;
    float m_angleDegrees;
    std::vector<SharedBehaviourData*> m_behaviourData;
};

}  // namespace App
