// Project records, one after another.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/ProjectEntity.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ProjectRecordWriter.h"

namespace {

// The second record has id 0 and no parameters, so the "startLevel" lookup in ReadInput also runs
// on a set that lacks that name.
void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteProjectRecord(writer, {1, Fuzz::SampleParameters()});
    DataWriter::WriteProjectRecord(writer, {0, {}});
    seeds.Add("two-records", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    App::Runtime runtime(nullptr, nullptr);
    // The loop ends only by a call that throws. All records of an input go into the same runtime,
    // so a later project is added and registered beside the earlier ones.
    for (;;) {
        auto* project = new App::ProjectEntity(&runtime, *reader);
        runtime.Add(project);
        runtime.RegisterEntity(project);
        project->GetParameters().GetEntityId("startLevel");
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
