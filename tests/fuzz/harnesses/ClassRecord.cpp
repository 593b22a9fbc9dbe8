// Class records, one after another, each with its shared object record and
// that record's behaviour records.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/ClassEntity.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ClassRecordWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteClassRecord(writer, Fuzz::SampleObjectRecord());
    // A record with default values follows the full one, so the seed also covers empty lists and
    // texts.
    DataWriter::WriteClassRecord(writer, DataWriter::ClassRecord{});
    seeds.Add("two-classes", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    // Lives outside the loop, so a class whose id repeats an earlier one meets the entry already
    // registered.
    App::Runtime runtime(nullptr, nullptr);
    for (;;) {
        auto* classEntity = new App::ClassEntity(&runtime, *reader);
        runtime.Add(classEntity);
        runtime.RegisterEntity(classEntity);
        // The result is not needed; the call runs the lookup with whatever id the data supplied,
        // right after that id was registered.
        runtime.FindClass(classEntity->GetId());
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
