// Instance records read into a loaded level, one after another, each making
// its components and behaviours, with a frame after each.
#include "FuzzHarness.h"
#include "LevelFixture.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/LevelRuntime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    for (const auto& instance : Fuzz::SampleLevel().instances) {
        DataWriter::WriteInstanceRecord(writer, instance);
    }
    seeds.Add("sample-instances", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::LevelFixture fixture;
    const auto level = fixture.MakeLayersOnlyLevel();
    auto reader = Fuzz::ReaderOverInput(data, size);
    for (;;) {
        level->CreateInstance(*reader);
        Fuzz::RunFirstFrames(*level);
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndLevelMedia, WriteSeeds, ReadInput};
