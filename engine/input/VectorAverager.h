#pragma once

#include <vector>

namespace TorvUtil {
class TimeStep;
}

namespace TorvEngine {

// Averages queued three-component samples (an accelerometer's, say) once a
// frame. The desktop build feeds it nothing.
class VectorAverager {
public:
    struct Vector3 {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    VectorAverager();

    // Samples are kept: every update averages all samples added so far.
    void AddSample(const Vector3& sample);

    // Recomputes the average; (0, 0, 0) when there are no samples.
    void Update(const TorvUtil::TimeStep& ts);

    // The average as of the last Update.
    const Vector3& GetAverage() const { return m_average; }

private:
    std::vector<Vector3> m_samples;
    Vector3 m_average;
};

} // namespace TorvEngine
