#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>

namespace ProbeTestMedia {

// The level that the probe's end-to-end test runs, under "Levels/".
extern const char* const LevelFileName;

// The instances of that level, in file order.
constexpr std::uint64_t CameraId = 50;
// A 32 x 32 box of class Crate, dropped from a centre 200 pixels up onto a
// floor at height 0 that runs along the whole level.
constexpr std::uint64_t BoxId = 100;
// An animated sprite without physics, standing still.
constexpr std::uint64_t MarkerId = 200;
// Placed hidden and disabled.
constexpr std::uint64_t SleeperId = 300;

// Writes into the folder (made when missing) a project of one class and one
// level, the level's file and the marker's animation set.
void WriteProbeTestMedia(const boost::filesystem::path& mediaFolder);

}  // namespace ProbeTestMedia
