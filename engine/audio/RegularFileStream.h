#pragma once

#include <SFML/System/InputStream.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace TorvAudio {

// A sound file as the audio library's input stream, read through a
// descriptor of our own: the file that was checked is the file that plays,
// and a named pipe in its place is refused instead of waited on.
class RegularFileStream : public sf::InputStream {
public:
    // Throws std::ios_base::failure naming the file (see TorvUtil::RegularFile).
    RegularFileStream(const std::string& path, const std::string& what);

    sf::Int64 read(void* data, sf::Int64 size) override;
    sf::Int64 seek(sf::Int64 position) override;
    sf::Int64 tell() override;
    sf::Int64 getSize() override;

private:
    // Buffered, as the library's own file stream is: its WAV reader asks for
    // one sample at a time.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    sf::Int64 m_size;
};

} // namespace TorvAudio
