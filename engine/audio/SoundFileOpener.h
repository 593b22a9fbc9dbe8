#pragma once

#include "engine/audio/RegularFileStream.h"

#include <memory>
#include <string>

namespace TorvAudio {

// Opens a sound or music file for the audio library once its header has
// passed SoundFileCheck. what names the kind of file in messages ("sound
// file", "music file").
//
// A path that names something other than a regular file (a named pipe, a
// folder, a device) throws std::ios_base::failure naming it: that is a
// broken installation, not a sound that fails to play. A file that cannot be
// opened or fails the check prints one warning line naming it and gives null,
// and the sound then plays nothing.
std::unique_ptr<RegularFileStream> OpenCheckedSoundFile(const std::string& path, const std::string& what);

// The one warning line for a sound or music file that will not play:
// "Warning: cannot play <what> '<path>': <cause>".
void WarnUnplayable(const std::string& path, const std::string& what, const std::string& cause);

} // namespace TorvAudio
