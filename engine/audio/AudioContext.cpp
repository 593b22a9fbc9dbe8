/*
 * Asks OpenAL on each call, so the answer is never stale.
 */
#include "engine/audio/AudioContext.h"

#include <AL/alc.h>

namespace TorvAudio {

bool HasAudioContext()
{
    return alcGetCurrentContext() != nullptr;
}

} // namespace TorvAudio
