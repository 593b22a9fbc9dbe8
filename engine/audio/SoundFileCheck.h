#pragma once

#include <SFML/System/InputStream.hpp>

#include <string>

namespace TorvAudio {

// Looks at a sound file's header before the audio library is given the file.
// The library sizes its memory from the header before it reads the samples
// (a whole sample's data, or one second of a stream), so a header that
// claims more than the file holds would take that memory; and a WAV file
// whose data comes before its format makes it divide by zero. WAV files are
// walked chunk by chunk as the library walks them, up to their data chunk;
// of Ogg Vorbis and FLAC files, whose length the header cannot prove, the
// stream header is checked.
class SoundFileCheck {
public:
    // Bounds on the stream header's values: a stream's one-second buffer is
    // then at most 768000 x 8 samples.
    static constexpr unsigned MaxChannels = 8;
    static constexpr unsigned MaxSampleRate = 768000;

    // What is wrong with the file, in words; empty when it may be handed to
    // the audio library. Reads from the stream's start and leaves its
    // position anywhere.
    static std::string Check(sf::InputStream& stream);

private:
    static std::string CheckWav(sf::InputStream& stream);
    static std::string CheckOgg(sf::InputStream& stream);
    static std::string CheckFlac(sf::InputStream& stream, sf::Int64 start);
    static std::string CheckStreamFormat(unsigned channels, unsigned sampleRate);
};

} // namespace TorvAudio
