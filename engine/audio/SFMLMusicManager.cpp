/*
 * Plays music through one sf::Music object, reused for each piece. Stop, Play and SetVolume check
 * for an audio context first and return without touching the object when there is none.
 */
#include "engine/audio/SFMLMusicManager.h"

#include "engine/audio/AudioContext.h"

namespace TorvAudio {

namespace {

const float MusicVolume = 90.0f;

} // namespace

std::unique_ptr<IMusicManager> CreateMusicManager(TorvEngine::Application*)
{
    return std::make_unique<SFMLMusicManager>();
}

// SFML chooses the stream's buffer size itself (one second of samples).
SFMLMusicManager::SFMLMusicManager()
    : m_music(std::make_unique<sf::Music>())
{
}

SFMLMusicManager::~SFMLMusicManager() = default;

void SFMLMusicManager::Stop()
{
    if (!HasAudioContext())
        return;
    m_music->stop();
}

bool SFMLMusicManager::Play(const std::string& path, bool loop)
{
    if (!HasAudioContext())
        return false;
    if (!m_music->openFromFile(path))
        return false;
    m_music->setLoop(loop);
    // Undoes any factor SetVolume applied to the previous piece, since the object keeps its
    // volume.
    m_music->setVolume(MusicVolume);
    m_music->play();
    return true;
}

void SFMLMusicManager::SetVolume(float volume)
{
    if (!HasAudioContext())
        return;
    // A factor of 0.5 gives 45.
    m_music->setVolume(volume * MusicVolume);
}

} // namespace TorvAudio
