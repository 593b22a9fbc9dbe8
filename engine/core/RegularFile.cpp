#include "engine/core/RegularFile.h"

#include <cerrno>
#include <ios>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TorvUtil {

namespace {

// The codes of this category are the file-type bits of st_mode.
class FileKindCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file kind"; }

    std::string message(int type) const override
    {
        switch (static_cast<mode_t>(type)) {
        case S_IFIFO:
            return "it is a named pipe, not a regular file";
        case S_IFCHR:
            return "it is a character device, not a regular file";
        case S_IFBLK:
            return "it is a block device, not a regular file";
        case S_IFDIR:
            return "it is a folder, not a regular file";
        case S_IFSOCK:
            return "it is a socket, not a regular file";
        default:
            return "it is not a regular file";
        }
    }
};

const FileKindCategory& FileKind()
{
    static const FileKindCategory category;
    return category;
}

std::string Subject(const boost::filesystem::path& path, const std::string& what)
{
    return "Cannot open " + what + " \"" + path.string() + "\"";
}

[[noreturn]] void ThrowSystemError(const boost::filesystem::path& path, const std::string& what, int error)
{
    throw std::ios_base::failure(Subject(path, what), std::error_code(error, std::system_category()));
}

void RequireRegular(const struct stat& status, const boost::filesystem::path& path, const std::string& what)
{
    if (!S_ISREG(status.st_mode))
        throw std::ios_base::failure(Subject(path, what),
                                     std::error_code(static_cast<int>(status.st_mode & S_IFMT), FileKind()));
}

} // namespace

RegularFile::RegularFile(const boost::filesystem::path& path, const std::string& what)
    : m_descriptor(-1), m_size(0)
{
    // Looked at by name first, so that not even a non-blocking open touches
    // a device; the open's own status below catches a swap in between.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        ThrowSystemError(path, what, errno);
    RequireRegular(status, path, what);

    m_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_descriptor < 0)
        ThrowSystemError(path, what, errno);
    if (::fstat(m_descriptor, &status) != 0) {
        const int error = errno;
        ::close(m_descriptor);
        ThrowSystemError(path, what, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(m_descriptor);
        RequireRegular(status, path, what);
    }
    // Reads of a regular file never wait anyway; the flag is cleared so the
    // descriptor behaves as a plain open would have made it.
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK);
    m_size = static_cast<std::uint64_t>(status.st_size);
}

RegularFile::~RegularFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int RegularFile::Release()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

void RegularFile::RequireRegularIfPresent(const boost::filesystem::path& path, const std::string& what)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0)
        RequireRegular(status, path, what);
}

} // namespace TorvUtil
