// Level layer records, one after another.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"

namespace {

// The seed holds two records back to back, one filled in and one left at its defaults, so that the
// loop in ReadInput reaches a second record that starts exactly where the first ends.
void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::LayerRecord layer;
    layer.id = 9;
    layer.parameters = Fuzz::SampleParameters();
    layer.parallax = {0.5f, 0.25f};
    layer.size = {2048.0f, 768.0f};
    layer.viewSize = {1024.0f, 576.0f};
    layer.clipped = 1;
    // A nonzero value other than 1, so the seed also covers a field value that is neither 0 nor 1.
    layer.usesViewSize = 7;
    layer.alpha = 0.5f;
    DataWriter::BinaryWriter writer;
    DataWriter::WriteLayerRecord(writer, layer);
    DataWriter::WriteLayerRecord(writer, DataWriter::LayerRecord{});
    seeds.Add("two-layers", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    App::Runtime runtime(nullptr, nullptr);
    // The loop has no exit of its own; a run ends when a call inside it throws. If the constructor
    // throws, the new expression frees its memory and Add is not reached.
    for (;;) {
        auto* layer = new App::LevelLayerEntity(&runtime, *reader);
        runtime.Add(layer);
        runtime.RegisterEntity(layer);
        runtime.FindLevelLayer(layer->GetId());
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
