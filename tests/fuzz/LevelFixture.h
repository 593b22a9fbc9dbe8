#pragma once

// What the harnesses of the level file and its parts read under: the one
// application of the process, a fresh level host per input with the classes
// that levels name, and a working folder whose Media holds the animation set
// and texture group that the sample level names.

#include "support/FakeLevelHost.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TorvUtil {
class BinaryReader;
}

namespace App {
class LevelRuntime;
}

namespace Fuzz {

constexpr std::uint64_t kBirdClassId = 600;
constexpr std::uint64_t kHayClassId = 601;
constexpr std::uint64_t kEggClassId = 602;
constexpr std::uint64_t kSparkleClassId = 603;
constexpr std::uint64_t kMainLayerId = 10;
constexpr std::uint64_t kSkyLayerId = 11;
constexpr std::uint64_t kIdleAnimationId = 900;
// Under "Media/Anims/".
inline const char* const kAnimationSetName = "Bird.panim";
// Under "Media/Texture Groups/".
inline const char* const kTextureGroupFile = "Tiles.ptg";
inline const char* const kTextureGroupKey = "tiles";

// Set-up of the level harnesses: the OpenGL test context, then the working
// folder (TORV_FUZZ_WORK, or a new temporary folder) with its Media files,
// made by the writer; the process changes into it.
void UseGlAndLevelMedia();

// Runs the level's first frames as the task manager would: its physics world
// steps over what was just read.
void RunFirstFrames(App::LevelRuntime& level);

// The animation set stored as kAnimationSetName.
DataWriter::AnimationSetFile SampleAnimationSet();
// The classes that the sample level names, as the project file holds them:
// the bird, the hay, the egg that the nest turns the bird into (with its
// body and behaviour) and the sparkle effect of the change.
std::vector<DataWriter::SharedObjectRecord> SampleClasses();
// A level with everything a level file can hold: two layers, a backdrop
// with an inline texture and a tile set, solid, level and sloped one-way
// chains, and instances of every component kind, some naming the animation
// set, with bodies and every behaviour of the game and their parameters: a
// bird that starts in the nest, which lays an egg; hay, a stone, a goal, a
// drifting background and the level's name.
DataWriter::LevelFile SampleLevel();

class LevelFixture {
public:
    LevelFixture();

    // Reads a whole level file.
    std::unique_ptr<App::LevelRuntime> ReadLevel(TorvUtil::BinaryReader& reader);
    // A loaded level that holds the sample level's layers and nothing else,
    // for the harnesses that read one section or record into a level.
    std::unique_ptr<App::LevelRuntime> MakeLayersOnlyLevel();

    // The level host, standing in for the project runtime.
    TestSupport::FakeLevelHost& GetHost() { return m_host; }

private:
    TestSupport::FakeLevelHost m_host;
};

} // namespace Fuzz
