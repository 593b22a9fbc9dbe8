#pragma once

#include <iosfwd>

namespace App {
class InstanceEntity;
class LevelRuntime;
}

namespace Probe {

// The probe's output, one line per instance and frame:
// frame,id,x,y,angle,disabled,visible,class
// The class comes last, so that readers of the first seven columns keep working.
void WriteCsvHeader(std::ostream& out);

// One line for each instance of the level that has a data record (placed by
// the level file, or spawned from a class), in order of creation; the static
// geometry's own body instance is left out. The id is 0 for a spawned
// instance (such as the effect that a transformer or an egg makes when the
// level loads, which waits at 0, 0 for its turn); position in pixels, angle in
// degrees counter-clockwise, disabled (its own flag or its layer's) and
// visible as 0 or 1; the class by its "name" parameter (its id when it has
// none, empty for an instance of no class). Numbers are written as the
// shortest text that reads back as the same float.
void WriteInstanceLines(std::ostream& out, int frame, const App::LevelRuntime& level);

// The line of one instance.
void WriteInstanceLine(std::ostream& out, int frame, const App::InstanceEntity& instance);

}  // namespace Probe
