// The particles' random draws against the draws computed by hand from raw
// engine outputs, and the float remainder they use.
#include "game/components/ParticleMath.h"
#include "game/components/ParticleRandom.h"

#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using App::ParticleRandomEngine;

constexpr std::uint32_t Seed = 5489;

// The uniform draw written out: output / 2^32 in floats, scaled and shifted,
// drawn again while the result is not below max.
float HandUniform(ParticleRandomEngine& engine, float min, float max, int* outputsTaken = nullptr)
{
    for (;;) {
        const std::uint32_t output = static_cast<std::uint32_t>(engine());
        if (outputsTaken != nullptr)
            ++*outputsTaken;
        const float fraction = static_cast<float>(output) * std::ldexp(1.0f, -32);
        const float result = fraction * (max - min) + min;
        if (result < max)
            return result;
    }
}

// Box-Muller over two uniform draws in [0, 1): the cosine and the sine value.
struct HandPair {
    float cosine;
    float sine;
};

HandPair HandNormalPair(ParticleRandomEngine& engine, float mean, float deviation)
{
    const float u1 = HandUniform(engine, 0.0f, 1.0f);
    const float u2 = HandUniform(engine, 0.0f, 1.0f);
    const float rho = std::sqrt(-2.0f * std::log(1.0f - u2));
    const float angle = 2.0f * 3.14159265f * u1;
    return {rho * std::cos(angle) * deviation + mean, rho * std::sin(angle) * deviation + mean};
}

TEST(ParticleRandom, UniformDrawsFollowTheRawOutputs)
{
    const struct {
        const char* name;
        float min;
        float max;
    } cases[] = {
        {"unit range", 0.0f, 1.0f},
        {"angles", 0.0f, 360.0f},
        {"negative to positive", -360.0f, 360.0f},
        {"offset fractions", 0.25f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleRandomEngine engine(Seed);
        ParticleRandomEngine hand(Seed);
        for (int i = 0; i < 1000; ++i) {
            const float drawn = App::DrawUniform(engine, c.min, c.max);
            ASSERT_EQ(drawn, HandUniform(hand, c.min, c.max)) << "draw " << i;
            ASSERT_GE(drawn, c.min);
            ASSERT_LT(drawn, c.max);
        }
        EXPECT_EQ(engine, hand);
    }
}

// Over a range one float wide about half the results round up to the
// maximum; each of those is drawn again, so the sequence takes more outputs
// than draws and never yields the maximum.
TEST(ParticleRandom, AResultThatRoundsToTheMaximumIsDrawnAgain)
{
    const float min = 1.0f;
    const float max = std::nextafter(1.0f, 2.0f);
    ParticleRandomEngine engine(Seed);
    ParticleRandomEngine hand(Seed);
    int outputsTaken = 0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(App::DrawUniform(engine, min, max), min);
        HandUniform(hand, min, max, &outputsTaken);
    }
    EXPECT_GT(outputsTaken, 300);
    EXPECT_EQ(engine, hand);
}

TEST(ParticleRandom, AnEmptyOrReversedRangeGivesItsMinimumWithoutADraw)
{
    const struct {
        const char* name;
        float min;
        float max;
    } cases[] = {
        {"equal bounds", 3.0f, 3.0f},
        {"reversed bounds", 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleRandomEngine engine(Seed);
        const App::RandomRange range(&engine, c.min, c.max);
        EXPECT_EQ(range.Sample(), c.min);
        EXPECT_EQ(range.Sample(), c.min);
        EXPECT_EQ(engine, ParticleRandomEngine(Seed));
    }
}

TEST(ParticleRandom, ARangeDrawsFromItsEngine)
{
    ParticleRandomEngine engine(Seed);
    ParticleRandomEngine hand(Seed);
    const App::RandomRange range(&engine, -90.0f, 90.0f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(range.Sample(), HandUniform(hand, -90.0f, 90.0f));
}

// Pairs of uniform draws: the first call of a pair takes two outputs and gives
// the cosine value, the second takes none and gives the sine value.
TEST(ParticleRandom, NormalDrawsAreBoxMullerPairs)
{
    ParticleRandomEngine engine(Seed);
    ParticleRandomEngine hand(Seed);
    App::RandomNormal normal(&engine, 3.0f, 2.0f);
    for (int pair = 0; pair < 50; ++pair) {
        const HandPair expected = HandNormalPair(hand, 3.0f, 2.0f);
        EXPECT_FLOAT_EQ(normal.Sample(), expected.cosine) << "pair " << pair;
        EXPECT_EQ(engine, hand);
        EXPECT_FLOAT_EQ(normal.Sample(), expected.sine) << "pair " << pair;
        EXPECT_EQ(engine, hand);
    }
}

TEST(ParticleRandom, EachNormalKeepsItsOwnPair)
{
    ParticleRandomEngine engine(Seed);
    ParticleRandomEngine hand(Seed);
    App::RandomNormal velocity(&engine, 1.0f, 0.1f);
    App::RandomNormal lifetime(&engine, 10.0f, 1.0f);
    const HandPair velocityPair = HandNormalPair(hand, 1.0f, 0.1f);
    const HandPair lifetimePair = HandNormalPair(hand, 10.0f, 1.0f);
    const HandPair nextVelocityPair = HandNormalPair(hand, 1.0f, 0.1f);

    EXPECT_FLOAT_EQ(velocity.Sample(), velocityPair.cosine);
    EXPECT_FLOAT_EQ(lifetime.Sample(), lifetimePair.cosine);
    EXPECT_FLOAT_EQ(velocity.Sample(), velocityPair.sine);
    EXPECT_FLOAT_EQ(lifetime.Sample(), lifetimePair.sine);
    EXPECT_FLOAT_EQ(velocity.Sample(), nextVelocityPair.cosine);
    EXPECT_EQ(engine, hand);
}

TEST(ParticleRandom, ANormalOfNoDeviationGivesItsMeanButStillDraws)
{
    ParticleRandomEngine engine(Seed);
    App::RandomNormal normal(&engine, 4.5f, 0.0f);
    EXPECT_EQ(normal.Sample(), 4.5f);
    EXPECT_EQ(normal.Sample(), 4.5f);
    ParticleRandomEngine twoDrawsOn(Seed);
    twoDrawsOn.discard(2);
    EXPECT_EQ(engine, twoDrawsOn);
}

TEST(ParticleMod, KeepsTheSignOfTheDividend)
{
    const struct {
        float a;
        float b;
        float expected;
    } cases[] = {
        {5.5f, 2.0f, 1.5f},
        {-5.5f, 2.0f, -1.5f},
        {0.25f, 1.0f, 0.25f},
        {3.0f, 1.0f, 0.0f},
        {-0.125f, 0.5f, -0.125f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
}

TEST(ParticleMod, ADivisorThatIsNotPositiveThrows)
{
    for (const float b : {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        try {
            App::Mod(1.0f, b);
            ADD_FAILURE() << "no exception for " << b;
        } catch (const TorvUtil::ArgumentException& error) {
            EXPECT_STREQ(error.what(), "b");
        }
    }
}

}  // namespace
