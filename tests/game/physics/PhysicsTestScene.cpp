/*
 * Builds a level runtime over a fake host, fills it with a physics world, bodies and static
 * physics, and steps it frame by frame. A test adds its instances, bodies and geometry first and
 * then calls RunFrames, which drives them through the level's update list. Static physics goes the
 * long way round: the section is written to bytes by the data writer and read back, so writer and
 * reader are exercised together.
 */
#include "PhysicsTestScene.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/TimeStep.h"
#include "game/model/InstanceEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/LevelStaticPhysics.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/SharedObjectDataWriter.h"

namespace PhysicsTest {

const TorvUtil::TimeStep& FrameStep()
{
    static const TorvUtil::TimeStep step(1.0f / 60.0f, 1, 1.0f / 60.0f);
    return step;
}

b2PolygonShape Box(float halfWidth, float halfHeight)
{
    b2PolygonShape shape;
    shape.SetAsBox(halfWidth, halfHeight);
    return shape;
}

b2CircleShape Circle(float radius)
{
    b2CircleShape shape;
    shape.m_radius = radius;
    return shape;
}

std::string SectionBytes(const DataWriter::StaticPhysicsSection& section)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteStaticPhysicsSection(writer, section);
    return writer.GetBytes();
}

// Members are built in the order the class declares them, and the later ones need the earlier: the
// level takes the host's address, and the physics world comes out of the level.
PhysicsScene::PhysicsScene() : m_host(nullptr), m_level(nullptr, &m_host), m_physics(m_level.CreatePhysicsWorld())
{
    m_level.CreateDefaultLayer();
}

PhysicsScene::~PhysicsScene() = default;

b2World* PhysicsScene::GetWorld()
{
    return m_physics->GetWorld();
}

App::ClassEntity* PhysicsScene::AddClass(std::uint64_t id)
{
    DataWriter::SharedObjectRecord record;
    record.id = id;
    return m_host.AddClass(record);
}

App::InstanceEntity* PhysicsScene::AddInstance(App::ClassEntity* classEntity)
{
    if (classEntity == nullptr) {
        return m_level.CreateInstance();
    }
    return m_level.CreateInstance(classEntity, m_level.GetDefaultLayer());
}

// The density of 1 gives a dynamic body its mass from the area of the shape. The instance is
// attached before this returns, so it is in place by the time a later frame reports contacts.
b2Body* PhysicsScene::AddBody(b2BodyType type, const b2Vec2& position, const b2Shape& shape,
                              App::InstanceEntity* instance, float friction, float restitution)
{
    b2BodyDef bodyDef;
    bodyDef.type = type;
    bodyDef.position = position;
    b2Body* body = GetWorld()->CreateBody(&bodyDef);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &shape;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = friction;
    fixtureDef.restitution = restitution;
    body->CreateFixture(&fixtureDef);
    m_physics->SetBodyInstance(body, instance);
    return body;
}

App::LevelStaticPhysics* PhysicsScene::AddStaticPhysics(const DataWriter::StaticPhysicsSection& section)
{
    const auto reader = HandBytes::ReaderOver(SectionBytes(section));
    auto* staticPhysics = new App::LevelStaticPhysics(m_physics, m_level.CreateInstance(), *reader, "test.plevel");
    m_level.Add(staticPhysics);
    return staticPhysics;
}

void PhysicsScene::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        m_level.Update(FrameStep());
    }
}

}  // namespace PhysicsTest
