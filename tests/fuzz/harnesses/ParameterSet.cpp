// Parameter-set records, merged one after another, and every typed getter
// over the values read.
#include "FuzzHarness.h"
#include "RecordSeeds.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/ParameterSet.h"
#include "tools/datawriter/BinaryWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteParameterSet(writer, Fuzz::SampleParameters());
    // This set repeats the name "speed" with an exponent form and gives "count" the text "nan", so
    // the number getters meet less usual spellings.
    DataWriter::WriteParameterSet(writer, {{"speed", "-1e3", 1}, {"count", "nan", 3}});
    seeds.Add("two-sets", writer.GetBytes());
}

// Every name goes through all six getters whatever kind of value it holds, so a number getter also
// meets plain text. The results are dropped, since the calls themselves are what is exercised.
void ReadEveryGetter(const App::ParameterSet& parameters)
{
    for (const char* name : {"name", "speed", "colour", "count", "startLevel", "empty", ""}) {
        parameters.GetString(name, "default");
        parameters.GetFloat(name, 1.0f);
        parameters.GetColour(name, App::ParameterSet::Colour());
        parameters.GetInt(name, 1);
        parameters.GetUInt64(name, 1);
        parameters.GetEntityId(name);
    }
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    // One set lives across the whole input, so the getters run after each record over what the
    // records so far have left in it.
    App::ParameterSet parameters;
    for (;;) {
        parameters.Read(*reader);
        ReadEveryGetter(parameters);
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
