#include "engine/audio/RegularFileStream.h"

#include "engine/core/RegularFile.h"

#include <new>

namespace TorvAudio {

RegularFileStream::RegularFileStream(const std::string& path, const std::string& what)
    : m_file(nullptr, &std::fclose), m_size(0)
{
    TorvUtil::RegularFile file(path, what);
    m_size = static_cast<sf::Int64>(file.GetSize());
    // A descriptor open for reading is refused only for want of memory.
    m_file.reset(::fdopen(file.GetDescriptor(), "rb"));
    if (!m_file)
        throw std::bad_alloc();
    file.Release();
}

sf::Int64 RegularFileStream::read(void* data, sf::Int64 size)
{
    if (size < 0)
        return -1;
    const std::size_t got = std::fread(data, 1, static_cast<std::size_t>(size), m_file.get());
    return got == 0 && std::ferror(m_file.get()) != 0 ? -1 : static_cast<sf::Int64>(got);
}

// Like a file's own seek, a position past the end is kept; reads there find nothing.
sf::Int64 RegularFileStream::seek(sf::Int64 position)
{
    if (position < 0 || ::fseeko(m_file.get(), static_cast<off_t>(position), SEEK_SET) != 0)
        return -1;
    return position;
}

sf::Int64 RegularFileStream::tell()
{
    return static_cast<sf::Int64>(::ftello(m_file.get()));
}

sf::Int64 RegularFileStream::getSize()
{
    return m_size;
}

} // namespace TorvAudio
