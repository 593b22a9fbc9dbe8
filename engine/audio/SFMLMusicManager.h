#pragma once

#include "engine/audio/IMusicManager.h"
#include "engine/audio/RegularFileStream.h"

#include <SFML/Audio/Music.hpp>

#include <memory>
#include <string>

namespace TorvAudio {

// Music manager over SFML: one streamed piece at a time, at volume 90.
// Without a current audio context (no sound device) it plays nothing.
class SFMLMusicManager : public IMusicManager {
public:
    // Creating the music object opens the audio device, when there is one.
    SFMLMusicManager();
    ~SFMLMusicManager() override;

    void Stop() override;
    // Opening a new file stops the piece that is playing. A file that cannot
    // be opened or fails SoundFileCheck prints a warning and plays nothing; a
    // path that names no regular file throws (see OpenCheckedSoundFile).
    bool Play(const std::string& path, bool loop) override;
    void SetVolume(float volume) override;

    const sf::Music& GetMusic() const { return *m_music; }

private:
    // The file the music streams from, on the library's own thread; declared
    // first, so it outlives the music object.
    std::unique_ptr<RegularFileStream> m_stream;
    std::unique_ptr<sf::Music> m_music;
};

} // namespace TorvAudio
