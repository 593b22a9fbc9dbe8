// Whole level files: the level record, layers, backdrop, static physics and
// instances with their components, then the loaded level's first frames.
#include "FuzzHarness.h"
#include "LevelFixture.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/LevelRuntime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    // Each seed gets a fresh writer; with a shared one, the bytes of the files before would stand
    // in front of the next file.
    const auto one = [&](const char* name, const DataWriter::LevelFile& file) {
        DataWriter::BinaryWriter writer;
        DataWriter::WriteLevelFile(writer, file);
        seeds.Add(name, writer.GetBytes());
    };
    one("sample", Fuzz::SampleLevel());
    DataWriter::LevelFile grouped = Fuzz::SampleLevel();
    // The sample's own textures are removed before the group is named, so this seed reaches the
    // backdrop through the group reference alone.
    grouped.backdrop.textures.clear();
    grouped.backdrop.textureGroup = DataWriter::TextureGroupReference{Fuzz::kTextureGroupKey, Fuzz::kTextureGroupFile};
    one("texture-group", grouped);
    one("empty", DataWriter::LevelFile{});
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    // The fixture is declared first and therefore destroyed last, after the level read through it.
    // There is no loop, as an input is one whole file.
    Fuzz::LevelFixture fixture;
    auto reader = Fuzz::ReaderOverInput(data, size);
    const auto level = fixture.ReadLevel(*reader);
    Fuzz::RunFirstFrames(*level);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndLevelMedia, WriteSeeds, ReadInput};
