#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>

namespace TorvUtil {

// A file of the game's data opened for reading, known to be a regular file.
// A named pipe, a device, a folder or a socket in a file's place is refused
// before anything opens it: opening a pipe with no writer blocks for ever.
// Failures throw std::ios_base::failure with a message that begins
// "Cannot open <what> \"<path>\"" and says why.
class RegularFile {
public:
    // what names the kind of file in the message ("data file", "sound file").
    RegularFile(const boost::filesystem::path& path, const std::string& what);
    ~RegularFile();

    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // -1 once released.
    int GetDescriptor() const { return m_descriptor; }
    // The size when the file was opened.
    std::uint64_t GetSize() const { return m_size; }
    // Hands the descriptor to the caller, who closes it.
    int Release();

    // For libraries that open files by name themselves: refuses a path that
    // names something other than a regular file. A path that does not exist
    // or cannot be looked at passes, and is left to the library's own open
    // to report as it does.
    static void RequireRegularIfPresent(const boost::filesystem::path& path, const std::string& what);

private:
    int m_descriptor;
    std::uint64_t m_size;
};

} // namespace TorvUtil
