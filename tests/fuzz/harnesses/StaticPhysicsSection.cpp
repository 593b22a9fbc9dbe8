// Static-physics sections read into a loaded level, one after another, each
// followed by frames in which the physics world steps over its chains.
#include "FuzzHarness.h"
#include "LevelFixture.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/LevelRuntime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/StaticPhysicsWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    using DataWriter::StaticPhysicsChain;
    DataWriter::BinaryWriter writer;
    DataWriter::WriteStaticPhysicsSection(writer, Fuzz::SampleLevel().staticPhysics);
    // One section with two chains of different kinds: a one-way chain of three points rising to y
    // 10 in the middle, and a solid one of just two points.
    DataWriter::WriteStaticPhysicsSection(writer, {{{StaticPhysicsChain::kOneWay, false, {{0, 0}, {50, 10}, {100, 0}}},
                                                    {StaticPhysicsChain::kSolid, false, {{0, 0}, {0, 100}}}}});
    // A section at its defaults comes last, after sections that have already put chains into the
    // level.
    DataWriter::WriteStaticPhysicsSection(writer, DataWriter::StaticPhysicsSection{});
    seeds.Add("three-sections", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::LevelFixture fixture;
    // The level is made once, before the loop, so all sections of an input go into the same level
    // and the frames run after each one. The fixture is declared before it and outlives it.
    const auto level = fixture.MakeLayersOnlyLevel();
    auto reader = Fuzz::ReaderOverInput(data, size);
    for (;;) {
        level->CreateStaticPhysics(*reader);
        Fuzz::RunFirstFrames(*level);
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndLevelMedia, WriteSeeds, ReadInput};
