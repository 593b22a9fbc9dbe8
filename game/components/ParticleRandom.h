#pragma once

#include <random>

namespace App {

// The engine every particle draw comes from: the level's Mersenne Twister.
using ParticleRandomEngine = std::mt19937;

// One uniform float in [min, max), drawn as the particles have always drawn
// it: the engine's 32-bit output converted to a float, divided by 2^32, times
// (max - min), plus min, all in floats; a result that rounds up to max is
// drawn again (so one call may take more than one output). Needs finite
// bounds with min < max: an infinite bound would draw for ever.
float DrawUniform(ParticleRandomEngine& engine, float min, float max);

// A uniform range bound to an engine. A range whose minimum is not below its
// maximum always gives the minimum and takes nothing from the engine.
class RandomRange {
public:
    // Bound to no engine: always gives the minimum, 0.
    RandomRange() = default;
    RandomRange(ParticleRandomEngine* engine, float min, float max);

    float Sample() const;
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }

private:
    ParticleRandomEngine* m_engine = nullptr;
    float m_min = 0.0f;
    float m_max = 0.0f;
};

// A normal distribution bound to an engine, drawn by the Box-Muller method in
// pairs of uniform draws in [0, 1): one call takes a new pair and gives the
// cosine value, the next gives the sine value of the same pair. Each holder
// keeps its own pair, so two holders over one engine interleave their draws.
class RandomNormal {
public:
    // Bound to no engine; must be given one before sampling.
    RandomNormal() = default;
    RandomNormal(ParticleRandomEngine* engine, float mean, float standardDeviation);

    float Sample();
    float GetMean() const { return m_mean; }
    float GetStandardDeviation() const { return m_standardDeviation; }

private:
    ParticleRandomEngine* m_engine = nullptr;
    float m_mean = 0.0f;
    float m_standardDeviation = 1.0f;
    // The first uniform draw of the current pair and the radius taken from
    // the second; valid while the pair's sine value is still owed.
    float m_u1 = 0.0f;
    float m_rho = 0.0f;
    bool m_pairValid = false;
};

}  // namespace App
