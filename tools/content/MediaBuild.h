#pragma once

#include "tools/content/ContentCompiler.h"

#include <boost/filesystem/path.hpp>

namespace Content {

// Writes the compiled media into the Media folder: "project.pgame", and the
// files of "Levels/", "Anims/", "Texture Groups/", "Samples/" and "Music/",
// creating the folders it needs and replacing files already there. A file
// of those folders that it wrote before and writes no more (a level since
// deleted from content/) is removed; so that nothing else is ever removed,
// the tool's files are the plain files with the folder's own ending
// (".plevel", ".panim", ".ptex", ".wav") directly in a folder that is not a
// link. Other files, links and folders are left as they are.
void WriteMedia(const CompiledMedia& media, const boost::filesystem::path& mediaFolder);

// Reads every source of the content folder, checks that the game can play
// it, and writes the Media folder with the fonts copied from `fontFolder`.
// A refused source throws ContentError naming its file and line, before
// anything is written.
void BuildMedia(const boost::filesystem::path& contentFolder, const boost::filesystem::path& mediaFolder,
                const boost::filesystem::path& fontFolder);
void BuildMedia(const boost::filesystem::path& contentFolder, const boost::filesystem::path& mediaFolder);

} // namespace Content
