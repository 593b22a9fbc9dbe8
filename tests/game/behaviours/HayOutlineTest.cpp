/*
 * Follows an outline from text to physics shape: comma-separated lists become floats, two lists of
 * fractions become points in metres, and those points become a convex polygon or a fallback box.
 * Each stage is tested on its own with literal input, so a failure points at one stage; only the
 * zero-size case feeds the second stage's output into the third. The polygon table runs through
 * two tests, one comparing vertices and one putting the shape on a body in a stepped world.
 */
#include "game/behaviours/BlockOutline.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using App::AppendFloatList;
using App::BlockOutlinePoints;
using App::MakeBlockPolygon;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ListCase {
    const char* name;
    std::string text;
    std::vector<float> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's contents.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloatListTest : public testing::TestWithParam<ListCase> {};

TEST_P(FloatListTest, KeepsTheNumbersInOrder)
{
    std::vector<float> values;
    AppendFloatList(values, GetParam().text);
    // The comparison is exact, which holds because every number in the table has an exact float
    // form. A new case with a value such as 0.1 needs the same rounding on both sides.
    EXPECT_EQ(values, GetParam().expected);
}

// A piece that is not wholly a number is dropped and leaves no gap: in "1, 2,3 ,4" the leading
// space spoils " 2" and the trailing one spoils "3 ", so 1 and 4 become neighbours. 1e39 lies
// above the largest float, about 3.4e38, and is dropped, not stored as infinity.
INSTANTIATE_TEST_SUITE_P(
    Lists, FloatListTest,
    testing::Values(ListCase{"Empty", "", {}}, ListCase{"OneValue", "0.5", {0.5f}},
                    ListCase{"Corners", "0,1,1,0", {0.0f, 1.0f, 1.0f, 0.0f}},
                    ListCase{"EmptyPieceSkipped", "1,,2", {1.0f, 2.0f}},
                    ListCase{"CommasOnly", ",,", {}}, ListCase{"TrailingComma", "0.25,", {0.25f}},
                    ListCase{"WordSkippedLaterValuesMoveUp", "a,2,3", {2.0f, 3.0f}},
                    ListCase{"SpaceMakesAPieceNoNumber", "1, 2,3 ,4", {1.0f, 4.0f}},
                    ListCase{"Exponent", "1e2,-0.5", {100.0f, -0.5f}},
                    ListCase{"TooBigForAFloat", "1e39,7", {7.0f}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// A plain TEST can share this suite name because the parameterised cases are registered under the
// prefix "Lists/".
TEST(FloatListTest, AppendsBehindWhatIsThere)
{
    std::vector<float> values{9.0f};
    AppendFloatList(values, "1,2");
    EXPECT_EQ(values, (std::vector<float>{9.0f, 1.0f, 2.0f}));
}

TEST(FloatListTest, NotANumberIsANumberToTheList)
{
    std::vector<float> values;
    AppendFloatList(values, "nan,inf");
    ASSERT_EQ(values.size(), 2u);
    // NaN is unequal even to itself, so comparing whole vectors would fail here.
    EXPECT_TRUE(std::isnan(values[0]));
    EXPECT_EQ(values[1], kInf);
}

// Half extents 32 x 16 pixels at 64 pixels a metre.
TEST(BlockOutlinePointsTest, FractionsRunFromEdgeToEdgeInMetres)
{
    // A fraction f lands at (2f - 1) * half extent * scale. For x, 0 gives -32 / 64 = -0.5 and 1.5
    // gives 2 * 32 / 64 = 1; for y, -0.5 gives -2 * 16 / 64 = -0.5. Fractions outside 0..1 are not
    // clamped.
    const std::vector<b2Vec2> points =
        BlockOutlinePoints({0.0f, 1.0f, 1.0f, 0.0f, 0.5f, 1.5f}, {0.0f, 0.0f, 1.0f, 1.0f, 0.5f, -0.5f}, 32.0f, 16.0f,
                           1.0f / 64.0f);
    const std::vector<b2Vec2> expected{{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.5f, 0.25f},
                                       {-0.5f, 0.25f},  {0.0f, 0.0f},   {1.0f, -0.5f}};
    // Has to stop the test on a mismatch, since the loop indexes both vectors with one counter.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_FLOAT_EQ(points[i].x, expected[i].x) << "point " << i;
        EXPECT_FLOAT_EQ(points[i].y, expected[i].y) << "point " << i;
    }
}

TEST(BlockOutlinePointsTest, TheShorterListDecidesTheCount)
{
    EXPECT_EQ(BlockOutlinePoints({0.0f, 1.0f, 0.5f, 0.25f}, {0.0f, 0.0f, 1.0f}, 8.0f, 8.0f, 1.0f).size(), 3u);
    EXPECT_EQ(BlockOutlinePoints({0.0f}, {0.0f, 0.0f, 1.0f}, 8.0f, 8.0f, 1.0f).size(), 1u);
    EXPECT_TRUE(BlockOutlinePoints({}, {0.0f}, 8.0f, 8.0f, 1.0f).empty());
}

struct PolygonCase {
    const char* name;
    std::vector<b2Vec2> points;
    // The hull's vertices in any order; empty for the library's 1 m box.
    std::vector<b2Vec2> hull;
};

void PrintTo(const PolygonCase& c, std::ostream* os)
{
    *os << c.name;
}

// The corners lie one metre from the centre on each axis, so the box is 2 m across.
const std::vector<b2Vec2> kFallbackBox{{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};

// Eight vertices are the most a Box2D polygon holds. At radius 0.5 neighbours are about 0.38 m
// apart, far too wide to be welded.
std::vector<b2Vec2> Octagon()
{
    std::vector<b2Vec2> points;
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * b2_pi / 4.0f;
        points.emplace_back(0.5f * std::cos(angle), 0.5f * std::sin(angle));
    }
    return points;
}

// Takes its first list by value, so the shared constants passed in stay unchanged.
std::vector<b2Vec2> Append(std::vector<b2Vec2> points, const std::vector<b2Vec2>& more)
{
    points.insert(points.end(), more.begin(), more.end());
    return points;
}

std::vector<b2Vec2> Prepend(const std::vector<b2Vec2>& first, const std::vector<b2Vec2>& points)
{
    return Append(first, points);
}

const std::vector<b2Vec2> kSquare{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
const std::vector<b2Vec2> kTriangle{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}};

class BlockPolygonTest : public testing::TestWithParam<PolygonCase> {};

TEST_P(BlockPolygonTest, MakesTheHullOrTheFallbackBox)
{
    const b2PolygonShape polygon = MakeBlockPolygon(GetParam().points);
    const std::vector<b2Vec2>& expected = GetParam().hull.empty() ? kFallbackBox : GetParam().hull;
    // With equal counts and distinct corners, finding every expected corner proves the two sets
    // equal. Order is left open because the hull picks its own starting vertex.
    ASSERT_EQ(polygon.m_count, static_cast<int32>(expected.size()));
    for (const b2Vec2& corner : expected) {
        // The limit is a squared distance: a vertex matches within 1e-6 m.
        const bool found = std::any_of(polygon.m_vertices, polygon.m_vertices + polygon.m_count,
                                       [&](const b2Vec2& v) { return b2DistanceSquared(v, corner) < 1e-12f; });
        EXPECT_TRUE(found) << "(" << corner.x << ", " << corner.y << ") is not a vertex";
    }
}

// The library stops the whole process on a polygon it cannot take, so every
// case also goes onto a falling, non-turning body and steps.
TEST_P(BlockPolygonTest, TheLibraryTakesItOnAMovingBody)
{
    b2World world(b2Vec2(0.0f, -7.8125f));
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bodyDef);
    body->SetFixedRotation(true);
    const b2PolygonShape polygon = MakeBlockPolygon(GetParam().points);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &polygon;
    // With a density above zero, creating the fixture computes mass from the polygon's area, which
    // is where Box2D asserts on a degenerate shape.
    fixtureDef.density = 2.5f;
    body->CreateFixture(&fixtureDef);
    // Box2D updates velocity before position, so one step already moves the body down: 7.8125 / 60
    // is about 0.13 m/s, or roughly 0.002 m in that step.
    world.Step(1.0f / 60.0f, 10, 10);
    EXPECT_GT(body->GetMass(), 0.0f);
    EXPECT_LT(body->GetPosition().y, 0.0f);
}

// Half the linear slop is 0.0025 m, so gaps of 0.002 and 0.001 weld. TinyArea keeps three separate
// points, but its area of 0.5 * 0.01 * 0.00001 = 5e-8 is below the float epsilon of about 1.2e-7,
// hence the box. Non-finite points are removed before the first eight are taken; otherwise the
// infinity would use up a place and the octagon would lose its last vertex.
INSTANTIATE_TEST_SUITE_P(
    Outlines, BlockPolygonTest,
    testing::Values(
        PolygonCase{"Rectangle", kSquare, kSquare}, PolygonCase{"Triangle", kTriangle, kTriangle},
        PolygonCase{"InnerPointLeftOut", Append(kTriangle, {{0.0f, 0.0f}}), kTriangle},
        PolygonCase{"RunningClockwise", {kSquare[3], kSquare[2], kSquare[1], kSquare[0]}, kSquare},
        PolygonCase{"NoPoints", {}, {}}, PolygonCase{"OnePoint", {{0.25f, 0.25f}}, {}},
        PolygonCase{"TwoPoints", {{0.0f, 0.0f}, {1.0f, 1.0f}}, {}},
        PolygonCase{"ThreeInALine", {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}}, {}},
        PolygonCase{"FourInALine", {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}}, {}},
        // Closer than half the library's linear slop: one point.
        PolygonCase{"WeldedToTwoPoints", {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.002f}}, {}},
        PolygonCase{"AllTheSamePoint", std::vector<b2Vec2>(9, b2Vec2(0.1f, 0.2f)), {}},
        PolygonCase{"WeldedPointLeavesATriangle",
                    {{-0.5f, -0.5f}, {-0.5f, -0.499f}, {0.5f, -0.5f}, {0.0f, 0.5f}},
                    kTriangle},
        PolygonCase{"TinyArea", {{0.0f, 0.0f}, {0.01f, 0.0f}, {0.005f, 0.00001f}}, {}},
        PolygonCase{"EightPoints", Octagon(), Octagon()},
        PolygonCase{"NinthPointLeftOut", Append(Octagon(), {{3.0f, 3.0f}}), Octagon()},
        PolygonCase{"NotANumberLeftOut", Prepend({{kNaN, 0.0f}}, kTriangle), kTriangle},
        PolygonCase{"InfinityLeftOutBeforeTheFirstEight", Prepend({{0.0f, kInf}}, Append(Octagon(), {{3.0f, 3.0f}})),
                    Octagon()},
        PolygonCase{"NonNumbersLeaveTooFew", {{kNaN, kNaN}, {0.0f, 0.0f}, {kInf, 1.0f}, {1.0f, 0.0f}}, {}},
        // A zero-size instance makes every fraction the same point.
        PolygonCase{"ZeroSizeInstance", BlockOutlinePoints({0, 1, 1, 0}, {0, 0, 1, 1}, 0.0f, 0.0f, 1.0f / 64), {}}),
    [](const testing::TestParamInfo<PolygonCase>& info) { return std::string(info.param.name); });

}  // namespace
