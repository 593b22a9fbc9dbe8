#pragma once

#include "engine/input/PointerObserver.h"
#include "game/input/PointerState.h"

#include <vector>

namespace TorvEngine {
class Pointer;
}

namespace App {

// The game's per-frame view of the pointers: one PointerState per pointer
// index the source can report.
class BufferedPointerInput : public TorvEngine::PointerObserver {
public:
    // Registers with the pointer source and keeps one state for each of its
    // pointers; a null source gives no pointers.
    explicit BufferedPointerInput(TorvEngine::Pointer* pointer);
    ~BufferedPointerInput() override;

    int GetPointerCount() const { return static_cast<int>(m_pointers.size()); }
    // Throws ArgumentException unless 0 <= index < GetPointerCount().
    const PointerState& GetPointerState(int index) const;

    // Advances every pointer by one frame, in index order; the time step is not used.
    void Update(const TorvUtil::TimeStep& ts) override;
    // Hands the event to the pointer at `index`; an index outside the buffered
    // range is ignored. The time is not used.
    void OnPointerEvent(int index, int type, const b2Vec2& position, float time) override;

private:
    bool IsBuffered(int index) const;

    std::vector<PointerState> m_pointers;
};

}  // namespace App
