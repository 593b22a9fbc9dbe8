#pragma once

// What the physics-component tests share: levels written by the project's
// writer with a solid floor and instances that ask for physics, loaded whole
// and run frame by frame.

#include "support/FakeLevelHost.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <memory>
#include <vector>

class b2Body;

namespace App {
class InstanceEntity;
class LevelRuntime;
class PhysicsComponent;
}

namespace TorvUtil {
class TimeStep;
}

namespace PhysicsComponentTest {

constexpr std::uint64_t LayerId = 500;
constexpr float PixelsPerMetre = 64.0f;

// One frame of the main loop: one fixed step of 1/60 s.
const TorvUtil::TimeStep& Frame();

// An instance of no display kind on the layer, centred at centre with the
// half size, with these parameters.
DataWriter::InstanceRecord PhysicsRecord(std::uint64_t id, b2Vec2 centre, b2Vec2 half,
                                         const DataWriter::Parameters& parameters);

// A solid chain along y = 0 from x = -4000 to 4000 pixels.
DataWriter::StaticPhysicsSection Floor();

// A level file "physics.plevel" with one layer, the geometry and the instances.
DataWriter::LevelFile LevelWith(const std::vector<DataWriter::InstanceRecord>& instances,
                                const DataWriter::StaticPhysicsSection& geometry = Floor());

// A loaded level, without application.
class PhysicsLevel {
public:
    // Loads the file; the level's own exceptions propagate.
    explicit PhysicsLevel(const DataWriter::LevelFile& file);
    ~PhysicsLevel();

    App::LevelRuntime& GetLevel() { return *m_level; }
    TestSupport::FakeLevelHost& GetHost() { return m_host; }
    // The instance with this id; it must exist.
    App::InstanceEntity* Instance(std::uint64_t id);
    // Its physics component; it must have one.
    App::PhysicsComponent* Physics(std::uint64_t id);
    b2Body* Body(std::uint64_t id);

    void RunFrames(int frames);

private:
    TestSupport::FakeLevelHost m_host{nullptr};
    std::unique_ptr<App::LevelRuntime> m_level;
};

}  // namespace PhysicsComponentTest
