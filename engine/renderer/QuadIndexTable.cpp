/*
 * Grows a table of 16-bit vertex indices, six to a quad, by appending records in the triangle
 * order chosen at construction.
 */
#include "engine/renderer/QuadIndexTable.h"

namespace TorvRenderer {

static_assert(sizeof(QuadIndices) == 6 * sizeof(std::uint16_t), "quad records must be packed for glDrawElements");

void QuadIndexTable::Ensure(int quadCount)
{
    if (quadCount <= GetSize()) {
        return;
    }
    const int oldSize = GetSize();
    m_records.resize(static_cast<std::size_t>(quadCount));
    for (int i = oldSize; i < quadCount; ++i) {
        // Quad 16383, the last that fits, takes vertices 65532 to 65535; the next one would wrap
        // round to vertex 0.
        const auto first = static_cast<std::uint16_t>(4 * i);
        const std::uint16_t rb = first + 1;
        const std::uint16_t lt = first + 2;
        const std::uint16_t rt = first + 3;
        m_records[static_cast<std::size_t>(i)] = m_order == QuadIndexOrder::Strip
            ? QuadIndices{{first, rb, lt, lt, rb, rt}}
            : QuadIndices{{first, rb, lt, rt, lt, rb}};
    }
}

} // namespace TorvRenderer
