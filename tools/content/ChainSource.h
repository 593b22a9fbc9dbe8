#pragma once

#include "tools/content/SourceTable.h"
#include "tools/datawriter/StaticPhysicsWriter.h"

namespace Content {

// One polyline of a level's collision geometry, in whole pixels:
//   [[chain]]
//   kind = "solid" | "oneway"
//   loop = false            solid chains only: closes the chain; the first
//                           point is not repeated at the end
//   points = [[0, 40], [416, 40]]
// Refuses, at its line, a chain the physics library cannot take: a solid
// chain of fewer than two points (a loop of fewer than three), two points in
// a row that coincide, a loop whose last point repeats its first, and a
// one-way segment that is vertical or of no length (its slab would have no
// area).
DataWriter::StaticPhysicsChain ReadChainSource(const SourceTable& table);

} // namespace Content
