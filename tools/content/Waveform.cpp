/*
 * Parses the wave name of a source and produces its samples one by one. The oscillator keeps its
 * phase between calls as a fraction of a period, so the frequency may change from sample to sample
 * without a jump in phase.
 */
#include "tools/content/Waveform.h"

#include <cmath>

namespace Content {

Wave ReadWave(const SourceTable& source)
{
    const std::string wave = source.String("wave", "sine");
    if (wave == "sine") {
        return Wave::Sine;
    }
    if (wave == "square") {
        return Wave::Square;
    }
    if (wave == "triangle") {
        return Wave::Triangle;
    }
    if (wave == "saw") {
        return Wave::Saw;
    }
    if (wave == "noise") {
        return Wave::Noise;
    }
    source.Fail("wave", "\"wave\" must be \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\"");
}

Oscillator::Oscillator(Wave wave, std::uint32_t seed) : m_wave(wave), m_random(seed)
{
}

float Oscillator::Next(float frequency)
{
    // The sample uses the phase from before the step, so the first one is at phase 0.
    const double phase = m_phase;
    m_phase += static_cast<double>(frequency) / SynthRate;
    const bool wrapped = m_phase >= 1.0;
    // Keeps only the fraction, even if a high frequency steps over several periods.
    m_phase -= std::floor(m_phase);
    switch (m_wave) {
    case Wave::Sine:
        return static_cast<float>(std::sin(2.0 * M_PI * phase));
    case Wave::Square:
        return phase < 0.5 ? 0.7f : -0.7f;
    case Wave::Triangle:
        // Rises from -1 at phase 0 to 1 at 0.5, then falls back towards -1.
        return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Saw:
        return static_cast<float>(0.8 * (2.0 * phase - 1.0));
    case Wave::Noise:
        // The phase test gives the very first call a value, as nothing has wrapped yet.
        if (wrapped || phase == 0.0) {
            m_held = static_cast<float>(m_random() % 65536) / 32768.0f - 1.0f;
        }
        return m_held;
    }
    return 0.0f;
}

} // namespace Content
