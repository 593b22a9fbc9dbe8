#pragma once

namespace TorvUtil {

// The time record handed by const reference to every update. Every inverse
// is 0 when its value is zero, negative or not a number.
class TimeStep {
public:
    // elapsed: real seconds of the frame; the simulated delta is steps x fixedStep.
    TimeStep(float elapsed, int steps, float fixedStep);

    float GetElapsed() const { return m_elapsed; }
    float GetInverseElapsed() const { return m_inverseElapsed; }
    // The time the game advances by in this update.
    float GetDelta() const { return m_delta; }
    float GetInverseDelta() const { return m_inverseDelta; }
    int GetSteps() const { return m_steps; }
    float GetFixedStep() const { return m_fixedStep; }
    float GetInverseFixedStep() const { return m_inverseFixedStep; }

private:
    float m_elapsed;
    float m_inverseElapsed;
    float m_delta;
    float m_inverseDelta;
    int m_steps;
    float m_fixedStep;
    float m_inverseFixedStep;
};

} // namespace TorvUtil
