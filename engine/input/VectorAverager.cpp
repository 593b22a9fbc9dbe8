/*
 * Stores samples as they arrive and works out their mean only in Update.
 */
#include "engine/input/VectorAverager.h"

namespace TorvEngine {

VectorAverager::VectorAverager() = default;

void VectorAverager::AddSample(const Vector3& sample)
{
    m_samples.push_back(sample);
}

void VectorAverager::Update(const TorvUtil::TimeStep&)
{
    m_average = Vector3();
    for (const Vector3& sample : m_samples) {
        m_average.x += sample.x;
        m_average.y += sample.y;
        m_average.z += sample.z;
    }
    // Guards the division by zero. Samples with x 1 and 3 give a sum of 4, an inverse of 0.5 and
    // an average of 2.
    if (!m_samples.empty()) {
        const float inverse = 1.0f / static_cast<float>(m_samples.size());
        m_average.x *= inverse;
        m_average.y *= inverse;
        m_average.z *= inverse;
    }
}

} // namespace TorvEngine
