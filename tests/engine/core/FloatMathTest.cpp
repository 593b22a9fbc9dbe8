/*
 * Pins down the edge behaviour of the float helpers: wrapping, rounding, closeness, minimum and
 * maximum, and interpolation. Tables of inputs are compared with exact expected values, since the
 * results are meant to be fixed to the last bit. Zero, negative, NaN and out of range inputs get
 * particular attention because there the helpers differ from what a reader might assume.
 */
#include "engine/core/FloatMath.h"

#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace TorvUtil;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct BinaryCase {
    float a;
    float b;
    float expected;
};

} // namespace

TEST(PositiveMod, WrapsIntoTheRange)
{
    // The result can reach both ends of 0 to b, as the first and fifth rows show. For -2049 the
    // nearest multiple below is -3072, which leaves -2049 + 3072 = 1023.
    const std::vector<BinaryCase> cases = {
        {-1024.0f, 1024.0f, 1024.0f}, // a negative multiple gives b itself
        {-0.5f, 1.0f, 0.5f},
        {1030.0f, 1024.0f, 6.0f},
        {0.0f, 3.0f, 0.0f},
        {1024.0f, 1024.0f, 0.0f},
        {-1.0f, 1024.0f, 1023.0f},
        {-2049.0f, 1024.0f, 1023.0f},
        {5.5f, 2.0f, 1.5f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PositiveMod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    }
}

TEST(PositiveMod, ThrowsUnlessDivisorIsPositive)
{
    // NaN makes every ordering comparison false, so a guard written as b <= 0 would let it
    // through. The condition has to be that b is greater than zero.
    for (const float b : {0.0f, -0.0f, -1.0f, kNaN}) {
        try {
            PositiveMod(5.0f, b);
            ADD_FAILURE() << "no exception for b = " << b;
        } catch (const ArgumentException& e) {
            // The message is the name of the offending parameter.
            EXPECT_STREQ(e.what(), "b");
        }
    }
}

TEST(Round, HalfAwayFromZero)
{
    const std::vector<std::pair<float, float>> cases = {
        {2.5f, 3.0f},     {-2.5f, -3.0f}, {-0.5f, -1.0f}, {0.5f, 1.0f},  {0.0f, 0.0f},
        {0.49999997f, 1.0f}, // 0.49999997 + 0.5 is 1.0 in single precision
        {-0.49999997f, -1.0f}, {1.4f, 1.0f}, {-1.4f, -1.0f}, {-1.6f, -2.0f}, {100.2f, 100.0f},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(Round(x), expected) << x;
    }
    // The vector form rounds each component on its own by the same rule.
    const b2Vec2 rounded = Round(b2Vec2(2.5f, -1.6f));
    EXPECT_EQ(rounded.x, 3.0f);
    EXPECT_EQ(rounded.y, -2.0f);
}

TEST(AlmostEqual, ComparesByRepresentableSteps)
{
    struct Case {
        float a;
        float b;
        bool expected;
    };
    // Distance is counted across zero too: the smallest positive and negative values are only two
    // steps apart. 2.0 lies 2^30 steps above zero and -2.0 as many below, so they differ by 2^31,
    // one more than a signed 32-bit integer can hold.
    const std::vector<Case> cases = {
        {0.0f, -0.0f, true},
        {1.0f, 1.0000001f, true},
        {1.0f, 1.0001f, false}, // about 839 steps apart
        {1.0f, std::nextafter(1.0f, 2.0f), true},
        {-1.0f, -1.0000001f, true},
        {1.0f, -1.0f, false},
        {std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(), true},
        // Mapped integers 2^31 or more apart must not wrap round to "equal".
        {2.0f, -2.0f, false},
        {4.0f, -1.0f, false},
        {-2.0f, 2.0f, false},
        {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AlmostEqual(c.a, c.b, 100), c.expected) << c.a << " vs " << c.b;
    }
    // Exactly at the limit.
    const float base = 1.0f;
    // Between 1 and 2 each step is 2^-23, so the loop reaches 1 + 100 * 2^-23. The limit is
    // inclusive: 100 steps are equal, 101 are not.
    float hundredAway = base;
    for (int i = 0; i < 100; ++i) {
        hundredAway = std::nextafter(hundredAway, 2.0f);
    }
    EXPECT_TRUE(AlmostEqual(base, hundredAway, 100));
    EXPECT_FALSE(AlmostEqual(base, std::nextafter(hundredAway, 2.0f), 100));
}

TEST(MinMax, OrderAndUnorderedOperands)
{
    EXPECT_EQ(Min(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(Min(2.0f, 1.0f), 1.0f);
    EXPECT_EQ(Max(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(Max(2.0f, 1.0f), 2.0f);
    // With NaN, Min keeps its first operand and Max its second.
    EXPECT_TRUE(std::isnan(Min(kNaN, 1.0f)));
    // The argument order therefore matters to callers: a NaN in second place is dropped by Min but
    // returned by Max.
    EXPECT_EQ(Min(1.0f, kNaN), 1.0f);
    EXPECT_EQ(Max(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Max(1.0f, kNaN)));
}

TEST(LerpAndMapRange, EndsAreExactAndHeld)
{
    EXPECT_EQ(Lerp(3.0f, 7.0f, 0.0f), 3.0f);
    EXPECT_EQ(Lerp(3.0f, 7.0f, 1.0f), 7.0f);
    // A factor outside 0 to 1 is held at the nearer end, so Lerp does not extrapolate.
    EXPECT_EQ(Lerp(3.0f, 7.0f, -2.0f), 3.0f);
    EXPECT_EQ(Lerp(3.0f, 7.0f, 5.0f), 7.0f);
    EXPECT_EQ(Lerp(3.0f, 7.0f, 0.25f), 4.0f);
    // Holding the factor in range must not turn NaN into one of the ends.
    EXPECT_TRUE(std::isnan(Lerp(3.0f, 7.0f, kNaN)));

    EXPECT_EQ(MapRange(0.0f, 10.0f, -5.0f, 100.0f, 200.0f), 100.0f);
    EXPECT_EQ(MapRange(0.0f, 10.0f, 15.0f, 100.0f, 200.0f), 200.0f);
    EXPECT_EQ(MapRange(0.0f, 10.0f, 5.0f, 100.0f, 200.0f), 150.0f);
    // The target range may run downwards: 2.5 is a quarter of the way from 0 to 10, so the result
    // is 1 + 0.25 * (0 - 1) = 0.75.
    EXPECT_EQ(MapRange(0.0f, 10.0f, 2.5f, 1.0f, 0.0f), 0.75f);
}
