// Shared object records (of classes and placed instances), one after
// another, each with its behaviour records.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/SharedObjectData.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BinaryWriter.h"

namespace {

// A filled-in record with behaviours comes first and a default one second, so the second is read
// correctly only if the first was consumed to its last byte.
void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteSharedObjectData(writer, Fuzz::SampleObjectRecord());
    DataWriter::WriteSharedObjectData(writer, DataWriter::SharedObjectRecord{});
    seeds.Add("two-records", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    App::Runtime runtime(nullptr, nullptr);
    // The loop runs until a call throws. The records are not deleted here, and each is queried
    // before the next is read.
    for (;;) {
        App::SharedObjectData* record = runtime.CreateSharedObjectData(*reader);
        record->GetRotation();
        // The animation set name comes from the input, so it is checked in its joined form.
        Fuzz::CheckJoinedName("Media/Anims/" + record->GetAnimationSetName());
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
