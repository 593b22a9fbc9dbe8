/*
 * Answers both audio requests with a null pointer, so the application is handed no sound or music
 * manager to use.
 */
#include "tools/levelprobe/ProbeServices.h"

#include "engine/audio/IMusicManager.h"
#include "engine/audio/ISoundManager.h"

namespace Probe {

std::unique_ptr<TorvAudio::ISoundManager> ProbeServices::CreateSoundManager(TorvEngine::Application*)
{
    return nullptr;
}

std::unique_ptr<TorvAudio::IMusicManager> ProbeServices::CreateMusicManager(TorvEngine::Application*)
{
    return nullptr;
}

}  // namespace Probe
