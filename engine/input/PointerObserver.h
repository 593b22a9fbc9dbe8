#pragma once

#include <box2d/b2_math.h>

namespace TorvUtil {
class TimeStep;
}

namespace TorvEngine {

class Pointer;

// Receives the pointer events of one Pointer, and its per-frame update after
// the game has run. Registers itself with its source for its whole life.
class PointerObserver {
public:
    // pointer may be null: the observer then hears nothing.
    explicit PointerObserver(Pointer* pointer);
    virtual ~PointerObserver();

    PointerObserver(const PointerObserver&) = delete;
    PointerObserver& operator=(const PointerObserver&) = delete;

    virtual void Update(const TorvUtil::TimeStep& ts) = 0;
    // type: 0 release, 1 press, 2 drag, 3 move while up.
    virtual void OnPointerEvent(int index, int type, const b2Vec2& position, float time) = 0;

    // Null once the Pointer has been destroyed.
    Pointer* GetPointer() const { return m_pointer; }

private:
    friend class Pointer;
    Pointer* m_pointer;
};

} // namespace TorvEngine
