// Level records, one after another, and their file names as the project
// joins them to the levels folder.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"

namespace {

// Two records back to back: one with a file name, a size and parameters, and one at its defaults,
// so that the defaults follow a filled-in record in the same runtime.
void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::LevelRecord level;
    level.id = 5;
    level.parameters = {{"prettyName", "The Nest", 0}, {"music", "6", 4}, {"nextLevel", "8", 4}};
    level.fileName = "one.plevel";
    level.width = 1024.0f;
    level.height = 576.0f;
    DataWriter::BinaryWriter writer;
    DataWriter::WriteLevelRecord(writer, level);
    DataWriter::WriteLevelRecord(writer, DataWriter::LevelRecord{});
    seeds.Add("two-levels", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    App::Runtime runtime(nullptr, nullptr);
    // Nothing in the loop breaks out of it, so it runs until a call throws, which for a short
    // input can be the first constructor. Levels already added stay in the runtime while later
    // ones are read.
    for (;;) {
        auto* level = new App::LevelEntity(&runtime, *reader);
        runtime.Add(level);
        runtime.RegisterEntity(level);
        level->GetSize();
        // The check needs the joined text, not the bare name, because the name comes from the
        // input and is appended to a fixed folder.
        Fuzz::CheckJoinedName("/Media/Levels/" + level->GetFileName());
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
