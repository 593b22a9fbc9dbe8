#pragma once

#include <boost/filesystem/path.hpp>

// What the program asks of the operating system.
namespace TorvUtil {

// The full path of the running executable. Throws std::runtime_error when
// the system cannot tell.
boost::filesystem::path GetExecutablePath();

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share. Throws
// std::runtime_error when neither that variable nor HOME gives a folder.
boost::filesystem::path GetAppDataPath();

// Creates the game's user folder with every missing parent, and checks that
// the game can write in it. Throws std::runtime_error naming the folder, its
// cause, and how XDG_DATA_HOME chooses another.
void CreateUserDirectory(const boost::filesystem::path& folder);

// Checks that the X display can be opened. Throws std::runtime_error when it
// cannot; the window library would otherwise abort the process.
void RequireDisplay();

} // namespace TorvUtil
