#pragma once

#include "game/model/MemObject.h"
#include "game/physics/OneWayEdge.h"

#include <box2d/b2_math.h>

#include <map>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class InstanceEntity;
class LevelPhysicsWorld;
class LevelRuntime;
class PhysicsContact;
class StaticChainBuilder;

// The fixed collision geometry of a level, read from the level file's
// static-physics section: one static body at the origin with the solid chains,
// which hold bodies from either side, and the one-way platforms, which bodies
// pass from below and stand on from above. Its own instance, which has no
// record, stands for the geometry in contact handling.
class LevelStaticPhysics : public MemObject {
public:
    // Reads the section and builds the body in the level's physics world,
    // with an instance made by the level. A wrong signature throws
    // TorvUtil::InvalidDataException "Supplied file is not a level for this
    // platform."; an unknown chain kind TorvUtil::NotSupportedException;
    // geometry the physics library cannot take, and a negative vertex count,
    // TorvUtil::InvalidDataException naming the level file and the chain.
    // Chains read before the failing one stay on the body.
    LevelStaticPhysics(LevelRuntime* runtime, TorvUtil::BinaryReader& reader);
    // The same on a bare physics world, with the given instance as the body's
    // user data: for tests without a level. fileName names the data in messages.
    LevelStaticPhysics(LevelPhysicsWorld* world, InstanceEntity* instance, TorvUtil::BinaryReader& reader,
                       const std::string& fileName);
    // Leaves the body, its fixtures and the instance to the world and the level.
    ~LevelStaticPhysics() override;

    InstanceEntity* GetInstance() const { return m_instance; }
    b2Body* GetBody() const { return m_body; }
    // The one-way segments by slab fixture.
    const std::map<b2Fixture*, OneWayEdge>& GetOneWayEdges() const { return m_edges; }

    // Contact handlers for the own instance: they pass a contact of a one-way
    // slab on to its edge and leave every other contact alone.
    void OnBeginContact(PhysicsContact* contact);
    void OnEndContact(PhysicsContact* contact);
    void OnPreSolve(PhysicsContact* contact);

private:
    void Build(LevelPhysicsWorld* world, InstanceEntity* instance, TorvUtil::BinaryReader& reader);
    void ReadChain(TorvUtil::BinaryReader& reader, int index, float metresPerPixel);
    // One slab and one edge per segment, in segment order.
    void AddOneWayChain(StaticChainBuilder& builder, const std::vector<b2Vec2>& vertices, const std::string& source);
    OneWayEdge* FindEdge(PhysicsContact* contact);
    std::string DescribeChain(int index) const;

    LevelRuntime* m_runtime;
    std::string m_fileName;
    InstanceEntity* m_instance = nullptr;
    b2Body* m_body = nullptr;
    std::map<b2Fixture*, OneWayEdge> m_edges;
};

}  // namespace App
