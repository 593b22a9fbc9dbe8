#pragma once

#include <set>

namespace TorvUtil {
class TimeStep;
}

namespace TorvEngine {

class PointerObserver;

// The engine's touch pointers. The desktop window reports none, so this
// source only hands the per-frame update to its observers.
class Pointer {
public:
    Pointer();
    // Observers still registered are left with a null source.
    ~Pointer();

    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // How many pointers can be down at once: 12.
    int GetMaxPointerCount() const { return m_maxPointerCount; }

    // Hands the frame's time step to every observer, after the game has run.
    void Update(const TorvUtil::TimeStep& ts);

    void AddObserver(PointerObserver* observer);
    void RemoveObserver(PointerObserver* observer);

private:
    int m_maxPointerCount;
    std::set<PointerObserver*> m_observers;
};

} // namespace TorvEngine
