// Shared behaviour records, one after another.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/SharedBehaviourData.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/SharedBehaviourDataWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    // The loop binds to a member of the temporary record, which keeps the whole record alive until
    // the loop ends. The number of records in the seed follows the sample's behaviours.
    for (const auto& behaviour : Fuzz::SampleObjectRecord().behaviours) {
        DataWriter::WriteSharedBehaviourData(writer, behaviour);
    }
    seeds.Add("two-records", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    App::Runtime runtime(nullptr, nullptr);
    for (;;) {
        // The returned record is used at once, so its type name is read before the next one is
        // created.
        runtime.CreateSharedBehaviourData(*reader)->GetTypeName();
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
