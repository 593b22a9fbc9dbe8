#pragma once

#include "engine/audio/IMusicManager.h"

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
    // Opening a new file stops the piece that is playing.
    bool Play(const std::string& path, bool loop) override;
    void SetVolume(float volume) override;

    const sf::Music& GetMusic() const { return *m_music; }

private:
    std::unique_ptr<sf::Music> m_music;
};

} // namespace TorvAudio
