#pragma once

#include "engine/core/ServiceFactory.h"

namespace Probe {

// The engine's services for a probe: the real renderer, inputs and task
// manager, and no sound or music, so that a probe needs no audio device and
// stays silent.
class ProbeServices : public TorvEngine::ServiceFactory {
public:
    std::unique_ptr<TorvAudio::ISoundManager> CreateSoundManager(TorvEngine::Application* application) override;
    std::unique_ptr<TorvAudio::IMusicManager> CreateMusicManager(TorvEngine::Application* application) override;
};

}  // namespace Probe
