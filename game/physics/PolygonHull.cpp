#include "game/physics/PolygonHull.h"

#include <box2d/b2_common.h>

#include <cmath>
#include <cstddef>

namespace App {

namespace {

// The library merges a point into an earlier one closer than this.
constexpr float kWeldDistanceSquared = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);

bool IsFinite(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

std::vector<b2Vec2> Welded(const std::vector<b2Vec2>& points)
{
    std::vector<b2Vec2> kept;
    for (const b2Vec2& point : points) {
        bool unique = true;
        for (const b2Vec2& earlier : kept) {
            unique = unique && b2DistanceSquared(point, earlier) >= kWeldDistanceSquared;
        }
        if (unique) {
            kept.push_back(point);
        }
    }
    return kept;
}

std::size_t RightmostLowest(const std::vector<b2Vec2>& ps)
{
    std::size_t first = 0;
    for (std::size_t i = 1; i < ps.size(); ++i) {
        if (ps[i].x > ps[first].x || (ps[i].x == ps[first].x && ps[i].y < ps[first].y)) {
            first = i;
        }
    }
    return first;
}

// The point after `from` on the hull: the one that no other lies clockwise
// of, the farther one when two lie in line. The candidates are tried in the
// order the library tries them, so that ties and float rounding decide alike.
std::size_t NextHullPoint(const std::vector<b2Vec2>& ps, std::size_t from)
{
    std::size_t next = 0;
    for (std::size_t j = 1; j < ps.size(); ++j) {
        if (next == from) {
            next = j;
            continue;
        }
        const b2Vec2 r = ps[next] - ps[from];
        const b2Vec2 v = ps[j] - ps[from];
        const float turn = b2Cross(r, v);
        if (turn < 0.0f || (turn == 0.0f && v.LengthSquared() > r.LengthSquared())) {
            next = j;
        }
    }
    return next;
}

// The hull by gift wrapping, as the library builds it; empty when the walk
// does not close within the library's vertex limit.
std::vector<b2Vec2> Hull(const std::vector<b2Vec2>& ps)
{
    std::vector<b2Vec2> hull;
    const std::size_t first = RightmostLowest(ps);
    std::size_t current = first;
    do {
        if (hull.size() == static_cast<std::size_t>(b2_maxPolygonVertices)) {
            return {};
        }
        hull.push_back(ps[current]);
        current = NextHullPoint(ps, current);
    } while (current != first);
    return hull;
}

// The tests the library makes of a hull, with their arithmetic in the same
// order: edges of some length, an area above its epsilon (summed as a fan
// from the first vertex) and a centroid that is a number.
bool IsUsableHull(const std::vector<b2Vec2>& hull)
{
    if (hull.size() < 3) {
        return false;
    }
    const b2Vec2 s = hull[0];
    float area = 0.0f;
    b2Vec2 centroid(0.0f, 0.0f);
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2& after = hull[i + 1 < hull.size() ? i + 1 : 0];
        if ((after - hull[i]).LengthSquared() <= b2_epsilon * b2_epsilon) {
            return false;
        }
        const b2Vec2 e1 = hull[i] - s;
        const b2Vec2 e2 = after - s;
        const float triangleArea = 0.5f * b2Cross(e1, e2);
        area += triangleArea;
        centroid += triangleArea * (1.0f / 3.0f) * (e1 + e2);
    }
    if (!(area > b2_epsilon) || !std::isfinite(area)) {
        return false;
    }
    return IsFinite((1.0f / area) * centroid + s);
}

}  // namespace

bool IsPolygonTheLibraryTakes(const std::vector<b2Vec2>& points)
{
    if (points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
        return false;
    }
    for (const b2Vec2& point : points) {
        if (!IsFinite(point)) {
            return false;
        }
    }
    const std::vector<b2Vec2> welded = Welded(points);
    return welded.size() >= 3 && IsUsableHull(Hull(welded));
}

}  // namespace App
