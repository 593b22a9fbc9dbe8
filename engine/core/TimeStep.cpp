#include "engine/core/TimeStep.h"

namespace TorvUtil {

namespace {

float InverseOrZero(float value)
{
    // Written so that NaN, which fails every comparison, also yields 0.
    return value > 0.0f ? 1.0f / value : 0.0f;
}

} // namespace

TimeStep::TimeStep(float elapsed, int steps, float fixedStep)
    : m_elapsed(elapsed),
      m_inverseElapsed(InverseOrZero(elapsed)),
      m_delta(static_cast<float>(steps) * fixedStep),
      m_inverseDelta(InverseOrZero(m_delta)),
      m_steps(steps),
      m_fixedStep(fixedStep),
      m_inverseFixedStep(InverseOrZero(fixedStep))
{
}

} // namespace TorvUtil
