#pragma once

namespace TorvAudio {

// Whether OpenAL has a current context. Without a sound device none is
// ever made current, and every audio call must then be skipped.
bool HasAudioContext();

} // namespace TorvAudio
