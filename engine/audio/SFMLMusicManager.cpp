#include "engine/audio/SFMLMusicManager.h"

#include "engine/audio/AudioContext.h"
#include "engine/audio/SoundFileOpener.h"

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
    std::unique_ptr<RegularFileStream> stream = OpenCheckedSoundFile(path, "music file");
    if (!stream) {
        // As a failed open in the library would have: the old piece stops.
        m_music->stop();
        return false;
    }
    // The library stops the old piece, and is done with its stream, before
    // it opens the new one.
    if (!m_music->openFromStream(*stream)) {
        m_stream.reset();
        WarnUnplayable(path, "music file", "the audio library cannot decode it");
        return false;
    }
    m_stream = std::move(stream);
    m_music->setLoop(loop);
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
