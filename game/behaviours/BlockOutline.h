#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_polygon_shape.h>

#include <string>
#include <vector>

namespace App {

// The most points a block's outline takes: the physics library's polygon limit.
constexpr int kMaxBlockOutlinePoints = 8;

// Appends the numbers of comma-separated text in order. A piece that is not a
// whole number (an empty piece between two commas, a word, a space around
// the digits) is skipped, so later pieces keep their order but move up.
void AppendFloatList(std::vector<float>& values, const std::string& text);

// The points of a block's outline in the body's frame, in metres: each x and
// y is a fraction of the block's rectangle (0 the left or bottom edge, 1 the
// right or top edge) of half extents `halfWidth` and `halfHeight` pixels.
// Only as many points as the shorter list has values.
std::vector<b2Vec2> BlockOutlinePoints(const std::vector<float>& xs, const std::vector<float>& ys, float halfWidth,
                                       float halfHeight, float metresPerPixel);

// The convex polygon over the points, as the physics library builds it from
// points. Points that are not finite numbers are left out and only the first
// kMaxBlockOutlinePoints of the rest are used. When what remains makes no
// polygon the library can take (fewer than three points once points closer
// than its weld distance are merged, all in one line, or a hull of almost no
// area) the result is a box of half extents 1 metre around the origin, the
// library's own fallback; the library itself would abort the process.
b2PolygonShape MakeBlockPolygon(const std::vector<b2Vec2>& points);

}  // namespace App
