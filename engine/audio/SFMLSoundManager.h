#pragma once

#include "engine/audio/ISoundManager.h"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace TorvAudio {

// Sound manager over SFML: 32 voices, each playing one sample at a time.
// Without a current audio context (no sound device) it does nothing.
class SFMLSoundManager : public ISoundManager {
public:
    static constexpr std::size_t VoiceCount = 32;

    // Creating the voices opens the audio device, when there is one.
    SFMLSoundManager();
    ~SFMLSoundManager() override;

    bool IsLoaded(const std::string& name) const override;
    // A file that cannot be opened, fails SoundFileCheck or does not decode
    // prints a warning and is not kept; a path that names no regular file
    // throws (see OpenCheckedSoundFile).
    void Load(const std::string& name, const std::string& path) override;
    // Takes the lowest-numbered stopped voice; when all 32 are busy the sound
    // is dropped rather than cutting one short.
    void Play(const std::string& name, const b2Vec2& position, float pitch, float volume) override;
    // The listener stands 10 units in front of the plane of play.
    void SetListenerPosition(const b2Vec2& position) override;
    void SetVolume(float volume) override;
    float GetVolume() const override;

    // index < VoiceCount.
    const sf::Sound& GetVoice(std::size_t index) const { return *m_voices[index]; }

private:
    float m_masterVolume;
    std::map<std::string, std::unique_ptr<sf::SoundBuffer>> m_buffers;
    // Declared after the buffers, so destroyed before them.
    std::array<std::unique_ptr<sf::Sound>, VoiceCount> m_voices;
};

} // namespace TorvAudio
