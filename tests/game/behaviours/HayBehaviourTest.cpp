#include "engine/core/Exceptions.h"
#include "game/behaviours/HayBehaviour.h"
#include "game/components/PhysicsComponent.h"
#include "game/model/InstanceEntity.h"
#include "support/PlayHarness.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using DataWriter::InstanceRecord;
using DataWriter::Parameters;
using DataWriter::SharedBehaviourRecord;
using DataWriter::StaticPhysicsChain;
using TestSupport::PlayHarness;
namespace Play = TestSupport::Play;

constexpr std::uint64_t kLevelId = 100;
constexpr std::uint64_t kBlockId = 200;
constexpr std::uint64_t kBehaviourId = 300;
// The floor is laid at this height as a whole number, so a fraction here would be cut off there
// while the expected positions kept it.
constexpr float kFloorY = 32.0f;
// Used only to work out expectations; nothing here passes it to the level, so it has to agree with
// the gravity the level really runs with.
constexpr float kGravity = 500.0f;
constexpr float kFrame = 1.0f / 60.0f;

// The full rectangle of the instance.
const Parameters kRectangle{{"x", "0,1,1,0"}, {"y", "0,0,1,1"}};

// Appends without looking for names already present, so a name given in both lists ends up in the
// result twice. The first list is taken by value, which leaves shared constants such as kRectangle
// unchanged.
Parameters With(Parameters parameters, const Parameters& more)
{
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

// These parameters belong to the behaviour, not to the instance that carries it; the two sets can
// hold the same names with different values.
SharedBehaviourRecord Block(const Parameters& parameters)
{
    SharedBehaviourRecord record;
    record.id = kBehaviourId;
    record.typeName = "HayBehaviour";
    record.parameters = parameters;
    return record;
}

// A moving body whose only fixture is the one the block adds.
const Parameters kMovingBody{{"physics", "Outline"}, {"physicsType", "Dynamic"}};

// A square block around the centre (x, y). A block that is to stand on the floor needs y = kFloorY
// + half.
InstanceRecord PlacedBlock(float x, float y, float half, const Parameters& blockParameters,
                           const Parameters& instanceParameters = kMovingBody)
{
    return Play::Placed(kBlockId, x, y, half, half, instanceParameters, {Block(blockParameters)});
}

// Starts at 0, below the floor at 32, so there is no gap between wall and floor.
StaticPhysicsChain Wall(std::int32_t x)
{
    StaticPhysicsChain chain;
    chain.vertices = {{x, 0}, {x, 400}};
    return chain;
}

// How many fixed steps until a timer reset to 0 reaches `interval`, counted
// in single precision as the block counts.
int StepsToReach(float interval)
{
    // Adding 1/60 repeatedly rounds each time, so the steps are counted instead of computed as
    // interval * 60, which could be off by one. An interval of 0.25 gives 15.
    float timer = 0.0f;
    int steps = 0;
    while (!(timer >= interval)) {
        timer += kFrame;
        ++steps;
    }
    return steps;
}

// The speed at which a body dropped `height` pixels meets the ground.
float LandingSpeed(float height)
{
    // From v * v = 2 * g * h: 64 pixels give sqrt(64000), about 253 pixels per second, and 4
    // pixels give about 63.
    return std::sqrt(2.0f * kGravity * height);
}

// The frames after the start at which a body dropped `height` pixels lands.
float FallFrames(float height)
{
    // From h = g * t * t / 2: 64 pixels take sqrt(128 / 500) = 0.506 s, or about 30.4 frames. The
    // result is not rounded, so callers compare with a tolerance.
    return std::sqrt(2.0f * height / kGravity) * 60.0f;
}

class HayBehaviourTest : public testing::Test {
protected:
    // The name Play before :: still means the namespace here, because that lookup ignores
    // functions. The floor reaches beyond both sides of the 1024 pixel level, and extra chains are
    // added behind it.
    void Play(const std::vector<InstanceRecord>& instances, const std::vector<StaticPhysicsChain>& extraChains = {})
    {
        const DataWriter::LevelRecord level = Play::Level(kLevelId, "Blocks", 1024.0f, 768.0f);
        DataWriter::LevelFile file = Play::LevelFile(level);
        file.staticPhysics.chains = {Play::Floor(-200, 1200, static_cast<std::int32_t>(kFloorY))};
        file.staticPhysics.chains.insert(file.staticPhysics.chains.end(), extraChains.begin(), extraChains.end());
        file.instances = instances;
        harness.WriteProject(Play::Project(level));
        harness.WriteLevel(level.fileName, file);
        harness.Start();
    }

    App::InstanceEntity* BlockInstance() const { return harness.GetInstance(kBlockId); }
    App::PhysicsComponent* BlockPhysics() const { return BlockInstance()->GetPhysicsComponent(); }
    // Goes through the physics component without a null check, so it must not be called for a
    // block placed without physics.
    b2Body* BlockBody() const { return BlockPhysics()->GetBody(); }

    std::vector<int> SoundFramesAfter(const std::string& name, int frame) const
    {
        std::vector<int> frames = harness.GetSoundFrames(name);
        // Sounds on the given frame itself are dropped too, so passing the current frame leaves
        // only what later frames cause.
        frames.erase(std::remove_if(frames.begin(), frames.end(), [frame](int f) { return f <= frame; }),
                     frames.end());
        return frames;
    }

    PlayHarness harness;
};

// The polygon fixtures of the body, vertices in metres.
std::vector<std::vector<b2Vec2>> Polygons(b2Body* body)
{
    std::vector<std::vector<b2Vec2>> polygons;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        // The instance's own shape may be a circle, so the type has to be checked before the cast.
        if (fixture->GetType() == b2Shape::e_polygon) {
            const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
            polygons.emplace_back(polygon->m_vertices, polygon->m_vertices + polygon->m_count);
        }
    }
    return polygons;
}

// The library builds a convex hull and may reorder the vertices, so the order is ignored. The
// limit on the squared distance, 1e-10, means corners within 0.00001 m. With equal counts and
// distinct expected corners, no extra corner can slip through.
bool SameCorners(const std::vector<b2Vec2>& actual, const std::vector<b2Vec2>& expected)
{
    if (actual.size() != expected.size()) {
        return false;
    }
    return std::all_of(expected.begin(), expected.end(), [&](const b2Vec2& corner) {
        return std::any_of(actual.begin(), actual.end(),
                           [&](const b2Vec2& v) { return b2DistanceSquared(v, corner) < 1e-10f; });
    });
}

struct OutlineCase {
    const char* name;
    Parameters parameters;
    // Metres, for a block of half extents 32 x 16 pixels; any order.
    std::vector<b2Vec2> corners;
};

// The test library finds this by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const OutlineCase& c, std::ostream* os)
{
    *os << c.name;
}

class HayOutlineFromParametersTest : public HayBehaviourTest, public testing::WithParamInterface<OutlineCase> {};

TEST_P(HayOutlineFromParametersTest, TheBodyGetsThePolygonOfTheLists)
{
    Play({Play::Placed(kBlockId, 400.0f, 300.0f, 32.0f, 16.0f, kMovingBody, {Block(GetParam().parameters)})});
    const std::vector<std::vector<b2Vec2>> polygons = Polygons(BlockBody());
    // Has to stop the test on failure, since the next line indexes the first polygon.
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_TRUE(SameCorners(polygons[0], GetParam().corners));
    EXPECT_TRUE(BlockBody()->IsFixedRotation());
}

// A list value f lands at (f - 0.5) times the full side, here 1 m by 0.5 m: x = 1.5 gives 1.0 and
// y = 2 gives 0.75. Values pair up after empty pieces are dropped, and the shorter list sets the
// number of points. Of the nine points, the ninth at (3, 3) would stretch the hull if it were
// used, while the four in the middle vanish inside it.
INSTANTIATE_TEST_SUITE_P(
    Outlines, HayOutlineFromParametersTest,
    testing::Values(
        OutlineCase{"FullRectangle", kRectangle, {{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.5f, 0.25f}, {-0.5f, 0.25f}}},
        OutlineCase{"TriangleWithApexTopCentre",
                    {{"x", "0,1,0.5"}, {"y", "0,0,1"}},
                    {{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.0f, 0.25f}}},
        OutlineCase{"ExtraXValuesIgnored",
                    {{"x", "0,1,0.5,0.9,0.1"}, {"y", "0,0,1"}},
                    {{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.0f, 0.25f}}},
        OutlineCase{"EmptyPiecesSkipped",
                    {{"x", "0,,1,0.5"}, {"y", "0,0,,1"}},
                    {{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.0f, 0.25f}}},
        OutlineCase{"BeyondTheRectangle",
                    {{"x", "-0.5,1.5,0.5"}, {"y", "0,0,2"}},
                    {{-1.0f, -0.25f}, {1.0f, -0.25f}, {0.0f, 0.75f}}},
        OutlineCase{"NoListsGiveTheLibrarysBox", {}, {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}},
        OutlineCase{"TwoPointsGiveTheBox",
                    {{"x", "0,1"}, {"y", "0,1"}},
                    {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}},
        OutlineCase{"PointsInALineGiveTheBox",
                    {{"x", "0,0.5,1"}, {"y", "0,0.5,1"}},
                    {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}},
        OutlineCase{"NinePointsUseTheFirstEight",
                    {{"x", "0,1,1,0,0.5,0.5,0.5,0.5,3"}, {"y", "0,0,1,1,0.5,0.5,0.5,0.5,3"}},
                    {{-0.5f, -0.25f}, {0.5f, -0.25f}, {0.5f, 0.25f}, {-0.5f, 0.25f}}}),
    [](const testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

TEST_F(HayBehaviourTest, ThePolygonIsAddedBesideThePhysicsComponentsOwnFixture)
{
    // The circle makes the physics component add a fixture of its own, unlike the outline setting
    // that the other tests use.
    Play({PlacedBlock(400.0f, 300.0f, 16.0f, kRectangle, {{"physics", "Circle"}, {"physicsType", "Dynamic"}})});
    int count = 0;
    for (b2Fixture* fixture = BlockBody()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        ++count;
    }
    EXPECT_EQ(count, 2);
}

TEST_F(HayBehaviourTest, TheFixtureTakesTheBehavioursOwnPhysicsValues)
{
    const Parameters own{{"physicsDensity", "4"}, {"physicsRestitution", "0.25"}, {"physicsFriction", "0.75"}};
    // Every value differs from the behaviour's, so a fixture that took one from the instance would
    // show it.
    const Parameters instances{{"physicsDensity", "9"}, {"physicsRestitution", "0.9"}, {"physicsFriction", "0.9"}};
    Play({PlacedBlock(400.0f, 300.0f, 16.0f, With(kRectangle, own), With(kMovingBody, instances))});
    const b2Fixture* fixture = BlockBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 4.0f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.25f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.75f);
    // Half a metre square at density 4.
    EXPECT_FLOAT_EQ(BlockBody()->GetMass(), 4.0f * 0.5f * 0.5f);
}

TEST_F(HayBehaviourTest, TheDefaultPhysicsValues)
{
    Play({PlacedBlock(400.0f, 300.0f, 16.0f, kRectangle)});
    const b2Fixture* fixture = BlockBody()->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    // The sound tests build on these defaults: the restitution of 0.5 sets the bounce speeds and
    // the friction of 0.2 the braking of the slide. Changing a default moves their expected
    // frames.
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 2.5f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_FALSE(BlockInstance()->FindComponent<App::HayBehaviour>()->IsFatal());
}

// A block with the library's box of 1 m half extents rests 64 pixels above
// the floor, whatever the instance's own size, and does not turn.
TEST_F(HayBehaviourTest, TheFallbackBoxRestsOnTheFloor)
{
    Play({PlacedBlock(400.0f, 200.0f, 16.0f, {})});
    harness.RunFrames(240);
    const float centreY = BlockInstance()->GetPosition().y;
    EXPECT_GE(centreY, kFloorY + 64.0f);
    // The library keeps resting shapes a thin skin apart, so the block may settle slightly above
    // the exact height; 2 pixels allow for that.
    EXPECT_LE(centreY, kFloorY + 64.0f + 2.0f);
    EXPECT_FLOAT_EQ(BlockInstance()->GetRotation(), 0.0f);
}

// A zero density gives the polygon no mass; the block still weighs
// something and falls.
TEST_F(HayBehaviourTest, AMasslessBlockStillFalls)
{
    Play({PlacedBlock(400.0f, 300.0f, 16.0f, With(kRectangle, {{"physicsDensity", "0"}}))});
    // Ten frames of free fall are about 7 pixels, enough to tell falling from standing still and
    // far from reaching the floor.
    harness.RunFrames(10);
    EXPECT_GT(BlockBody()->GetMass(), 0.0f);
    EXPECT_LT(BlockInstance()->GetPosition().y, 300.0f);
}

TEST_F(HayBehaviourTest, AnActivationBeforeThePhysicsComponentsWaitsForTheBody)
{
    // The low priority activates the block while its body does not exist yet, so the polygon has
    // to be added later.
    Play({PlacedBlock(400.0f, kFloorY + 24.0f, 16.0f, With(kRectangle, {{"activate-priority", "-2500"}}))});
    EXPECT_EQ(Polygons(BlockBody()).size(), 1u);
    harness.RunFrames(120);
    // A height of 16 above the floor also shows that the block's own outline was used; the
    // library's fallback box would hold it at 64.
    EXPECT_NEAR(BlockInstance()->GetPosition().y, kFloorY + 16.0f, 1.5f);
}

TEST_F(HayBehaviourTest, WithoutAPhysicsComponentTheBlockIsInert)
{
    // The empty list replaces the default moving body, so the instance gets no physics component,
    // while the behaviour's own parameters are still read.
    Play({PlacedBlock(400.0f, 300.0f, 16.0f, With(kRectangle, {{"fatal", "1"}}), {})});
    const auto* block = BlockInstance()->FindComponent<App::HayBehaviour>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(BlockPhysics(), nullptr);
    EXPECT_TRUE(block->IsFatal());
    harness.RunFrames(30);
    EXPECT_TRUE(harness.GetSounds().empty());
    // The timer still holds its starting value after 30 frames, so the block does not even count
    // time without a body.
    EXPECT_FLOAT_EQ(block->GetPushTimer(), App::HayBehaviour::InitialTimer);
}

struct RefusedCase {
    const char* name;
    Parameters parameters;
    const char* parameter;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class HayRefusedValueTest : public HayBehaviourTest, public testing::WithParamInterface<RefusedCase> {};

// The physics library would stop the process on what such values lead to.
TEST_P(HayRefusedValueTest, ALevelWithANonFiniteValueFailsToLoadNamingIt)
{
    try {
        Play({PlacedBlock(400.0f, 300.0f, 16.0f, With(kRectangle, GetParam().parameters))});
        // Reached only if loading succeeds. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "the level loaded";
    } catch (const TorvUtil::InvalidDataException& error) {
        const std::string message = error.what();
        // The message has to lead to the bad value: the level file, the block's id and the name of
        // the parameter.
        EXPECT_NE(message.find("Blocks.plevel"), std::string::npos) << message;
        EXPECT_NE(message.find(std::to_string(kBlockId)), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().parameter), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, HayRefusedValueTest,
    testing::Values(RefusedCase{"DensityNaN", {{"physicsDensity", "nan"}}, "physicsDensity"},
                    RefusedCase{"RestitutionInfinite", {{"physicsRestitution", "inf"}}, "physicsRestitution"},
                    RefusedCase{"FrictionMinusInfinite", {{"physicsFriction", "-inf"}}, "physicsFriction"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Out there a float's spacing reaches the physics library's collision
// tolerance, and its time-of-impact computation stops the process.
TEST_F(HayBehaviourTest, AnOutlineReachingPastTwoToTheTwentyOnePixelsFailsToLoadNamingIt)
{
    try {
        Play({PlacedBlock(400.0f, 300.0f, 16.0f, {{"x", "0,200000,200000,0"}, {"y", "0,0,1,1"}})});
        FAIL() << "the level loaded";
    } catch (const TorvUtil::InvalidDataException& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Blocks.plevel"), std::string::npos) << message;
        EXPECT_NE(message.find(std::to_string(kBlockId)), std::string::npos) << message;
        EXPECT_NE(message.find("reaches"), std::string::npos) << message;
    }
    // A block as far as the physics resolves still loads.
    Play({PlacedBlock(400.0f, 300.0f, 16.0f, {{"x", "0,60000,60000,0"}, {"y", "0,0,1,1"}})});
}

struct KindCase {
    const char* name;
    const char* fatal;
    const char* push;
    const char* fall;
    // The start of the other kind's sound names, used to show that none of them was played.
    const char* other;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

const KindCase kKinds[] = {{"Hay", "0", "hay_push", "hay_fall", "stone"},
                           {"Stone", "1", "stone_push", "stone_fall", "hay"}};

class HayKindTest : public HayBehaviourTest, public testing::WithParamInterface<KindCase> {
protected:
    Parameters BlockParameters(const Parameters& more = {}) const
    {
        return With(With(kRectangle, {{"fatal", GetParam().fatal}}), more);
    }

    bool AnyOtherKindSound() const
    {
        const std::string other = GetParam().other;
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test.
        return std::any_of(harness.GetSounds().begin(), harness.GetSounds().end(),
                           [&](const TestSupport::PlayedSound& sound) { return sound.name.rfind(other, 0) == 0; });
    }
};

// Dropped 64 pixels with a bounce of one half: the landing and the first
// bounce's landing are hard hits half a second apart; the second bounce is
// too slow (and the library stops bouncing below 1 m/s).
TEST_P(HayKindTest, ALandingAndAHardBounceEachSoundOnce)
{
    const float drop = 64.0f;
    Play({PlacedBlock(400.0f, kFloorY + 32.0f + drop, 32.0f, BlockParameters())});
    harness.RunFrames(180);

    const float landing = LandingSpeed(drop);
    const float bounce = 0.5f * landing;
    // With a landing at about 253 pixels per second, the first bounce leaves at 126 and the second
    // at 63. These two checks stop the test if the limit for a hard hit no longer lies between
    // them, since two sounds would then be the wrong count.
    ASSERT_GT(bounce, App::HayBehaviour::FallSpeed);
    ASSERT_LT(0.5f * bounce, App::HayBehaviour::FallSpeed);
    const float firstFrame = FallFrames(drop);
    // Up and down again takes twice bounce / g: 2 * 126.5 / 500 = 0.506 s, or about 30 frames.
    const float bounceFrames = 2.0f * bounce / kGravity * 60.0f;

    const std::vector<int> falls = harness.GetSoundFrames(GetParam().fall);
    ASSERT_EQ(falls.size(), 2u);
    EXPECT_NEAR(static_cast<float>(falls[0]), firstFrame, 2.0f);
    EXPECT_NEAR(static_cast<float>(falls[1] - falls[0]), bounceFrames, 2.0f);
    EXPECT_TRUE(harness.GetSoundFrames(GetParam().push).empty());
    EXPECT_FALSE(AnyOtherKindSound());
    for (const TestSupport::PlayedSound& sound : harness.GetSounds()) {
        EXPECT_FLOAT_EQ(sound.volume, 1.0f) << sound.name;
    }
}

TEST_P(HayKindTest, ALowDropIsNoHardHit)
{
    // Gives a landing at about 63 pixels per second after 8 frames, so the 90 frames cover the
    // contact and the time after it.
    const float drop = 4.0f;
    ASSERT_LT(LandingSpeed(drop), App::HayBehaviour::FallSpeed);
    Play({PlacedBlock(400.0f, kFloorY + 32.0f + drop, 32.0f, BlockParameters())});
    harness.RunFrames(90);
    EXPECT_TRUE(harness.GetSounds().empty());
}

// Sliding on the floor, braked by the floor's friction (0.2 against 0.2 mixes
// to 0.2, so 0.2 g): a pushing sound on the first step, then one each time the
// timer reaches 0.25 s while the block is still faster than 50 pixels per
// second. Resting before, it sounds nothing.
TEST_P(HayKindTest, ASlideSoundsEveryQuarterSecondWhileFast)
{
    Play({PlacedBlock(400.0f, kFloorY + 32.0f, 32.0f, BlockParameters())});
    // Lets the block settle first, so that the slide starts from firm ground contact.
    harness.RunFrames(30);
    EXPECT_TRUE(harness.GetSounds().empty());

    // Braking at 100 pixels per second squared costs 25 per interval, so the speeds at the checks
    // are 212.5, 187.5 and so on down to 62.5, then 37.5. None comes closer than 12.5 to the limit
    // of 50, so rounding cannot add or remove a sound.
    const float startSpeed = 212.5f;
    const int start = harness.GetFrame();
    BlockPhysics()->SetLinearVelocity(b2Vec2(startSpeed, 0.0f));
    harness.RunFrames(150);

    const int interval = StepsToReach(App::HayBehaviour::PushInterval);
    const float braking = 0.2f * kGravity;
    std::vector<int> expected;
    for (int step = 0; startSpeed - braking * static_cast<float>(step) * kFrame > App::HayBehaviour::PushSpeed;
         step += interval) {
        // The first step after the velocity is set runs as frame start + 1, and that step already
        // sounds.
        expected.push_back(start + 1 + step);
    }
    EXPECT_EQ(interval, 15);
    EXPECT_EQ(expected.size(), 7u);
    EXPECT_EQ(harness.GetSoundFrames(GetParam().push), expected);
    EXPECT_TRUE(harness.GetSoundFrames(GetParam().fall).empty());
    EXPECT_FALSE(AnyOtherKindSound());
}

// Thrown sideways high above the floor: no ground under it, no push.
TEST_P(HayKindTest, ABlockMovingThroughTheAirPushesNothing)
{
    const float drop = 300.0f;
    Play({PlacedBlock(100.0f, kFloorY + 32.0f + drop, 32.0f, BlockParameters())});
    BlockPhysics()->SetLinearVelocity(b2Vec2(200.0f, 0.0f));
    // The fall takes about 65.7 frames; cutting off the fraction and two more frames gives 63,
    // which ends the run before the block touches the floor.
    const int airborne = static_cast<int>(FallFrames(drop)) - 2;
    harness.RunFrames(airborne);
    // Shows that the block was fast enough to push, so the silence comes from the missing ground.
    EXPECT_GT(BlockPhysics()->GetLinearVelocity().x, App::HayBehaviour::PushSpeed);
    EXPECT_TRUE(harness.GetSounds().empty());
}

// Bouncing without loss between two walls 4 pixels from its sides, the
// block meets a wall many times a second: the first hard hit sounds, and
// every later one comes before 0.2 s without a hard hit have passed, so none
// does, however long it goes on.
TEST_P(HayKindTest, HardHitsCloserThanTheIntervalKeepPostponingTheSound)
{
    Play({PlacedBlock(120.0f, kFloorY + 16.0f, 16.0f, BlockParameters({{"physicsRestitution", "1"}}))},
         {Wall(100), Wall(140)});
    harness.RunFrames(30);
    const int start = harness.GetFrame();
    // Between the walls the block has 8 pixels to travel, at first under 7 per frame, so it hits
    // one about every 0.02 s, far inside the 0.2 s interval.
    BlockPhysics()->SetLinearVelocity(b2Vec2(400.0f, 0.0f));
    harness.RunFrames(120);
    // Friction with the floor slows the block over these two seconds. If it fell below the limit,
    // the later hits would be soft and the single sound would prove nothing.
    EXPECT_GT(std::fabs(BlockPhysics()->GetLinearVelocity().x), App::HayBehaviour::FallSpeed);
    const std::vector<int> falls = SoundFramesAfter(GetParam().fall, start);
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_LE(falls[0], start + 2);
}

// Thrown up through a one-way platform far faster than a hard hit, the block
// meets the platform only through contacts the platform switches off, which
// are no hits; falling back onto it from above is one.
TEST_P(HayKindTest, PassingUpThroughAOneWayPlatformIsNoHit)
{
    StaticPhysicsChain platform;
    platform.kind = StaticPhysicsChain::kOneWay;
    platform.vertices = {{300, 200}, {500, 200}};
    // Zero restitution keeps the block from bouncing on the platform, so the landing is the only
    // hit that can sound.
    Play({PlacedBlock(400.0f, 100.0f, 16.0f, BlockParameters({{"physicsRestitution", "0"}}))}, {platform});
    const float throwSpeed = 400.0f;
    BlockPhysics()->SetLinearVelocity(b2Vec2(0.0f, throwSpeed));
    harness.RunFrames(150);

    const float peakFrames = throwSpeed / kGravity * 60.0f;
    // How far the block's lower side is above the platform at the peak: 84 at the start, plus 400
    // * 400 / 1000 = 160, minus 200, gives 44 pixels. That means a landing at about 210 pixels per
    // second.
    const float fallFromPeak = 100.0f - 16.0f + throwSpeed * throwSpeed / (2.0f * kGravity) - 200.0f;
    ASSERT_GT(LandingSpeed(fallFromPeak), App::HayBehaviour::FallSpeed);
    const std::vector<int> falls = harness.GetSoundFrames(GetParam().fall);
    ASSERT_EQ(falls.size(), 1u);
    // The rise takes 48 frames and the fall about 25, so the sound is due near frame 73. A hit
    // counted on the way up would come much earlier and make a second entry.
    EXPECT_NEAR(static_cast<float>(falls[0]), peakFrames + FallFrames(fallFromPeak), 2.0f);
    EXPECT_NEAR(BlockInstance()->GetPosition().y, 200.0f + 16.0f, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HayKindTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
