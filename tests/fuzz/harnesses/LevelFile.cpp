// Whole level files as the game plays them: the project's start level, read
// by the project runtime with the game's behaviours registered (the level
// record, layers, backdrop, static physics and instances with their
// components and behaviours), then the level's first frames, each updated
// and drawn. The input is the decompressed file; it is stored
// gzip-compressed under "Media/Levels/" for each run.
#include "FuzzHarness.h"
#include "LevelFixture.h"
#include "ProjectFixture.h"
#include "SeedFolder.h"

#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <string>

namespace {

const char* const kInputFile = "fuzz-input.plevel";
// Half a second: long enough for the bird to be turned into the egg, for
// bodies to land and for an egg to fall to its death, and for a level that
// restarts at once to be read again.
constexpr int kFrames = 30;

DataWriter::InstanceRecord& Instance(DataWriter::LevelFile& file, std::uint64_t id)
{
    for (DataWriter::InstanceRecord& instance : file.instances) {
        if (instance.object.id == id) {
            return instance;
        }
    }
    Fuzz::BrokenPromise("the sample level has an instance " + std::to_string(id));
}

void SetUp()
{
    Fuzz::UseGlAndProjectMedia();
    DataWriter::BinaryWriter project;
    DataWriter::WriteProjectFile(project, Fuzz::SampleProject(kInputFile));
    Fuzz::ProjectFixture::WriteProjectFile(project.GetBytes());
}

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    const auto one = [&](const char* name, DataWriter::LevelFile file) {
        // A restart reads the file that the level's own record names.
        file.level.fileName = kInputFile;
        DataWriter::BinaryWriter writer;
        DataWriter::WriteLevelFile(writer, file);
        seeds.Add(name, writer.GetBytes());
    };
    one("sample", Fuzz::SampleLevel());
    DataWriter::LevelFile grouped = Fuzz::SampleLevel();
    grouped.backdrop.textures.clear();
    grouped.backdrop.textureGroup = DataWriter::TextureGroupReference{Fuzz::kTextureGroupKey, Fuzz::kTextureGroupFile};
    one("texture-group", grouped);
    // The egg is in play from the start, high enough above the floor to break.
    DataWriter::LevelFile falling = Fuzz::SampleLevel();
    DataWriter::InstanceRecord& egg = Instance(falling, 33);
    egg.object.disabled = 0;
    egg.object.visible = 1;
    egg.object.rectangle = {{60.0f, 60.0f}, {74.0f, 76.0f}};
    one("falling-egg", falling);
    // The bird has fallen out of the level, which restarts.
    DataWriter::LevelFile fallen = Fuzz::SampleLevel();
    Instance(fallen, 22).object.rectangle = {{100.0f, -60.0f}, {116.0f, -44.0f}};
    one("fallen-bird", fallen);
    one("empty", DataWriter::LevelFile{});
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::ProjectFixture::WriteLevelFile(kInputFile, std::string(reinterpret_cast<const char*>(data), size));
    Fuzz::ProjectFixture fixture;
    fixture.PlayGame(kFrames);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {SetUp, WriteSeeds, ReadInput};
