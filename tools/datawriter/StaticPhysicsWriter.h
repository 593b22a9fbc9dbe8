#pragma once

#include <cstdint>
#include <vector>

namespace DataWriter {

class BinaryWriter;

// One polyline of a level's collision geometry, in whole pixels, y up.
struct StaticPhysicsChain {
    struct Vertex {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    static constexpr std::int32_t kSolid = 1;
    static constexpr std::int32_t kOneWay = 2;

    // kSolid or kOneWay; any other value is written as it is, for tests of the reader.
    std::int32_t kind = kSolid;
    // Solid chains only: closes the chain. The reader leaves out the last
    // stored vertex of a loop, so a loop is stored with its first vertex repeated.
    bool loop = false;
    std::vector<Vertex> vertices;
};

// The static-physics section of a level file.
struct StaticPhysicsSection {
    std::vector<StaticPhysicsChain> chains;
};

// The section signature, the chain count, then each chain's kind, loop flag,
// vertex count and vertices (x then y). A default section writes no chains.
void WriteStaticPhysicsSection(BinaryWriter& writer, const StaticPhysicsSection& section);

}  // namespace DataWriter
