/*
 * Turns one chain table of a level source into the chain record that is stored with the level.
 * ReadChainSource settles the kind and the loop flag first, because both decide which rules the
 * points must meet, then converts the points and runs the check for that kind. The checks see the
 * points as written, so a loop is closed only after them.
 */
#include "tools/content/ChainSource.h"
#include "tools/content/SourceKeys.h"

#include <cmath>
#include <limits>

namespace Content {

namespace {

using Chain = DataWriter::StaticPhysicsChain;

std::vector<Chain::Vertex> WholePixels(const SourceTable& table)
{
    std::vector<Chain::Vertex> vertices;
    for (const b2Vec2& point : table.Points("points")) {
        const bool whole = std::floor(point.x) == point.x && std::floor(point.y) == point.y;
        // A float holds every whole number up to 16,777,216 exactly, so within this limit the cast
        // to int32 loses nothing. Infinity passes the floor test and is caught here; NaN already
        // fails the floor test because it equals nothing.
        const float limit = 1e7f;
        if (!whole || std::fabs(point.x) > limit || std::fabs(point.y) > limit) {
            table.Fail("points", "a chain's points must be whole pixels within 10,000,000");
        }
        vertices.push_back({static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y)});
    }
    return vertices;
}

bool Same(const Chain::Vertex& a, const Chain::Vertex& b)
{
    return a.x == b.x && a.y == b.y;
}

std::string Point(const Chain::Vertex& v)
{
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + "]";
}

void CheckSolid(const SourceTable& table, const Chain& chain)
{
    // A loop of two points would only run back over its own line. This check comes first because
    // front() and back() below need a vertex to exist.
    const std::size_t least = chain.loop ? 3 : 2;
    if (chain.vertices.size() < least) {
        table.Fail("points", std::string(chain.loop ? "a loop" : "a solid chain") + " needs at least " +
                                 std::to_string(least) + " points");
    }
    for (std::size_t i = 0; i + 1 < chain.vertices.size(); ++i) {
        if (Same(chain.vertices[i], chain.vertices[i + 1])) {
            table.Fail("points", "the chain repeats the point " + Point(chain.vertices[i]) + ": it is degenerate");
        }
    }
    if (chain.loop && Same(chain.vertices.front(), chain.vertices.back())) {
        table.Fail("points", "the loop's last point repeats its first; a loop closes itself");
    }
}

void CheckOneWay(const SourceTable& table, const Chain& chain)
{
    if (chain.vertices.size() < 2) {
        table.Fail("points", "a one-way platform needs at least 2 points");
    }
    for (std::size_t i = 0; i + 1 < chain.vertices.size(); ++i) {
        // Equal x covers both cases at once: [0, 40] to [0, 80] is vertical, and [0, 40] twice has
        // no length. [0, 40] to [32, 80] is a slope and passes.
        if (chain.vertices[i].x == chain.vertices[i + 1].x) {
            table.Fail("points", "the one-way segment from " + Point(chain.vertices[i]) + " to " +
                                     Point(chain.vertices[i + 1]) + " is vertical or of no length: it is degenerate");
        }
    }
}

} // namespace

DataWriter::StaticPhysicsChain ReadChainSource(const SourceTable& table)
{
    table.AllowOnly(KeyNames(SourceTableKind::Chain));
    Chain chain;
    const std::string kind = table.String("kind", "solid");
    if (kind != "solid" && kind != "oneway") {
        table.Fail("kind", "\"kind\" must be \"solid\" or \"oneway\"");
    }
    chain.kind = kind == "solid" ? Chain::kSolid : Chain::kOneWay;
    chain.loop = table.Bool("loop", false);
    if (chain.loop && chain.kind == Chain::kOneWay) {
        table.Fail("loop", "a one-way platform cannot be a loop");
    }
    chain.vertices = WholePixels(table);
    if (chain.kind == Chain::kSolid) {
        CheckSolid(table, chain);
    } else {
        CheckOneWay(table, chain);
    }
    // The game's reader leaves out the last stored vertex of a loop.
    if (chain.loop) {
        // The points [0, 0], [32, 0], [32, 32] are stored as four vertices, with [0, 0] again at
        // the end. Doing this before CheckSolid would make every loop fail its test for a repeated
        // first point.
        chain.vertices.push_back(chain.vertices.front());
    }
    return chain;
}

} // namespace Content
