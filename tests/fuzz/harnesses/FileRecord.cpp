// The records that name a data file (modules, music and sound samples), one
// after another, and their file names as the project joins them to their
// folders.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/ModuleEntity.h"
#include "game/model/MusicEntity.h"
#include "game/model/SampleEntity.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/FileRecordWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteFileRecord(writer, {11, {{"name", "jump", 0}}, "jump.wav"});
    DataWriter::WriteFileRecord(writer, {12, {}, "World 1\\theme.ogg"});
    DataWriter::WriteFileRecord(writer, {13, Fuzz::SampleParameters(), ""});
    seeds.Add("three-records", writer.GetBytes());
}

// The kinds take turns, so one input reads all three.
App::FileEntity* ReadRecord(App::Runtime& runtime, TorvUtil::BinaryReader& reader, int turn)
{
    switch (turn % 3) {
    case 0:
        return new App::SampleEntity(&runtime, reader);
    case 1:
        return new App::MusicEntity(&runtime, reader);
    default:
        return new App::ModuleEntity(&runtime, reader);
    }
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    App::Runtime runtime(nullptr, nullptr);
    for (int turn = 0;; ++turn) {
        App::FileEntity* record = ReadRecord(runtime, *reader, turn);
        runtime.Add(record);
        runtime.RegisterEntity(record);
        Fuzz::CheckJoinedName(turn % 3 == 0 ? "Media/Samples/" + record->GetFileName()
                                            : "Media/Music/" + record->GetFileName());
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
