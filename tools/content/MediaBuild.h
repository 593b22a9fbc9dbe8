#pragma once

#include <boost/filesystem/path.hpp>

namespace Content {

// Reads every source of the content folder, checks that the game can play
// it, and writes the Media folder: the project file, the levels, animation
// sets and texture groups, the synthesized samples and music, and the fonts.
// Files already in the Media folder are replaced; others are left. A refused
// source throws ContentError naming its file and line, before anything is
// written.
void BuildMedia(const boost::filesystem::path& contentFolder, const boost::filesystem::path& mediaFolder);

} // namespace Content
