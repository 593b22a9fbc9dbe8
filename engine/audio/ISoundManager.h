#pragma once

#include <box2d/b2_math.h>

#include <memory>
#include <string>

namespace TorvEngine {
class Application;
}

namespace TorvAudio {

// Plays short samples, loaded once by name, at positions in world pixels.
// A sample that does not load is not kept (with a warning naming its file),
// and a sound that cannot be played is skipped.
class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    virtual bool IsLoaded(const std::string& name) const = 0;
    // Keeps the first sample loaded under a name; later loads of it are dropped.
    virtual void Load(const std::string& name, const std::string& path) = 0;
    // volume is a factor (1 = full) on top of the master volume.
    virtual void Play(const std::string& name, const b2Vec2& position, float pitch, float volume) = 0;
    virtual void SetListenerPosition(const b2Vec2& position) = 0;
    // The master volume is a factor for sounds started afterwards.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() const = 0;
};

// The application's sound manager; the application itself is not used.
std::unique_ptr<ISoundManager> CreateSoundManager(TorvEngine::Application* application);

} // namespace TorvAudio
