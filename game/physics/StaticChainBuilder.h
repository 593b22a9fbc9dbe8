#pragma once

#include <box2d/b2_math.h>

#include <cstdint>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;

namespace App {

// Drops each vertex that lies within the physics library's linear slop of the
// vertex kept before it, and for a loop also a last vertex that meets the
// first again. The library refuses (aborting the process) chains and edges
// whose vertices are that close.
std::vector<b2Vec2> WithoutRepeatedVertices(const std::vector<b2Vec2>& vertices, bool loop);

// Puts a level's fixed collision geometry on its static body, in metres. What
// the physics library cannot take is refused with TorvUtil::InvalidDataException,
// whose message begins with the source given (the file and the chain).
class StaticChainBuilder {
public:
    // The collision category of every fixture of the level's geometry.
    static constexpr std::uint16_t kCategoryBits = 2;
    // How deep a one-way platform's slab reaches under its segment: 8 pixels.
    static constexpr float kSlabDepth = 0.125f;

    explicit StaticChainBuilder(b2Body* body);

    // A chain solid from both sides. The library's chains collide only on one
    // side, so the chain is built twice, once in each direction; the ends of
    // an open chain bend back on themselves, so that a body meeting an end
    // bounces off it instead of riding over it. The vertices must be free of
    // repeats (WithoutRepeatedVertices); an open chain needs two, a loop three.
    void AddSolidChain(const std::vector<b2Vec2>& vertices, bool loop, const std::string& source);

    // The slab of one one-way segment: the convex hull of the two ends and
    // the two ends lowered by kSlabDepth. A segment too short across, or too
    // far from the origin to be lowered, is refused, as is a vertical one.
    b2Fixture* AddOneWaySlab(const b2Vec2& a, const b2Vec2& b, const std::string& source);

private:
    void AddChainFixture(const std::vector<b2Vec2>& vertices, bool loop);

    b2Body* m_body;
};

}  // namespace App
