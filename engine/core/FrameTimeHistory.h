#pragma once

#include <deque>

namespace TorvUtil {

// The most recent frame times, oldest first, at most `capacity` of them.
class FrameTimeHistory {
public:
    explicit FrameTimeHistory(unsigned capacity);

    // Appends the value and drops the oldest ones beyond the capacity.
    void Push(float frameTime);

    const std::deque<float>& GetValues() const { return m_values; }

private:
    unsigned m_capacity;
    std::deque<float> m_values;
};

} // namespace TorvUtil
