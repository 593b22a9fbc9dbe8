/*
 * Turns the text of a block's outline into a Box2D polygon in three stages that share no state.
 * AppendFloatList reads the fractions, BlockOutlinePoints scales them to metres around the block's
 * centre, and MakeBlockPolygon drops unusable points and builds the shape. Bad input gives fewer
 * points or the fallback box instead of an error.
 */
#include "game/behaviours/BlockOutline.h"

#include "game/physics/PolygonHull.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace App {

namespace {

bool IsFinite(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

std::vector<b2Vec2> UsablePoints(const std::vector<b2Vec2>& points)
{
    std::vector<b2Vec2> usable;
    for (const b2Vec2& point : points) {
        // The limit counts kept points only: with one NaN point among nine, the other eight are
        // all used.
        if (usable.size() == static_cast<std::size_t>(kMaxBlockOutlinePoints)) {
            break;
        }
        if (IsFinite(point)) {
            usable.push_back(point);
        }
    }
    return usable;
}

}  // namespace

void AppendFloatList(std::vector<float>& values, const std::string& text)
{
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(","));
    for (const std::string& piece : pieces) {
        try {
            // lexical_cast also accepts "nan" and "inf", so values read here can still be
            // non-finite until UsablePoints filters them.
            values.push_back(boost::lexical_cast<float>(piece));
        } catch (const boost::bad_lexical_cast&) {
            // Not a number: the next piece is tried.
        }
    }
}

std::vector<b2Vec2> BlockOutlinePoints(const std::vector<float>& xs, const std::vector<float>& ys, float halfWidth,
                                       float halfHeight, float metresPerPixel)
{
    const std::size_t count = std::min(xs.size(), ys.size());
    std::vector<b2Vec2> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Interpolates between the two edges. With a halfWidth of 32, 0 gives -32, 0.25 gives -16
        // and 1 gives 32; fractions outside 0 to 1 land outside the rectangle.
        const float x = (1.0f - xs[i]) * -halfWidth + xs[i] * halfWidth;
        const float y = (1.0f - ys[i]) * -halfHeight + ys[i] * halfHeight;
        points.emplace_back(x * metresPerPixel, y * metresPerPixel);
    }
    return points;
}

b2PolygonShape MakeBlockPolygon(const std::vector<b2Vec2>& points)
{
    const std::vector<b2Vec2> usable = UsablePoints(points);
    b2PolygonShape polygon;
    if (!IsPolygonTheLibraryTakes(usable)) {
        polygon.SetAsBox(1.0f, 1.0f);
        return polygon;
    }
    // Set builds the convex hull itself, so the points need no particular order.
    polygon.Set(usable.data(), static_cast<int32>(usable.size()));
    return polygon;
}

}  // namespace App
