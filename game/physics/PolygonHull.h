#pragma once

#include <box2d/b2_math.h>

#include <vector>

namespace App {

// Whether the physics library builds a polygon from these points (at most its
// vertex limit of them, all finite) instead of aborting the process: at least
// three points once those closer than its weld distance are merged, a hull
// that closes within the vertex limit, edges of some length, an area above
// its epsilon and a centroid that is a number. The arithmetic is the
// library's own, in its order, so that rounding decides alike.
bool IsPolygonTheLibraryTakes(const std::vector<b2Vec2>& points);

}  // namespace App
