/*
 * Routes pointer events by index into a fixed set of PointerState objects, which do the queuing,
 * and advances them once per Update.
 */
#include "game/input/BufferedPointerInput.h"

#include "engine/core/Exceptions.h"
#include "engine/input/Pointer.h"

#include <algorithm>
#include <string>

namespace App {

// A negative count is raised to 0 first, since converted to the vector's unsigned size it would
// become huge.
BufferedPointerInput::BufferedPointerInput(TorvEngine::Pointer* pointer)
    : TorvEngine::PointerObserver(pointer)
    , m_pointers(pointer == nullptr ? 0 : std::max(0, pointer->GetMaxPointerCount()))
{
}

BufferedPointerInput::~BufferedPointerInput() = default;

const PointerState& BufferedPointerInput::GetPointerState(int index) const
{
    if (!IsBuffered(index)) {
        throw TorvUtil::ArgumentException("No pointer with index " + std::to_string(index) + ".");
    }
    return m_pointers[static_cast<std::size_t>(index)];
}

void BufferedPointerInput::Update(const TorvUtil::TimeStep& /*ts*/)
{
    for (PointerState& pointer : m_pointers) {
        pointer.Update();
    }
}

void BufferedPointerInput::OnPointerEvent(int index, int type, const b2Vec2& position, float /*time*/)
{
    // An unknown index is dropped here, while GetPointerState throws for the same index.
    if (IsBuffered(index)) {
        m_pointers[static_cast<std::size_t>(index)].SetEvent(type, position);
    }
}

bool BufferedPointerInput::IsBuffered(int index) const
{
    return index >= 0 && index < GetPointerCount();
}

}  // namespace App
