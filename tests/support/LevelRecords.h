#pragma once

// Reads records made by the project's writer into a level one at a time,
// through the level's own factories, as its file would hand them over. For
// tests that build a level piece by piece.

namespace App {
class InstanceEntity;
class LevelEntity;
class LevelLayerEntity;
class LevelRuntime;
}

namespace DataWriter {
struct InstanceRecord;
struct LayerRecord;
struct LevelRecord;
}

namespace TestSupport {

App::LevelEntity* ReadLevelEntity(App::LevelRuntime& level, const DataWriter::LevelRecord& record);
App::LevelLayerEntity* ReadLayer(App::LevelRuntime& level, const DataWriter::LayerRecord& record);
App::InstanceEntity* ReadInstance(App::LevelRuntime& level, const DataWriter::InstanceRecord& record);

}  // namespace TestSupport
