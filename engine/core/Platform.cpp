/*
 * Finds the program's folders and checks that the user folder and the X display can be used,
 * throwing std::runtime_error with a readable cause when not. RunGame calls RequireDisplay before
 * it makes an OpenGL context, and CreateUserDirectory before the settings database is opened in
 * that folder.
 */
#include "engine/core/Platform.h"

#include <boost/filesystem/operations.hpp>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace TorvUtil {

namespace {

// An unset variable and an empty one mean the same here.
std::string GetEnvironment(const char* name)
{
    // getenv gives null for an unset variable, from which a std::string must not be built.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

[[noreturn]] void ThrowUserDirectoryError(const boost::filesystem::path& folder, const std::string& cause)
{
    throw std::runtime_error("Cannot use the game's user folder '" + folder.string() + "': " + cause +
                             ". It lies in $XDG_DATA_HOME, or in ~/.local/share when XDG_DATA_HOME is not set; "
                             "set XDG_DATA_HOME to a folder you can write to.");
}

} // namespace

boost::filesystem::path GetExecutablePath()
{
    boost::system::error_code error;
    // Linux keeps this link to the running binary, so the result does not depend on the current
    // directory.
    const boost::filesystem::path path = boost::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty())
        throw std::runtime_error("Cannot find the path of the running executable: " +
                                 (error ? error.message() : std::string("empty path")));
    return path;
}

boost::filesystem::path GetAppDataPath()
{
    // XDG base directory rules: a relative XDG_DATA_HOME is ignored.
    const boost::filesystem::path dataHome = GetEnvironment("XDG_DATA_HOME");
    // An empty path is not absolute, so an unset variable falls through to HOME as well. With
    // XDG_DATA_HOME=data and HOME=/home/player the result is /home/player/.local/share.
    if (dataHome.is_absolute())
        return dataHome;

    const boost::filesystem::path home = GetEnvironment("HOME");
    if (!home.is_absolute())
        throw std::runtime_error(
            "Cannot find the user data folder: neither XDG_DATA_HOME nor HOME names an absolute folder");
    return home / ".local" / "share";
}

void CreateUserDirectory(const boost::filesystem::path& folder)
{
    boost::system::error_code error;
    boost::filesystem::create_directories(folder, error);
    // The return value would not do as a test: create_directories also returns false when the
    // folder already exists.
    if (error)
        ThrowUserDirectoryError(folder, error.message());
    // SQLite makes its journal beside each database, so the folder itself
    // has to be writable, not only the files in it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        ThrowUserDirectoryError(folder, std::strerror(errno));
}

void RequireDisplay()
{
    // A null name makes Xlib use DISPLAY. The connection serves only as a test and is closed again
    // below.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const std::string name = GetEnvironment("DISPLAY");
        throw std::runtime_error("Cannot open the X display " +
                                 (name.empty() ? std::string("(DISPLAY is not set)") : "'" + name + "'"));
    }
    XCloseDisplay(display);
}

} // namespace TorvUtil
