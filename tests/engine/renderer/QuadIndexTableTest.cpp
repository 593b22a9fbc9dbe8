/*
 * Checks the growing table that holds six vertex indices for each quad, stored back to back so
 * that a draw call can use them as one array.
 */
#include "engine/renderer/QuadIndexTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TorvRenderer::QuadIndexTable;

std::vector<int> Record(const QuadIndexTable& table, int quad)
{
    const auto& r = table[quad].index;
    return {r[0], r[1], r[2], r[3], r[4], r[5]};
}

TEST(QuadIndexTable, GrowsOnDemandAndNeverShrinks)
{
    QuadIndexTable table;
    EXPECT_EQ(table.GetSize(), 0);
    EXPECT_EQ(table.GetData(), nullptr);

    table.Ensure(100);
    EXPECT_EQ(table.GetSize(), 100);
    table.Ensure(150);
    EXPECT_EQ(table.GetSize(), 150);
    table.Ensure(120);
    EXPECT_EQ(table.GetSize(), 150);
    table.Ensure(0);
    table.Ensure(-1);
    EXPECT_EQ(table.GetSize(), 150);

    // Records are laid out back to back, as one index array.
    EXPECT_EQ(&table[1].index[0], table.GetData() + 6);
}

TEST(QuadIndexTable, EveryRecordHoldsTheTwoTrianglesOfItsQuad)
{
    QuadIndexTable table;
    table.Ensure(10);
    // Quad 16383 ends at vertex 4 * 16383 + 3 = 65535, the last one a 16-bit index can reach.
    table.Ensure(16384);
    for (int quad : {0, 1, 9, 10, 149, 16383}) {
        SCOPED_TRACE(quad);
        const int v = 4 * quad;
        // Quad 1 gives 4, 5, 6 and 7, 6, 5.
        EXPECT_EQ(Record(table, quad), (std::vector<int>{v, v + 1, v + 2, v + 3, v + 2, v + 1}));
    }
}

} // namespace
