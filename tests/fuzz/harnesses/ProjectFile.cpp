// Whole project files as the game starts from them: the project record and
// the lists of classes, levels, samples, music and modules, then, with the
// game's behaviours registered, the start level loaded and its first frames
// run, each updated and drawn.
#include "FuzzHarness.h"
#include "ProjectFixture.h"
#include "SeedFolder.h"

#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <string>

namespace {

// Half a second: long enough for the bird to be turned into the egg and for
// bodies to land.
constexpr int kFrames = 30;

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter sample;
    DataWriter::WriteProjectFile(sample, Fuzz::SampleProject());
    seeds.Add("sample", sample.GetBytes());
    DataWriter::BinaryWriter empty;
    DataWriter::WriteProjectFile(empty, DataWriter::ProjectFile{});
    seeds.Add("empty", empty.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::ProjectFixture::WriteProjectFile(std::string(reinterpret_cast<const char*>(data), size));
    Fuzz::ProjectFixture fixture;
    fixture.PlayGame(kFrames);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndProjectMedia, WriteSeeds, ReadInput};
