// Whole project files: the project record and the lists of classes, levels,
// samples, music and modules, then the start level loaded and its first
// frames run.
#include "FuzzHarness.h"
#include "ProjectFixture.h"
#include "SeedFolder.h"

#include "game/runtime/ProjectRuntime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <string>

namespace {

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
    const auto project = fixture.ReadProject();
    project->Start();
    fixture.RunFrames(3);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndProjectMedia, WriteSeeds, ReadInput};
