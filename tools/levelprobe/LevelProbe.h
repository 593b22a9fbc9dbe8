#pragma once

#include "tools/levelprobe/ProbeArguments.h"

#include <iosfwd>

namespace Probe {

// Runs one level file as the game runs it, without a window or sound: the
// real application and project runtime over a view of the media folder, in a
// hidden OpenGL context, one fixed 1/60 s frame (update, then drawing) at a
// time. The level file is found as FindLevelFile (LevelLocation.h) finds it.
// Writes the CSV header, the instances as loaded (frame 0), then those
// of every frame that is a multiple of `every`, up to `frames`.
//
// Needs an X display. Whatever fails (no display, a damaged or missing data
// file) throws std::runtime_error whose message names the user's file, not
// the view's; the lines written before it stay written.
void RunLevelProbe(const ProbeArguments& arguments, std::ostream& csv);

}  // namespace Probe
