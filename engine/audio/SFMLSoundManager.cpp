/*
 * Plays named samples on a fixed pool of voices. Load fills the buffer map, and Play looks a name
 * up there and lends its buffer to a free voice, so a buffer must live as long as a voice may use
 * it. The master volume is plain state, kept even without an audio context.
 */
#include "engine/audio/SFMLSoundManager.h"

#include "engine/audio/AudioContext.h"

#include <SFML/Audio/Listener.hpp>

namespace TorvAudio {

namespace {

// Full volume up to this distance; beyond it, with an attenuation of 1, the gain is 520 /
// distance, so a sound 1040 away is heard at half.
const float MinimumDistance = 520.0f;
const float Attenuation = 1.0f;
const float ListenerHeight = 10.0f;

} // namespace

std::unique_ptr<ISoundManager> CreateSoundManager(TorvEngine::Application*)
{
    return std::make_unique<SFMLSoundManager>();
}

SFMLSoundManager::SFMLSoundManager()
    : m_masterVolume(1.0f)
{
    for (std::unique_ptr<sf::Sound>& voice : m_voices)
        voice = std::make_unique<sf::Sound>();
}

SFMLSoundManager::~SFMLSoundManager()
{
    for (std::unique_ptr<sf::Sound>& voice : m_voices)
        voice.reset();
    m_buffers.clear();
}

bool SFMLSoundManager::IsLoaded(const std::string& name) const
{
    return m_buffers.count(name) != 0;
}

void SFMLSoundManager::Load(const std::string& name, const std::string& path)
{
    if (!HasAudioContext())
        return;
    auto buffer = std::make_unique<sf::SoundBuffer>();
    if (!buffer->loadFromFile(path))
        return;
    // emplace leaves an existing entry alone, so a buffer that voices may be playing is not
    // replaced.
    m_buffers.emplace(name, std::move(buffer));
}

void SFMLSoundManager::Play(const std::string& name, const b2Vec2& position, float pitch, float volume)
{
    if (!HasAudioContext())
        return;
    const auto found = m_buffers.find(name);
    if (found == m_buffers.end())
        return;
    for (std::unique_ptr<sf::Sound>& voice : m_voices) {
        if (voice->getStatus() != sf::Sound::Stopped)
            continue;
        // Each property is set again because the voice still has those of its last sound.
        voice->setBuffer(*found->second);
        voice->setPosition(position.x, position.y, 0.0f);
        voice->setPitch(pitch);
        // A volume of 0.5 under a master volume of 0.8 gives 40 out of 100.
        voice->setVolume(volume * 100.0f * m_masterVolume);
        voice->setLoop(false);
        voice->setMinDistance(MinimumDistance);
        voice->setAttenuation(Attenuation);
        voice->play();
        return;
    }
}

void SFMLSoundManager::SetListenerPosition(const b2Vec2& position)
{
    if (!HasAudioContext())
        return;
    sf::Listener::setPosition(position.x, position.y, ListenerHeight);
}

void SFMLSoundManager::SetVolume(float volume)
{
    m_masterVolume = volume;
}

float SFMLSoundManager::GetVolume() const
{
    return m_masterVolume;
}

} // namespace TorvAudio
