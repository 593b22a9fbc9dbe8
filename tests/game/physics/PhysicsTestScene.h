#pragma once

// What the physics tests share: a level with nothing in it but a physics
// world, bodies made in metres, and static-physics sections from the writer.

#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "tools/datawriter/StaticPhysicsWriter.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <string>

namespace App {
class ClassEntity;
class InstanceEntity;
class LevelPhysicsWorld;
class LevelStaticPhysics;
}

namespace PhysicsTest {

// One frame of the main loop: one fixed step of 1/60 s.
const TorvUtil::TimeStep& FrameStep();

b2PolygonShape Box(float halfWidth, float halfHeight);
b2CircleShape Circle(float radius);

// The section as the writer stores it.
std::string SectionBytes(const DataWriter::StaticPhysicsSection& section);

// A level runtime with a physics world on its update list and a default layer.
class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();

    App::LevelRuntime& GetLevel() { return m_level; }
    App::LevelPhysicsWorld& GetPhysics() { return *m_physics; }
    b2World* GetWorld();

    // A class of the host, with this id.
    App::ClassEntity* AddClass(std::uint64_t id);
    // An instance of the class on the default layer, or one without class.
    App::InstanceEntity* AddInstance(App::ClassEntity* classEntity = nullptr);

    // A body with one fixture of the shape, carrying the instance.
    b2Body* AddBody(b2BodyType type, const b2Vec2& position, const b2Shape& shape, App::InstanceEntity* instance,
                    float friction = 0.2f, float restitution = 0.0f);

    // The level's static physics read from the section, with its own instance.
    App::LevelStaticPhysics* AddStaticPhysics(const DataWriter::StaticPhysicsSection& section);

    // Runs the level's update list for that many frames.
    void RunFrames(int frames);

private:
    TestSupport::FakeLevelHost m_host;
    App::LevelRuntime m_level;
    App::LevelPhysicsWorld* m_physics;
};

}  // namespace PhysicsTest
