/*
 * Turns vertex lists into fixtures on one body: solid chains as a pair of opposed chain shapes,
 * one-way segments as thin four-cornered polygons. Input is checked before it reaches the library,
 * and bad geometry is refused with an exception that begins with the caller's source text.
 * WithoutRepeatedVertices is meant to run first, since AddSolidChain refuses repeats rather than
 * dropping them.
 */
#include "game/physics/StaticChainBuilder.h"

#include "game/physics/PolygonHull.h"

#include "engine/core/Exceptions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_common.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

namespace App {

namespace {

// The library's own test for vertices too close to make an edge.
bool TooClose(const b2Vec2& a, const b2Vec2& b)
{
    return b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop;
}

bool IsFinite(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

[[noreturn]] void Refuse(const std::string& source, const std::string& reason)
{
    throw TorvUtil::InvalidDataException(source + ": " + reason);
}

b2FixtureDef StaticFixtureDef(const b2Shape* shape)
{
    b2FixtureDef def;
    def.shape = shape;
    def.filter.categoryBits = StaticChainBuilder::kCategoryBits;
    return def;
}

}  // namespace

// Compares each vertex with the last one kept, not with its direct predecessor. With a slop of
// 0.005, x values 0, 0.004 and 0.008 keep 0 and 0.008.
std::vector<b2Vec2> WithoutRepeatedVertices(const std::vector<b2Vec2>& vertices, bool loop)
{
    std::vector<b2Vec2> kept;
    kept.reserve(vertices.size());
    for (const b2Vec2& vertex : vertices) {
        if (kept.empty() || !TooClose(kept.back(), vertex)) {
            kept.push_back(vertex);
        }
    }
    // In a loop the last vertex also borders the first, so trailing ones too close to it go as
    // well.
    while (loop && kept.size() > 1 && TooClose(kept.back(), kept.front())) {
        kept.pop_back();
    }
    return kept;
}

StaticChainBuilder::StaticChainBuilder(b2Body* body) : m_body(body)
{
}

void StaticChainBuilder::AddSolidChain(const std::vector<b2Vec2>& vertices, bool loop, const std::string& source)
{
    // Must precede the distance test: comparisons with NaN are false, so such a vertex would pass
    // as distinct.
    if (!std::all_of(vertices.begin(), vertices.end(), IsFinite)) {
        Refuse(source, "a vertex is not a finite number");
    }
    if (WithoutRepeatedVertices(vertices, loop).size() != vertices.size()) {
        Refuse(source, "vertices repeat");
    }
    if (loop && vertices.size() < 3) {
        Refuse(source, "a solid loop needs at least three distinct vertices");
    }
    if (!loop && vertices.size() < 2) {
        Refuse(source, "a solid chain needs at least two distinct vertices");
    }
    AddChainFixture(vertices, loop);
    // A chain shape collides from one side only, so the reversed copy covers the other.
    AddChainFixture(std::vector<b2Vec2>(vertices.rbegin(), vertices.rend()), loop);
}

void StaticChainBuilder::AddChainFixture(const std::vector<b2Vec2>& vertices, bool loop)
{
    const auto count = static_cast<int32>(vertices.size());
    b2ChainShape chain;
    if (loop) {
        chain.CreateLoop(vertices.data(), count);
    } else {
        // An open chain has no neighbours beyond its ends, so the vertices next to the ends stand
        // in for them. For two vertices these are the opposite ends. Needs at least two vertices,
        // which AddSolidChain ensures.
        chain.CreateChain(vertices.data(), count, vertices[1], vertices[count - 2]);
    }
    const b2FixtureDef def = StaticFixtureDef(&chain);
    // The library clones the shape, so the local one may go out of scope.
    m_body->CreateFixture(&def);
}

b2Fixture* StaticChainBuilder::AddOneWaySlab(const b2Vec2& a, const b2Vec2& b, const std::string& source)
{
    if (!IsFinite(a) || !IsFinite(b)) {
        Refuse(source, "a vertex is not a finite number");
    }
    const b2Vec2 depth(0.0f, kSlabDepth);
    // The segment is the slab's upper edge, and the body of the slab hangs kSlabDepth below it.
    const b2Vec2 points[4] = {b, a, a - depth, b - depth};
    // Two ends apart across and each end apart from its lowered copy make a
    // slab whose four corners the library's hull keeps; anything less is a
    // degenerate polygon, which it refuses by aborting.
    if (std::fabs(b.x - a.x) <= b2_linearSlop) {
        Refuse(source, "a one-way segment is vertical or too short");
    }
    // Float steps widen with distance: near y = 1000000 they are 0.0625, so a depth under half of
    // that would be rounded away.
    if (a.y - points[2].y <= b2_linearSlop || b.y - points[3].y <= b2_linearSlop) {
        Refuse(source, "a one-way segment lies too far from the origin");
    }
    // Far from the origin a long, thin slab rounds to a hull the library
    // cannot close.
    if (!IsPolygonTheLibraryTakes({points, points + 4})) {
        Refuse(source, "a one-way segment makes no slab the physics library can take");
    }
    b2PolygonShape slab;
    slab.Set(points, 4);
    const b2FixtureDef def = StaticFixtureDef(&slab);
    return m_body->CreateFixture(&def);
}

}  // namespace App
