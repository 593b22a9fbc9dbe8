#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace Probe {

// What the probe was asked to do.
struct ProbeArguments {
    // The folder that holds project.pgame, "Levels/", "Anims/" and the rest.
    boost::filesystem::path mediaFolder;
    // As given: a path, or a name looked up in the media folder (LevelLocation.h).
    boost::filesystem::path levelFile;
    int frames = 0;
    // Instances are written for frame 0 and every frame that is a multiple of this.
    int every = 1;
};

// The line printed, with the program's name in front, for wrong arguments.
extern const char* const UsageText;

// Reads the arguments after the program's name: MEDIA_FOLDER LEVEL
// FRAMES, with "--every N" before, between or after them. FRAMES is a whole
// number of at least 0, N one of at least 1. Anything else throws
// TorvUtil::ArgumentException saying what is wrong.
ProbeArguments ParseProbeArguments(const std::vector<std::string>& arguments);

}  // namespace Probe
