#pragma once

#include <boost/filesystem/path.hpp>

namespace Probe {

// The level file that the probe's LEVEL argument names, the first of
// these that is a file: the path as given (from the current folder), the
// path inside the media folder, inside its "Levels" folder, and there with
// ".plevel" added when the argument has no ending. So "meadow",
// "meadow.plevel", "Levels/meadow.plevel" and "build/Media/Levels/meadow.plevel"
// all name build/Media's meadow. An absolute path is taken only as given.
// None found throws std::runtime_error naming the argument and the folders
// looked in.
boost::filesystem::path FindLevelFile(const boost::filesystem::path& mediaFolder,
                                      const boost::filesystem::path& level);

}  // namespace Probe
