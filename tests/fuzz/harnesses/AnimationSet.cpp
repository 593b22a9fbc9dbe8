// Animation-set files read into a loaded level, one after another: their
// textures and animation records, and a frame looked up at a few times.
#include "FuzzHarness.h"
#include "LevelFixture.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "game/model/Animation.h"
#include "game/model/AnimationSet.h"
#include "game/runtime/LevelRuntime.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"

namespace {

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    DataWriter::WriteAnimationSet(writer, Fuzz::SampleAnimationSet());
    // An empty set directly after the filled one makes a single seed take the loop in ReadInput
    // round twice before the data ends.
    DataWriter::WriteAnimationSet(writer, DataWriter::AnimationSetFile{});
    seeds.Add("sample-and-empty", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::LevelFixture fixture;
    const auto level = fixture.MakeLayersOnlyLevel();
    auto reader = Fuzz::ReaderOverInput(data, size);
    // Has no exit of its own: the reader's exception at the end of the data leaves it, and the
    // entry point accepts that as a refusal.
    for (;;) {
        auto* set = new App::AnimationSet(level.get(), *reader);
        // Reached only when the whole set was read; if the constructor throws, the language frees
        // the allocation and the level never sees the set.
        level->Add(set);
        if (App::Animation* animation = set->FindAnimation(App::EntityId(Fuzz::kIdleAnimationId))) {
            // Covers a time before the start, the start itself, a short way in, the exact length
            // and a time far beyond it.
            for (const float time : {-1.0f, 0.0f, 0.15f, animation->GetLength(), 1e9f}) {
                animation->GetFrame(time);
            }
        }
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndLevelMedia, WriteSeeds, ReadInput};
