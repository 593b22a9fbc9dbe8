#include "game/components/ParticleRandom.h"

#include <cmath>

namespace App {

namespace {

// 2^32 as a float: the engine's largest output plus one, which rounds to it.
constexpr float EngineSpan = 4294967296.0f;
constexpr float Pi = 3.14159265358979323846f;

static_assert(ParticleRandomEngine::min() == 0 && ParticleRandomEngine::max() == 0xffffffffu,
              "the draws assume a full 32-bit engine");

}  // namespace

float DrawUniform(ParticleRandomEngine& engine, float min, float max)
{
    for (;;) {
        // The conversion rounds large outputs up, so the fraction can reach 1
        // and the result max; such a result is drawn again.
        const float fraction = static_cast<float>(engine()) / EngineSpan;
        const float result = fraction * (max - min) + min;
        if (result < max) {
            return result;
        }
    }
}

RandomRange::RandomRange(ParticleRandomEngine* engine, float min, float max)
    : m_engine(engine), m_min(min), m_max(max)
{
}

float RandomRange::Sample() const
{
    if (m_engine != nullptr && m_min < m_max) {
        return DrawUniform(*m_engine, m_min, m_max);
    }
    return m_min;
}

RandomNormal::RandomNormal(ParticleRandomEngine* engine, float mean, float standardDeviation)
    : m_engine(engine), m_mean(mean), m_standardDeviation(standardDeviation)
{
}

float RandomNormal::Sample()
{
    float unit;
    if (!m_pairValid) {
        m_u1 = DrawUniform(*m_engine, 0.0f, 1.0f);
        const float u2 = DrawUniform(*m_engine, 0.0f, 1.0f);
        // 1 - u2 lies in (0, 1]: the logarithm is finite.
        m_rho = std::sqrt(-2.0f * std::log(1.0f - u2));
        m_pairValid = true;
        unit = std::cos(2.0f * Pi * m_u1);
    } else {
        m_pairValid = false;
        unit = std::sin(2.0f * Pi * m_u1);
    }
    return m_rho * unit * m_standardDeviation + m_mean;
}

}  // namespace App
