#pragma once

#include <cstdint>
#include <vector>

namespace TorvRenderer {

// The indices of one quad: its four vertices (left-bottom, right-bottom,
// left-top, right-top) as the two counter-clockwise triangles
// (0, 1, 2) and (3, 2, 1).
struct QuadIndices {
    std::uint16_t index[6];
};

// Indices for drawing runs of quads with one indexed draw. Record i belongs to
// vertices 4i..4i+3; the indices are 16-bit, so 16384 quads at most.
class QuadIndexTable {
public:
    // Makes the table hold at least `quadCount` records. It never shrinks and
    // existing records are never rewritten.
    void Ensure(int quadCount);

    int GetSize() const { return static_cast<int>(m_records.size()); }
    const QuadIndices& operator[](int quad) const { return m_records[quad]; }
    // The first index of the table, as glDrawElements takes it.
    const std::uint16_t* GetData() const { return m_records.empty() ? nullptr : m_records.front().index; }

private:
    std::vector<QuadIndices> m_records;
};

} // namespace TorvRenderer
