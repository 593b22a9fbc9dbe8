// Particle definitions read from their parameters, with the checks that keep
// bad values out, and the weighted pick among the definitions of an effect.
#include "game/components/ParticleDef.h"
#include "game/components/ParticleDefList.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "game/model/Animation.h"
#include "game/model/ParameterSet.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/HandBytes.h"
#include "support/ParameterSetBytes.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/ParameterSetWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using App::ParticleDef;
using App::ParticleDefList;
using TestSupport::ReadParameterSet;

// Takes the lower corner first, then the upper one; y grows upwards in these tests.
b2AABB Box(float x0, float y0, float x1, float y1)
{
    return b2AABB{{x0, y0}, {x1, y1}};
}

// Turns degrees into the radians that b2Rot takes: 90 becomes about 1.5708.
b2Rot Angle(float degrees)
{
    return b2Rot(degrees * 0.017453292f);
}

// The level comes after the host it points to and must stay there. Definitions use it to look up
// animations and to draw random numbers.
class ParticleDefTest : public ::testing::Test {
protected:
    // The parameters are checked while the definition is constructed, so a refused value throws
    // out of this call and no definition comes into being.
    ParticleDef Make(const DataWriter::Parameters& parameters)
    {
        return ParticleDef(&m_level, ReadParameterSet(parameters));
    }

    TestSupport::FakeLevelHost m_host{nullptr};
    App::LevelRuntime m_level{nullptr, &m_host};
};

TEST_F(ParticleDefTest, WithoutParametersEveryDefaultHolds)
{
    ParticleDef definition = Make({});
    EXPECT_EQ(definition.GetSpawnPriority(), 1.0f);
    EXPECT_EQ(definition.GetExplosionMinimum(), 0);
    EXPECT_EQ(definition.GetColour().r, 1.0f);
    EXPECT_EQ(definition.GetColour().g, 1.0f);
    EXPECT_EQ(definition.GetColour().b, 1.0f);
    EXPECT_EQ(definition.GetColour().a, 1.0f);
    // By default the fade in ends exactly where the fade out starts, so there is no stretch at
    // constant strength between them.
    EXPECT_EQ(definition.GetFadeInEnd(), 0.5f);
    EXPECT_EQ(definition.GetFadeOutStart(), 0.5f);
    EXPECT_EQ(definition.GetGravity(), b2Vec2(0, 0));
    EXPECT_EQ(definition.GetSize(), b2Vec2(16, 16));
    EXPECT_EQ(definition.GetAnimationScale(), 1.0f);
    EXPECT_EQ(definition.GetAnimation(), nullptr);
    EXPECT_EQ(definition.GetStartTime(), 0.0f);
    EXPECT_FALSE(definition.IsBounded());

    // At the centre, about one unit a second in any direction, about a second
    // of life, spinning up to 360 degrees a second either way.
    bool spunBothWays[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        // Compared exactly, because the default offsets have no spread: every draw lands in the
        // middle of the box, (10 + 30) / 2 = 20 and (20 + 60) / 2 = 40.
        EXPECT_EQ(definition.SamplePosition(Box(10, 20, 30, 60), Angle(0)), b2Vec2(20, 40));
        EXPECT_NEAR(definition.SampleVelocity().Length(), 1.0f, 0.6f);
        EXPECT_NEAR(definition.SampleLifetime(), 1.0f, 0.6f);
        const float angle = definition.SampleStartAngle();
        EXPECT_GE(angle, 0.0f);
        // Ranges include their lower end and exclude the upper one, so 0 may occur but 360 may
        // not.
        EXPECT_LT(angle, 360.0f);
        const float spin = definition.SampleAngularVelocity();
        EXPECT_GE(spin, -360.0f);
        EXPECT_LT(spin, 360.0f);
        // The comparison serves as the index: slot 1 records a positive spin, slot 0 any other.
        spunBothWays[spin > 0.0f] = true;
        const float start = definition.SampleAnimationStart();
        EXPECT_GE(start, 0.0f);
        EXPECT_LT(start, 1.0f);
    }
    EXPECT_TRUE(spunBothWays[0] && spunBothWays[1]);
}

TEST_F(ParticleDefTest, ParametersReachTheirFields)
{
    ParticleDef definition = Make({{"spawnPriority", "2.5"},
                                   {"explosionMinSpawn", "4"},
                                   {"fadeinEnd", "0.1"},
                                   {"fadeoutStart", "0.9"},
                                   {"gravityX", "3"},
                                   {"gravityY", "-98"},
                                   {"sizeX", "8"},
                                   {"sizeY", "4"},
                                   {"animationScale", "2"},
                                   {"alpha", "0.25"},
                                   {"startTime", "0.5"},
                                   {"bounded", "1"}});
    EXPECT_EQ(definition.GetSpawnPriority(), 2.5f);
    EXPECT_EQ(definition.GetExplosionMinimum(), 4);
    EXPECT_EQ(definition.GetFadeInEnd(), 0.1f);
    EXPECT_EQ(definition.GetFadeOutStart(), 0.9f);
    EXPECT_EQ(definition.GetGravity(), b2Vec2(3, -98));
    EXPECT_EQ(definition.GetSize(), b2Vec2(8, 4));
    EXPECT_EQ(definition.GetAnimationScale(), 2.0f);
    EXPECT_EQ(definition.GetColour().a, 0.25f);
    // Only alpha was given, so the other colour channels must keep their default.
    EXPECT_EQ(definition.GetColour().r, 1.0f);
    EXPECT_EQ(definition.GetStartTime(), 0.5f);
    EXPECT_TRUE(definition.IsBounded());
}

TEST_F(ParticleDefTest, TheAnimationIsFoundThroughTheLevel)
{
    DataWriter::BinaryWriter writer;
    DataWriter::AnimationRecord record;
    record.id = 31;
    WriteAnimationRecord(writer, record);
    const auto reader = HandBytes::ReaderOver(writer.GetBytes());
    App::Animation* animation = m_level.CreateAnimation({}, *reader);

    EXPECT_EQ(Make({{"animation", "31"}}).GetAnimation(), animation);
    // An id that matches no animation gives null and is not an error, unlike the bad numbers
    // refused further down.
    EXPECT_EQ(Make({{"animation", "32"}}).GetAnimation(), nullptr);
}

// Offsets are fractions of the instance's bounds, turned about the centre by
// the instance's rotation.
TEST_F(ParticleDefTest, SpawnPositionsFollowTheOffsetsAndTheRotation)
{
    const b2AABB bounds = Box(0, 0, 40, 20);
    // The distance from the centre is taken as a fraction first, turned, and only then scaled by
    // the box. For offsetX 1 at 90 degrees, (0.5, 0) becomes (0, 0.5), which in a 40 x 20 box is
    // (0, 10) from the centre (20, 10), so (20, 20). Scaling before turning would give (20, 30),
    // outside the box.
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        float degrees;
        b2Vec2 position;
    } cases[] = {
        {"one offset for both ends: the left edge", {{"offsetX", "0"}}, 0, {0, 10}},
        {"reversed range: always the minimum, the right edge", {{"offsetMinX", "1"}, {"offsetMaxX", "0"}}, 0,
         {40, 10}},
        {"the bottom right corner", {{"offsetX", "1"}, {"offsetY", "0"}}, 0, {40, 0}},
        {"a quarter turn takes the right edge to the top", {{"offsetX", "1"}}, 90, {20, 20}},
        {"a half turn takes the right edge to the left", {{"offsetX", "1"}}, 180, {0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDef definition = Make(c.parameters);
        const b2Vec2 position = definition.SamplePosition(bounds, Angle(c.degrees));
        // The sine and cosine of the turn are rounded, so the results are only near the exact
        // corners and edges.
        EXPECT_NEAR(position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(position.y, c.position.y, 1e-4f);
    }
}

TEST_F(ParticleDefTest, AFullOffsetRangeSpreadsOverTheWholeWidth)
{
    ParticleDef definition = Make({{"offsetMinX", "0"}, {"offsetMaxX", "1"}});
    float lowest = 100.0f;
    float highest = -100.0f;
    // Each draw has a chance of 1 in 40 to fall into the first unit of the width and the same for
    // the last, so 500 draws reach both ends almost for certain.
    for (int i = 0; i < 500; ++i) {
        const b2Vec2 position = definition.SamplePosition(Box(0, 0, 40, 20), Angle(0));
        // No y offset is given, so y stays exactly in the middle while x spreads.
        EXPECT_EQ(position.y, 10.0f);
        lowest = std::min(lowest, position.x);
        highest = std::max(highest, position.x);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(lowest, 1.0f);
    EXPECT_LT(highest, 40.0f);
    EXPECT_GT(highest, 39.0f);
}

TEST_F(ParticleDefTest, OnlyTheAngularVelocityRangeIsSorted)
{
    // The ends are given in reverse and get swapped, so this behaves as -90 to 90. Seeing a
    // negative sample shows that the range is really used and not collapsed to one end.
    ParticleDef spin = Make({{"angularVelocityMin", "90"}, {"angularVelocityMax", "-90"}});
    bool sawNegative = false;
    for (int i = 0; i < 100; ++i) {
        const float sample = spin.SampleAngularVelocity();
        EXPECT_GE(sample, -90.0f);
        EXPECT_LT(sample, 90.0f);
        sawNegative |= sample < 0.0f;
    }
    EXPECT_TRUE(sawNegative);

    ParticleDef start = Make({{"startAngleMin", "90"}, {"startAngleMax", "-90"}});
    // Start angles are not swapped. A range whose maximum lies below its minimum always gives the
    // minimum, and the tables in this file use that to fix a value.
    EXPECT_EQ(start.SampleStartAngle(), 90.0f);
}

TEST_F(ParticleDefTest, VelocityPointsAlongThetaShortenedByDepth)
{
    // The velocity is speed * sqrt(1 - depth * depth) along theta. With depth 0.6 the factor is
    // sqrt(1 - 0.36) = 0.8, so a speed of 2 at 180 degrees gives -1.6 in x. A thetaMax of 0 below
    // thetaMin is a reversed range, which pins theta to the minimum.
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        b2Vec2 velocity;
    } cases[] = {
        {"along +x at 0 degrees", {{"thetaMin", "0"}, {"thetaMax", "0"}}, {2, 0}},
        {"straight up at 90 degrees", {{"thetaMin", "90"}, {"thetaMax", "0"}}, {0, 2}},
        {"a depth of 1 leaves no planar speed", {{"depthMin", "1"}, {"depthMax", "1"}}, {0, 0}},
        {"a depth of 0.6 keeps 0.8 of it", {{"thetaMin", "180"}, {"thetaMax", "0"}, {"depthMin", "0.6"}},
         {-1.6f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataWriter::Parameters parameters = c.parameters;
        parameters.push_back({"velocityMean", "2"});
        // Without deviation every sample has speed 2, so a single draw per row can be checked.
        parameters.push_back({"velocityStddev", "0"});
        ParticleDef definition = Make(parameters);
        const b2Vec2 velocity = definition.SampleVelocity();
        EXPECT_NEAR(velocity.x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(velocity.y, c.velocity.y, 1e-5f);
    }
}

// Values the getters accept but the particles cannot run with: each would
// hang a draw, overflow, or leave particles that never die.
TEST_F(ParticleDefTest, ValuesThatCannotRunAreRefusedNamingTheParameter)
{
    // Some rows hold finite values that fail only in combination. From -3e38 to 3e38 the width is
    // 6e38, above the largest float of about 3.4e38, and the maximum is the one named. A deviation
    // of 1e38 passes that limit within four deviations. In the last row the range is reversed, so
    // the minimum of 3 is the value used and the one to blame.
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        const char* refused;
    } cases[] = {
        {"an infinite range bound would draw for ever", {{"offsetMaxX", "inf"}}, "offsetMaxX"},
        {"a NaN offset", {{"offsetX", "nan"}}, "offsetX"},
        {"an infinite theta", {{"thetaMin", "-inf"}}, "thetaMin"},
        {"a range wider than a float", {{"angularVelocityMin", "-3e38"}, {"angularVelocityMax", "3e38"}},
         "angularVelocityMax"},
        {"a NaN lifetime never ends", {{"lifetimeMean", "nan"}}, "lifetimeMean"},
        {"an infinite lifetime never ends", {{"lifetimeMean", "inf"}}, "lifetimeMean"},
        {"a lifetime that can only be 0", {{"lifetimeMean", "0"}, {"lifetimeStddev", "0"}}, "lifetimeMean"},
        {"an infinite lifetime deviation", {{"lifetimeStddev", "Infinity"}}, "lifetimeStddev"},
        {"a deviation whose samples overflow", {{"velocityStddev", "1e38"}}, "velocityStddev"},
        {"an infinite size", {{"sizeX", "inf"}}, "sizeX"},
        {"a NaN size", {{"sizeY", "nan"}}, "sizeY"},
        {"an infinite priority", {{"spawnPriority", "inf"}}, "spawnPriority"},
        {"a NaN start time", {{"startTime", "nan"}}, "startTime"},
        {"an infinite gravity", {{"gravityY", "-inf"}}, "gravityY"},
        {"a NaN alpha", {{"alpha", "nan"}}, "alpha"},
        {"an infinite animation scale", {{"animationScale", "inf"}}, "animationScale"},
        {"a depth above 1", {{"depthMax", "2"}}, "depthMax"},
        {"a depth below -1", {{"depthMin", "-1.5"}}, "depthMin"},
        {"a fixed depth outside -1..1", {{"depthMin", "3"}, {"depthMax", "-5"}}, "depthMin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Make(c.parameters);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::InvalidDataException& error) {
            // The name is searched for together with its quotes, so the message must name exactly
            // this parameter and not a longer one that contains it.
            EXPECT_NE(std::string(error.what()).find(std::string("'") + c.refused + "'"), std::string::npos)
                << error.what();
        }
    }
}

// The counterpart of the refusals: the checks may reject only what cannot run, so that unusual but
// workable definitions still load.
TEST_F(ParticleDefTest, OddButHarmlessValuesAreKept)
{
    // Several rows sit just beside a refused one. A depthMax of -5 is accepted here because the
    // reversed range never uses it, a mean lifetime of 0 passes once there is some deviation, and
    // the depth limits -1 and 1 themselves are allowed.
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
    } cases[] = {
        {"a fixed depth inside -1..1 with a wild unused maximum", {{"depthMin", "0.5"}, {"depthMax", "-5"}}},
        {"a mean lifetime of 0 with some deviation", {{"lifetimeMean", "0"}, {"lifetimeStddev", "0.1"}}},
        {"a negative lifetime", {{"lifetimeMean", "-1"}, {"lifetimeStddev", "0"}}},
        {"a negative priority", {{"spawnPriority", "-2"}}},
        {"a negative size", {{"sizeX", "-4"}}},
        {"a depth range of exactly -1..1", {{"depthMin", "-1"}, {"depthMax", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(Make(c.parameters));
    }
}

class ParticleDefListTest : public ParticleDefTest {
protected:
    // Base class members are built first, so m_level already exists when its address is taken
    // here.
    ParticleDefList m_list{&m_level};
};

TEST_F(ParticleDefListTest, AnEmptyListPicksNothing)
{
    EXPECT_EQ(m_list.GetCount(), 0);
    EXPECT_EQ(m_list.GetTotalPriority(), 0.0f);
    // With nothing to choose from the pick is null, so callers have to check the result before
    // using it.
    EXPECT_EQ(m_list.Pick(), nullptr);
}

// The pick is one uniform draw over the total; the definition whose interval
// of priorities holds it is chosen. Checked against that draw made by hand.
TEST_F(ParticleDefListTest, PicksFollowTheDrawOverThePriorities)
{
    ParticleDef* first = m_list.Add(ReadParameterSet({{"spawnPriority", "1"}}));
    ParticleDef* never = m_list.Add(ReadParameterSet({{"spawnPriority", "0"}}));
    ParticleDef* third = m_list.Add(ReadParameterSet({{"spawnPriority", "3"}}));
    ASSERT_EQ(m_list.GetCount(), 3);
    // The pointers returned by the earlier calls must still match after later ones, so a growing
    // list may not move its definitions. The index follows the order of adding.
    EXPECT_EQ(m_list.Get(0), first);
    EXPECT_EQ(m_list.Get(1), never);
    EXPECT_EQ(m_list.Get(2), third);
    EXPECT_EQ(m_list.GetTotalPriority(), 4.0f);

    // Seeded after the list is filled, so both engines start level whatever the setup may have
    // drawn.
    m_level.GetRandom().seed(99);
    App::ParticleRandomEngine hand(99);
    int firstPicks = 0;
    for (int i = 0; i < 4000; ++i) {
        // The 32-bit draw is scaled to 0..1 and then to the total of 4. The first definition owns
        // the values below 1, the second an empty interval, and the third the rest: a draw of 2^30
        // gives 0.25 * 4 = 1, which already belongs to the third.
        const float r = static_cast<float>(hand()) * std::ldexp(1.0f, -32) * 4.0f;
        ParticleDef* picked = m_list.Pick();
        // Holds over all picks only if Pick takes exactly one number each time. An extra or
        // missing draw would put the two engines out of step.
        ASSERT_EQ(picked, r < 1.0f ? first : third) << "pick " << i << " at " << r;
        firstPicks += picked == first;
    }
    // One part in four of 4000 picks is 1000. The fixed seed makes the count the same on every
    // run.
    EXPECT_NEAR(firstPicks, 1000, 100);
}

TEST_F(ParticleDefListTest, WhenEveryPriorityIsZeroTheLastIsPickedWithoutADraw)
{
    m_list.Add(ReadParameterSet({{"spawnPriority", "0"}}));
    ParticleDef* last = m_list.Add(ReadParameterSet({{"spawnPriority", "0"}}));
    // A known state to compare with afterwards, set only once the definitions have been added.
    m_level.GetRandom().seed(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_list.Pick(), last);
    // Engines compare by their state, so equality with a fresh one of the same seed shows that ten
    // picks used no random numbers. With a total of 0 there is nothing to draw over.
    EXPECT_EQ(m_level.GetRandom(), App::ParticleRandomEngine(7));
}

TEST_F(ParticleDefListTest, PrioritiesWhoseSumOverflowsAreRefused)
{
    m_list.Add(ReadParameterSet({{"spawnPriority", "3e38"}}));
    // Each priority is a valid float, but together they make 6e38, which would be infinite, and no
    // draw over an infinite total could choose sensibly.
    EXPECT_THROW(m_list.Add(ReadParameterSet({{"spawnPriority", "3e38"}})), TorvUtil::InvalidDataException);
    // A refused Add leaves the count and the total as they were, so the list remains usable with
    // the definition it had.
    EXPECT_EQ(m_list.GetCount(), 1);
    EXPECT_EQ(m_list.GetTotalPriority(), 3e38f);
    EXPECT_NE(m_list.Pick(), nullptr);
}

}  // namespace
