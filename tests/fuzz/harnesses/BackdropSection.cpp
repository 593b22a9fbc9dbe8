// Backdrop sections read into a loaded level, one after another: inline
// textures or a texture group, and the tile sets over the level's layers.
#include "FuzzHarness.h"
#include "LevelFixture.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/LevelRuntime.h"
#include "tools/datawriter/BackdropWriter.h"
#include "tools/datawriter/BinaryWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    // The trailing underscore is needed because inline is a keyword.
    const DataWriter::BackdropSection inline_ = Fuzz::SampleLevel().backdrop;
    DataWriter::WriteBackdropSection(writer, inline_);
    // The copy keeps the tile set on the main layer and swaps only the source of the textures,
    // from inline data to the group file that the set-up stored. A second tile set then covers the
    // sky layer.
    DataWriter::BackdropSection grouped = inline_;
    grouped.textures.clear();
    grouped.textureGroup = DataWriter::TextureGroupReference{Fuzz::kTextureGroupKey, Fuzz::kTextureGroupFile};
    grouped.tileSets.push_back(DataWriter::MakeTileSet(Fuzz::kSkyLayerId, 1, {{{{0, 0}, {64, 16}}, {{0, 0}, {1, 0.25f}}}}, 2, true));
    DataWriter::WriteBackdropSection(writer, grouped);
    // A section without textures or tile sets checks that an empty one can follow filled ones.
    DataWriter::WriteBackdropSection(writer, DataWriter::BackdropSection{});
    seeds.Add("inline-grouped-empty", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::LevelFixture fixture;
    const auto level = fixture.MakeLayersOnlyLevel();
    auto reader = Fuzz::ReaderOverInput(data, size);
    // Every section goes into the same level, so later ones meet what earlier ones left behind.
    // The loop ends when the reader throws.
    for (;;) {
        level->CreateStaticGeometry(*reader);
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndLevelMedia, WriteSeeds, ReadInput};
