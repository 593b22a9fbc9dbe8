/*
 * Builds a level description in memory, writes it with the project's writer and loads the bytes
 * again, so the tests go through the level's own reading code. Records and geometry go into
 * LevelWith and its result into the PhysicsLevel constructor; the tests then reach instances,
 * components and bodies by id. A lookup that finds no instance or no physics component throws,
 * which ends a test with a clear error instead of a null access.
 */
#include "PhysicsComponentTestLevel.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/TimeStep.h"
#include "game/components/PhysicsComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"

#include <stdexcept>
#include <string>

namespace PhysicsComponentTest {

const TorvUtil::TimeStep& Frame()
{
    // A function-local static, so the reference stays valid for the rest of the run.
    static const TorvUtil::TimeStep step(1.0f / 60.0f, 1, 1.0f / 60.0f);
    return step;
}

DataWriter::InstanceRecord PhysicsRecord(std::uint64_t id, b2Vec2 centre, b2Vec2 half,
                                         const DataWriter::Parameters& parameters)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.parameters = parameters;
    // Centre (100, 200) with half size (16, 8) gives the corners (84, 192) and (116, 208).
    record.object.rectangle = {centre - half, centre + half};
    record.layerId = LayerId;
    return record;
}

DataWriter::StaticPhysicsSection Floor()
{
    DataWriter::StaticPhysicsChain floor;
    floor.vertices = {{-4000, 0}, {4000, 0}};
    DataWriter::StaticPhysicsSection section;
    section.chains.push_back(floor);
    return section;
}

DataWriter::LevelFile LevelWith(const std::vector<DataWriter::InstanceRecord>& instances,
                                const DataWriter::StaticPhysicsSection& geometry)
{
    DataWriter::LevelFile file;
    file.level.id = 1;
    file.level.fileName = "physics.plevel";
    file.level.width = 8000.0f;
    file.level.height = 4000.0f;
    DataWriter::LayerRecord layer;
    layer.id = LayerId;
    file.layers.push_back(layer);
    file.staticPhysics = geometry;
    file.instances = instances;
    return file;
}

PhysicsLevel::PhysicsLevel(const DataWriter::LevelFile& file)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteLevelFile(writer, file);
    // The reader lives just for this constructor; the level has finished loading when it returns.
    const auto reader = HandBytes::ReaderOver(writer.GetBytes());
    m_level = std::make_unique<App::LevelRuntime>(nullptr, &m_host, *reader);
}

// Defined here because the header merely declares LevelRuntime, and destroying the unique_ptr
// needs the complete type.
PhysicsLevel::~PhysicsLevel() = default;

App::InstanceEntity* PhysicsLevel::Instance(std::uint64_t id)
{
    App::InstanceEntity* instance = m_level->FindInstance(App::EntityId(id));
    if (instance == nullptr) {
        throw std::logic_error("no instance " + std::to_string(id));
    }
    return instance;
}

App::PhysicsComponent* PhysicsLevel::Physics(std::uint64_t id)
{
    App::PhysicsComponent* physics = Instance(id)->GetPhysicsComponent();
    if (physics == nullptr) {
        throw std::logic_error("instance " + std::to_string(id) + " has no physics");
    }
    return physics;
}

b2Body* PhysicsLevel::Body(std::uint64_t id)
{
    return Physics(id)->GetBody();
}

void PhysicsLevel::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        m_level->Update(Frame());
    }
}

}  // namespace PhysicsComponentTest
