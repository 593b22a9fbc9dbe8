#pragma once

#include "tools/content/SourceTable.h"

#include <cstdint>
#include <random>
#include <string>

namespace Content {

// The sample rate of every synthesized sound and piece of music.
constexpr int SynthRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// The "wave" key of a voice or track: "sine", "square", "triangle", "saw" or
// "noise"; refused otherwise.
Wave ReadWave(const SourceTable& source);

// A running oscillator. Noise holds each random value for one period of the
// frequency, so a low frequency gives a dull rumble and a high one a hiss.
class Oscillator {
public:
    Oscillator(Wave wave, std::uint32_t seed);

    // The next sample, from -1 to 1, advancing the phase by one sample at
    // `frequency` hertz.
    float Next(float frequency);

private:
    Wave m_wave;
    double m_phase = 0.0;
    float m_held = 0.0f;
    std::mt19937 m_random;
};

} // namespace Content
