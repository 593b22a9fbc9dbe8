#pragma once

#include "tools/datawriter/ParameterSetWriter.h"

#include <box2d/b2_math.h>

#include <cstdint>

namespace DataWriter {

class BinaryWriter;

// A layer of a level. The flags are stored as 32-bit integers, of which any
// value other than 0 reads as true.
struct LayerRecord {
    std::uint64_t id = 0;
    Parameters parameters;
    b2Vec2 parallax{1.0f, 1.0f};
    b2Vec2 size{0.0f, 0.0f};
    b2Vec2 viewSize{0.0f, 0.0f};
    std::int32_t clipped = 0;
    std::int32_t disabled = 0;
    std::int32_t visible = 1;
    std::int32_t usesViewSize = 0;
    float alpha = 1.0f;
};

// The id, the parameters, parallax, size and view size, the flags clipped,
// disabled, visible and uses-view-size, then alpha.
void WriteLayerRecord(BinaryWriter& writer, const LayerRecord& record);

}  // namespace DataWriter
