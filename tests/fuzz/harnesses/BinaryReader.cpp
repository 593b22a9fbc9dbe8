// The reader's values, strings, byte blocks, arrays and signatures over
// uncompressed bytes.
#include "FuzzHarness.h"
#include "ReaderScript.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "tools/datawriter/BinaryWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    Fuzz::WriteEveryStep(writer);
    seeds.Add("every-step", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    Fuzz::RunReaderScript(*reader);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};
