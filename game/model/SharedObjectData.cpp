/*
 * Reads the record of a class or placed instance, including the behaviour records nested at its
 * end. Each nested record is created through the owning runtime, which reads it from the same
 * reader, and only its pointer is kept here. The getters return the stored values as read, except
 * that the rotation is converted from degrees to radians.
 */
#include "game/model/SharedObjectData.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/Runtime.h"

namespace App {

namespace {

// pi / 180 in single precision.
constexpr float DegreesToRadians = 0.017453292f;

}  // namespace

SharedObjectData::SharedObjectData(Runtime* owner, TorvUtil::BinaryReader& reader)
    : m_owner(owner), m_id(reader), m_disabled(false), m_visible(false), m_depth(0), m_angleDegrees(0.0f)
{
    m_parameters.Read(reader);
    m_classId.Read(reader);
    m_componentType.Read(reader);
    reader.ReadString(m_animationSetName);
    m_disabled = reader.ReadInt32() != 0;
    m_visible = reader.ReadInt32() != 0;
    m_depth = reader.ReadInt32();
    // The rectangle is stored as two corners, lower then upper, not as a position and a size.
    m_rectangle.lowerBound.x = reader.ReadFloat();
    m_rectangle.lowerBound.y = reader.ReadFloat();
    m_rectangle.upperBound.x = reader.ReadFloat();
    m_rectangle.upperBound.y = reader.ReadFloat();
    m_angleDegrees = reader.ReadFloat();

    // The nested records follow directly, so each creation must consume exactly one of them. A
    // count of zero or less leaves the list empty. The owner must not be null when there are
    // behaviours.
    const std::int32_t behaviourCount = reader.ReadInt32();
    for (std::int32_t i = 0; i < behaviourCount; ++i)
        m_behaviourData.push_back(m_owner->CreateSharedBehaviourData(reader));
}

EntityId SharedObjectData::GetId() const
{
    return m_id;
}

const ParameterSet& SharedObjectData::GetParameters() const
{
    return m_parameters;
}

EntityId SharedObjectData::GetClassId() const
{
    return m_classId;
}

EntityId SharedObjectData::GetComponentType() const
{
    return m_componentType;
}

std::string SharedObjectData::GetAnimationSetName() const
{
    return m_animationSetName;
}

bool SharedObjectData::IsDisabled() const
{
    return m_disabled;
}

bool SharedObjectData::IsVisible() const
{
    return m_visible;
}

int SharedObjectData::GetDepth() const
{
    return m_depth;
}

b2AABB SharedObjectData::GetRectangle() const
{
    return m_rectangle;
}

// A stored angle of 90 degrees comes back as about 1.5708.
float SharedObjectData::GetRotation() const
{
    return m_angleDegrees * DegreesToRadians;
}

const std::vector<SharedBehaviourData*>& SharedObjectData::GetBehaviourData() const
{
    return m_behaviourData;
}

Runtime* SharedObjectData::GetRuntime() const
{
    return m_owner;
}

}  // namespace App
