#include "engine/audio/RegularFileStream.h"

#include <cerrno>

#include <unistd.h>

namespace TorvAudio {

RegularFileStream::RegularFileStream(const std::string& path, const std::string& what)
    : m_file(path, what), m_position(0)
{
}

sf::Int64 RegularFileStream::read(void* data, sf::Int64 size)
{
    if (size < 0)
        return -1;
    auto* out = static_cast<char*>(data);
    sf::Int64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(m_file.GetDescriptor(), out + done, static_cast<size_t>(size - done),
                                    static_cast<off_t>(m_position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    m_position += done;
    return done;
}

// Like a file's own seek, a position past the end is kept; reads there find nothing.
sf::Int64 RegularFileStream::seek(sf::Int64 position)
{
    if (position < 0)
        return -1;
    m_position = position;
    return m_position;
}

sf::Int64 RegularFileStream::tell()
{
    return m_position;
}

sf::Int64 RegularFileStream::getSize()
{
    return static_cast<sf::Int64>(m_file.GetSize());
}

} // namespace TorvAudio
