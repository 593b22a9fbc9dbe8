#pragma once

#include <memory>
#include <string>

namespace TorvEngine {
class Application;
}

namespace TorvAudio {

// Streams one piece of music at a time.
class IMusicManager {
public:
    virtual ~IMusicManager() = default;

    virtual void Stop() = 0;
    // Returns true when the music was started; false when it cannot be opened
    // or decoded (with a warning naming the file) or there is no audio device.
    virtual bool Play(const std::string& path, bool loop) = 0;
    // volume is a factor of the usual music volume, until the next Play.
    virtual void SetVolume(float volume) = 0;
};

// The application's music manager; the application itself is not used.
std::unique_ptr<IMusicManager> CreateMusicManager(TorvEngine::Application* application);

} // namespace TorvAudio
