#pragma once

#include <cstdint>
#include <vector>

namespace TorvRenderer {

// The indices of one quad: its four vertices (left-bottom, right-bottom,
// left-top, right-top) as two counter-clockwise triangles.
struct QuadIndices {
    std::uint16_t index[6];
};

// The order in which a quad's two triangles take its vertices. The
// rasteriser's edge arithmetic depends on which vertex of a triangle comes
// first, so only the order of a triangle strip, (0, 1, 2) and (2, 1, 3),
// covers exactly the pixels of the same quad drawn as a strip of four.
enum class QuadIndexOrder {
    Triangles, // (0, 1, 2), (3, 2, 1)
    Strip,     // (0, 1, 2), (2, 1, 3)
};

// Indices for drawing runs of quads with one indexed draw. Record i belongs to
// vertices 4i..4i+3; the indices are 16-bit, so 16384 quads at most.
class QuadIndexTable {
public:
    explicit QuadIndexTable(QuadIndexOrder order = QuadIndexOrder::Triangles)
        : m_order(order)
    {
    }

    // Makes the table hold at least `quadCount` records. It never shrinks and
    // existing records are never rewritten.
    void Ensure(int quadCount);

    int GetSize() const { return static_cast<int>(m_records.size()); }
    const QuadIndices& operator[](int quad) const { return m_records[quad]; }
    // The first index of the table, as glDrawElements takes it.
    const std::uint16_t* GetData() const { return m_records.empty() ? nullptr : m_records.front().index; }

private:
    QuadIndexOrder m_order;
    std::vector<QuadIndices> m_records;
};

} // namespace TorvRenderer
