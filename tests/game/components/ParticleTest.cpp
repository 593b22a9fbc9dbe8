// One particle: spawning from a definition in its instance's frame, and the
// quad that each update writes from its age alone.
#include "game/components/Particle.h"

#include "engine/core/BinaryReader.h"
#include "game/components/ParticleDef.h"
#include "game/components/ParticleVertex.h"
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

#include <array>
#include <memory>
#include <vector>

namespace {

using App::Particle;
using App::ParticleDef;
using App::ParticleVertex;
using TestSupport::ReadParameterSet;

using Quad = std::array<ParticleVertex, 4>;

// Spawns at the centre of (0, 0)-(40, 20), flying along +x at 2 units a
// second, living 1 second, upright (90 degrees) and not spinning, 4 x 2 units,
// fully opaque all its life: every draw is fixed.
DataWriter::Parameters Fixed()
{
    // Each min equals its max and each standard deviation is 0, so the spawned values do not
    // depend on the engine's outputs. A fade-in ending at 0 and a fade-out starting at 1 leave the
    // alpha at full.
    return {{"velocityMean", "2"},   {"velocityStddev", "0"},     {"thetaMin", "0"},       {"thetaMax", "0"},
            {"lifetimeMean", "1"},   {"lifetimeStddev", "0"},     {"startAngleMin", "90"}, {"startAngleMax", "90"},
            {"angularVelocityMin", "0"}, {"angularVelocityMax", "0"}, {"sizeX", "4"},      {"sizeY", "2"},
            {"fadeinEnd", "0"},      {"fadeoutStart", "1"},       {"animationStartMin", "0"},
            {"animationStartMax", "0"}};
}

// The additions must come last to win: With(Fixed(), {{"lifetimeMean", "0.5"}}) holds lifetimeMean
// twice, as 1 and then 0.5, and reads as 0.5.
DataWriter::Parameters With(DataWriter::Parameters parameters, const DataWriter::Parameters& more)
{
    // Later entries of a parameter set replace earlier ones.
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

const b2AABB InstanceBounds{{0, 0}, {40, 20}};

class ParticleTest : public ::testing::Test {
protected:
    // The fixture owns the definition until the test ends. Each one sits in its own allocation, so
    // the returned pointer stays valid when the vector grows with later calls.
    ParticleDef* Define(const DataWriter::Parameters& parameters)
    {
        m_definitions.push_back(std::make_unique<ParticleDef>(&m_level, ReadParameterSet(parameters)));
        return m_definitions.back().get();
    }

    // Entries in `more` override the fixed ones. The instance's rotation is given in radians,
    // while the angles in the parameters are in degrees.
    Particle SpawnFixed(const DataWriter::Parameters& more = {}, b2Vec2 scale = {1, 1}, float radians = 0)
    {
        Particle particle;
        particle.Spawn(Define(With(Fixed(), more)), InstanceBounds, scale, b2Rot(radians));
        return particle;
    }

    // Updates by `step` into a fresh quad; live bounds start at the instance's.
    bool Update(Particle& particle, float step)
    {
        // Starting over on each call means that m_live shows the growth from the latest update
        // alone, even when a test updates a particle many times.
        m_live = InstanceBounds;
        return particle.Update(InstanceBounds, m_live, step, m_quad.data());
    }

    // Corners are listed as bottom left, bottom right, top left, top right of the upright quad.
    // The tolerance absorbs the rounding of the sine and cosine.
    void ExpectCorners(const std::array<b2Vec2, 4>& corners)
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(m_quad[i].x, corners[i].x, 1e-4f) << "corner " << i;
            EXPECT_NEAR(m_quad[i].y, corners[i].y, 1e-4f) << "corner " << i;
        }
    }

    TestSupport::FakeLevelHost m_host{nullptr};
    // Declared after the host it points to and before the definitions that point to it. Members
    // are destroyed in reverse order, so definitions go first, then the level, then the host.
    App::LevelRuntime m_level{nullptr, &m_host};
    std::vector<std::unique_ptr<ParticleDef>> m_definitions;
    Quad m_quad{};
    b2AABB m_live{};
};

TEST_F(ParticleTest, AFreeSlotWritesNothing)
{
    Particle particle;
    EXPECT_FALSE(particle.IsAlive());
    EXPECT_EQ(particle.GetAge(), 0.0f);
    EXPECT_FALSE(Update(particle, 0.5f));
    // This is the x of a default-constructed vertex. It differs from the -9999 that a parked
    // particle writes, so it shows that the update left the quad untouched.
    EXPECT_EQ(m_quad[0].x, -9990.0f);
}

TEST_F(ParticleTest, SpawningTakesTheDrawsAndTheInstancesFrame)
{
    Particle plain = SpawnFixed();
    EXPECT_TRUE(plain.IsAlive());
    EXPECT_EQ(plain.GetStartPosition(), b2Vec2(20, 10));
    EXPECT_EQ(plain.GetVelocity(), b2Vec2(2, 0));
    EXPECT_EQ(plain.GetLifetime(), 1.0f);
    EXPECT_EQ(plain.GetAngle(), 90.0f);
    EXPECT_EQ(plain.GetAge(), 0.0f);

    // Scaled first, then turned a quarter: (4, 0) becomes (0, 4); the
    // instance's rotation adds to the start angle.
    Particle turned = SpawnFixed({}, {2, 1}, 1.5707964f);
    // The float nearest to a quarter turn has a cosine that is not exactly 0, hence the tolerances
    // here and the exact comparisons for the unturned particle.
    EXPECT_NEAR(turned.GetVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(turned.GetVelocity().y, 4.0f, 1e-5f);
    EXPECT_NEAR(turned.GetAngle(), 180.0f, 1e-4f);
    EXPECT_EQ(turned.GetScale(), b2Vec2(2, 1));

    turned.Kill();
    EXPECT_FALSE(turned.IsAlive());
}

// A particle is drawn up to and at its lifetime and dies after it; before its
// start time it holds a quad parked off screen.
TEST_F(ParticleTest, LifetimeAndStartTime)
{
    // Quarter steps add up exactly in floats, so the fourth update lands on age 1.0, still alive,
    // and the fifth on 1.25, dead. With a start time of 0.5 the second update is already drawn and
    // the last living age is 1.5. `parked` has no entry for the update that kills the particle.
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        std::vector<bool> aliveAfterEachQuarter;
        std::vector<bool> parked;
    } cases[] = {
        {"one second", {}, {true, true, true, true, false}, {false, false, false, false}},
        {"half a second", {{"lifetimeMean", "0.5"}}, {true, true, false}, {false, false}},
        {"starting after half a second", {{"startTime", "0.5"}}, {true, true, true, true, true, true, false},
         {true, false, false, false, false, false}},
        {"a negative lifetime dies at once", {{"lifetimeMean", "-1"}}, {false}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Particle particle = SpawnFixed(c.parameters);
        for (std::size_t i = 0; i < c.aliveAfterEachQuarter.size(); ++i) {
            SCOPED_TRACE(i);
            // Clears the parked coordinates of the update before, which would otherwise pass for
            // this one's.
            m_quad = Quad{};
            EXPECT_EQ(Update(particle, 0.25f), c.aliveAfterEachQuarter[i]);
            EXPECT_EQ(particle.IsAlive(), c.aliveAfterEachQuarter[i]);
            if (i < c.parked.size()) {
                EXPECT_EQ(m_quad[0].x == -9999.0f && m_quad[3].y == -9999.0f, c.parked[i]);
            }
        }
    }
}

TEST_F(ParticleTest, AParkedParticleLeavesTheLiveBoundsAlone)
{
    // At this speed a quarter second of flight would put the quad's right edge at 20 + 25 + 2 =
    // 47, beyond the instance's 40, so any movement before the start time would show in the
    // bounds.
    Particle particle = SpawnFixed({{"startTime", "0.5"}, {"velocityMean", "100"}});
    EXPECT_TRUE(Update(particle, 0.25f));
    EXPECT_EQ(m_live.lowerBound, InstanceBounds.lowerBound);
    EXPECT_EQ(m_live.upperBound, InstanceBounds.upperBound);
    // Its life counts from the start time: at age 0.75 it has flown 0.25 s.
    particle.Update(InstanceBounds, m_live, 0.5f, m_quad.data());
    EXPECT_NEAR(m_quad[0].x, 20.0f + 25.0f - 2.0f, 1e-3f);
    // The quad's right edge at 47 has pushed the upper bound out from 40.
    EXPECT_EQ(m_live.upperBound.x, m_quad[3].x);
}

TEST_F(ParticleTest, CornersTurnWithTheAngleLessAQuarterTurn)
{
    // The turn applied is the angle less 90 degrees. At angle 0 that is -90, which takes an offset
    // (x, y) to (y, -x): the bottom-left offset (-2, -1) becomes (-1, 2), and from the centre (20,
    // 10) gives (19, 12).
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        float age;
        std::array<b2Vec2, 4> corners;
    } cases[] = {
        {"upright at 90 degrees", {}, 0.0f, {{{18, 9}, {22, 9}, {18, 11}, {22, 11}}}},
        {"at 0 degrees the bottom-left corner is at the top left",
         {{"startAngleMin", "0"}, {"startAngleMax", "0"}},
         0.0f,
         {{{19, 12}, {19, 8}, {21, 12}, {21, 8}}}},
        {"spinning 90 degrees a second reaches upright after one",
         {{"startAngleMin", "0"}, {"startAngleMax", "0"}, {"angularVelocityMin", "90"},
          {"angularVelocityMax", "90"}, {"velocityMean", "0"}, {"lifetimeMean", "2"}},
         1.0f,
         {{{18, 9}, {22, 9}, {18, 11}, {22, 11}}}},
        {"a quad is never smaller than 2 x 2", {{"sizeX", "0.5"}, {"sizeY", "-3"}}, 0.0f,
         {{{19, 9}, {21, 9}, {19, 11}, {21, 11}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Particle particle = SpawnFixed(c.parameters);
        // A new particle has age 0, so one step of this length brings it to the wanted age. A step
        // of 0 still writes the quad.
        Update(particle, c.age);
        ExpectCorners(c.corners);
        // The live bounds hold the instance and the quad.
        EXPECT_EQ(m_live.lowerBound, InstanceBounds.lowerBound);
        EXPECT_EQ(m_live.upperBound, InstanceBounds.upperBound);
    }
}

// p = start + v t + g t^2 / 2, scaled by the instance but not turned.
TEST_F(ParticleTest, ThePositionIsAClosedFormulaOfTheAge)
{
    Particle once = SpawnFixed({{"gravityX", "1"}, {"gravityY", "-10"}, {"lifetimeMean", "5"}});
    // Copied before the first update, so both particles start from the same spawned state and age
    // separately.
    Particle inSteps = once;
    Update(once, 2.0f);
    const Quad whole = m_quad;
    for (int i = 0; i < 8; ++i)
        Update(inSteps, 0.25f);
    // (20, 10) + (2, 0) 2 + (1, -10) 2 = (26, -10): the bottom-left corner
    // of the upright 4 x 2 quad lies 2 and 1 units from it.
    for (int i = 0; i < 4; ++i) {
        // Adding up the motion step by step would show here: advancing the velocity first and then
        // the position, eight quarter steps would fall 22.5 units under gravity instead of 20.
        EXPECT_FLOAT_EQ(m_quad[i].x, whole[i].x);
        EXPECT_FLOAT_EQ(m_quad[i].y, whole[i].y);
    }
    ExpectCorners({{{24, -11}, {28, -11}, {24, -9}, {28, -9}}});
    EXPECT_EQ(m_live.lowerBound, b2Vec2(0, -11));
}

TEST_F(ParticleTest, TheInstanceScaleScalesSpeedGravityAndSize)
{
    // Speed 2 becomes 4 and gravity -2 becomes -4, which over one second moves the centre by -4 /
    // 2 = -2. The centre ends at (24, 8) with half extents 4 and 2.
    Particle particle = SpawnFixed({{"gravityY", "-2"}}, {2, 2});
    Update(particle, 1.0f);
    // (20, 10) + (4, 0) + (0, -2): the quad is 8 x 4.
    ExpectCorners({{{20, 6}, {28, 6}, {20, 10}, {28, 10}}});

    // The width 4 times -1 is below the minimum of 2, so the half width is 1. The height stays 2,
    // and the corners keep their order instead of being mirrored.
    Particle mirrored = SpawnFixed({}, {-1, 1});
    Update(mirrored, 0.0f);
    // A negative scale gives the least half extent on its axis.
    ExpectCorners({{{19, 9}, {21, 9}, {19, 11}, {21, 11}}});
}

TEST_F(ParticleTest, ABoundedParticleDiesOutsideItsInstance)
{
    // 2 units a second from the centre: the right edge (x = 40) is 20 units away.
    Particle particle = SpawnFixed({{"bounded", "1"}, {"velocityMean", "20"}, {"lifetimeMean", "5"}});
    EXPECT_TRUE(Update(particle, 0.5f));
    // The centre is what counts, not the quad: after one second at speed 20 it is exactly at x =
    // 40 while the right corners are already at 42. Another 0.01 s takes it to 40.2 and ends it.
    EXPECT_TRUE(Update(particle, 0.5f)) << "the edge counts as inside";
    EXPECT_FALSE(Update(particle, 0.01f));
    EXPECT_FALSE(particle.IsAlive());

    Particle free = SpawnFixed({{"velocityMean", "20"}, {"lifetimeMean", "5"}});
    Update(free, 1.5f);
    EXPECT_TRUE(free.IsAlive());
    // Unbounded, the centre reaches 20 + 20 * 1.5 = 50, and the half width of 2 is added to the
    // live bounds.
    EXPECT_EQ(m_live.upperBound.x, 52.0f);
}

TEST_F(ParticleTest, AlphaFadesInThenOut)
{
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        float age;
        float alpha;
    } cases[] = {
        {"defaults: half faded in at a quarter", {{"fadeinEnd", "0.5"}, {"fadeoutStart", "0.5"}}, 0.25f, 0.5f},
        {"defaults: fully in at half", {{"fadeinEnd", "0.5"}, {"fadeoutStart", "0.5"}}, 0.5f, 1.0f},
        {"defaults: half faded out at three quarters", {{"fadeinEnd", "0.5"}, {"fadeoutStart", "0.5"}}, 0.75f,
         0.5f},
        {"defaults: gone at the end", {{"fadeinEnd", "0.5"}, {"fadeoutStart", "0.5"}}, 1.0f, 0.0f},
        {"no fades", {}, 0.0f, 1.0f},
        {"overlapping fades use the fade-in", {{"fadeinEnd", "0.8"}, {"fadeoutStart", "0.2"}}, 0.4f, 0.5f},
        // From 0.75 to the end of life: half way at 0.875, a quarter left at 0.9375.
        {"a late fade-out: untouched before it", {{"fadeoutStart", "0.75"}}, 0.625f, 1.0f},
        {"a late fade-out: half faded half way to the end", {{"fadeoutStart", "0.75"}}, 0.875f, 0.5f},
        {"a late fade-out: a quarter left", {{"fadeoutStart", "0.75"}}, 0.9375f, 0.25f},
        {"an early fade-out: three quarters left a quarter of the way", {{"fadeoutStart", "0.2"}}, 0.4f, 0.75f},
        // The life counts from the start time: at age 0.75 a quarter of it has passed.
        {"a late start: half faded in a quarter into its life",
         {{"startTime", "0.5"}, {"fadeinEnd", "0.5"}}, 0.75f, 0.5f},
        {"a late start: half faded out three quarters into its life",
         {{"startTime", "0.5"}, {"fadeoutStart", "0.5"}}, 1.25f, 0.5f},
        {"the alpha parameter scales the fade", {{"alpha", "0.5"}, {"fadeinEnd", "0.5"}}, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Particle particle = SpawnFixed(c.parameters);
        Update(particle, c.age);
        for (const ParticleVertex& vertex : m_quad) {
            EXPECT_FLOAT_EQ(vertex.a, c.alpha);
            EXPECT_EQ(vertex.r, 1.0f);
            EXPECT_EQ(vertex.g, 1.0f);
            EXPECT_EQ(vertex.b, 1.0f);
        }
    }
}

TEST_F(ParticleTest, TextureCoordinatesFollowTheAnimationOverTheLife)
{
    // Two frames of half a second each: frame 0 at u 0..0.5, frame 1 at 0.5..1.
    DataWriter::AnimationRecord record;
    record.id = 40;
    record.rate = 2;
    record.frames.push_back({1, -1, DataWriter::RectangleTexCoords(0, 0, 0.5f, 1)});
    record.frames.push_back({1, -1, DataWriter::RectangleTexCoords(0.5f, 0, 1, 1)});
    // The same frames as stills: 41 without a rate shows frame 0 at every
    // time; 42 gives both frames one start time, so the later one shows.
    DataWriter::AnimationRecord still = record;
    still.id = 41;
    still.rate = 0;
    DataWriter::AnimationRecord sameStart = record;
    sameStart.id = 42;
    sameStart.frames[0].duration = 0;
    sameStart.frames[1].duration = 0;
    for (const DataWriter::AnimationRecord& animation : {record, still, sameStart}) {
        DataWriter::BinaryWriter writer;
        WriteAnimationRecord(writer, animation);
        const auto reader = HandBytes::ReaderOver(writer.GetBytes());
        m_level.CreateAnimation({}, *reader);
    }

    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        float age;
        bool animated;
        float firstU;
    } cases[] = {
        {"without animation every coordinate is 0", {}, 0.75f, false, 0.0f},
        {"first frame early in life", {{"animation", "40"}}, 0.25f, true, 0.0f},
        {"second frame late in life", {{"animation", "40"}}, 0.75f, true, 0.5f},
        {"two cycles a life: the first frame again", {{"animation", "40"}, {"animationScale", "2"}}, 0.5f, true,
         0.0f},
        {"starting half a cycle on",
         {{"animation", "40"}, {"animationStartMin", "0.5"}, {"animationStartMax", "0.5"}}, 0.25f, true, 0.5f},
        {"a late start: the first frame a quarter into its life", {{"animation", "40"}, {"startTime", "0.5"}}, 0.75f,
         true, 0.0f},
        {"a still late in life: its only frame", {{"animation", "41"}}, 0.75f, true, 0.0f},
        {"frames with one start time early in life: the later frame", {{"animation", "42"}}, 0.25f, true, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Particle particle = SpawnFixed(c.parameters);
        m_quad[1].u = -1;
        Update(particle, c.age);
        EXPECT_EQ(m_quad[0].u, c.firstU);
        EXPECT_EQ(m_quad[0].v, 0.0f);
        EXPECT_EQ(m_quad[1].u, c.animated ? c.firstU + 0.5f : 0.0f);
        EXPECT_EQ(m_quad[3].v, c.animated ? 1.0f : 0.0f);
    }
}

}  // namespace
