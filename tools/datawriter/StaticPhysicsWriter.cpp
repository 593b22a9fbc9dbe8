/*
 * Writes a level's static physics as a signature, a chain count and the chains, each with its own
 * vertex count. Without chains it is just the signature and a zero.
 */
#include "tools/datawriter/StaticPhysicsWriter.h"

#include "engine/core/DataFileSignature.h"
#include "tools/datawriter/BinaryWriter.h"

#include <limits>
#include <stdexcept>

namespace DataWriter {

namespace {

std::int32_t CheckedCount(std::size_t count)
{
    // Compared as size_t, before the narrowing cast that could otherwise turn a huge count
    // negative.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("too many entries for a 32-bit count");
    }
    return static_cast<std::int32_t>(count);
}

void WriteChain(BinaryWriter& writer, const StaticPhysicsChain& chain)
{
    writer.WriteInt32(chain.kind);
    // Stored as a full 32-bit integer that is exactly 0 or 1.
    writer.WriteInt32(chain.loop ? 1 : 0);
    writer.WriteInt32(CheckedCount(chain.vertices.size()));
    for (const StaticPhysicsChain::Vertex& vertex : chain.vertices) {
        writer.WriteInt32(vertex.x);
        writer.WriteInt32(vertex.y);
    }
}

}  // namespace

void WriteStaticPhysicsSection(BinaryWriter& writer, const StaticPhysicsSection& section)
{
    writer.WriteSignature(TorvUtil::LevelStaticPhysicsSignature);
    writer.WriteInt32(CheckedCount(section.chains.size()));
    for (const StaticPhysicsChain& chain : section.chains) {
        WriteChain(writer, chain);
    }
}

}  // namespace DataWriter
