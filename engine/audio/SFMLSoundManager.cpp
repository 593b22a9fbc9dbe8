#include "engine/audio/SFMLSoundManager.h"

#include "engine/audio/AudioContext.h"
#include "engine/audio/SoundFileOpener.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <SFML/Audio/Listener.hpp>

#include <algorithm>
#include <vector>

namespace TorvAudio {

namespace {

const float MinimumDistance = 520.0f;
const float Attenuation = 1.0f;
const float ListenerHeight = 10.0f;
const std::size_t FirstPieceSamples = 64 * 1024;

// The library's own load sizes its buffer from the sample count the file
// declares, which for compressed files no header check can prove. Read in
// pieces, the first of FirstPieceSamples and each later one as large as all
// before it, a false count runs out of data having taken no more memory than
// a small multiple of what the file really held. Returns the fault in words,
// empty when the buffer was filled.
std::string DecodeInPieces(sf::InputStream& stream, sf::SoundBuffer& buffer)
{
    sf::InputSoundFile file;
    if (!file.openFromStream(stream))
        return "the audio library cannot decode it";
    const sf::Uint64 declared = file.getSampleCount();
    if (declared == 0)
        return "it holds no samples";
    // Whole frames a piece: the Ogg reader hands out no part of one, and would
    // end the read short at the last frame that fits.
    const std::size_t firstPiece = FirstPieceSamples - FirstPieceSamples % file.getChannelCount();
    std::vector<sf::Int16> samples;
    std::size_t done = 0;
    while (done < declared) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<sf::Uint64>(declared - done, std::max(firstPiece, done)));
        samples.resize(done + piece);
        const sf::Uint64 got = file.read(samples.data() + done, piece);
        done += static_cast<std::size_t>(got);
        if (got < piece)
            break;
    }
    if (done < declared)
        return "it holds " + std::to_string(done) + " of the " + std::to_string(declared) + " samples it declares";
    if (!buffer.loadFromSamples(samples.data(), done, file.getChannelCount(), file.getSampleRate()))
        return "the audio library cannot decode it";
    return {};
}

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
    const std::unique_ptr<RegularFileStream> stream = OpenCheckedSoundFile(path, "sound file");
    if (!stream)
        return;
    auto buffer = std::make_unique<sf::SoundBuffer>();
    const std::string fault = DecodeInPieces(*stream, *buffer);
    if (!fault.empty()) {
        WarnUnplayable(path, "sound file", fault);
        return;
    }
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
