// The egg played for real: the game's own application, project runtime and
// frame loop over a writer-made project, with scripted keys. Expected figures
// come from the egg's rules worked through in single precision here.
#include "game/behaviours/EggBehaviour.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/components/PhysicsComponent.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/LevelRuntime.h"
#include "support/PlayHarness.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TestSupport::PlayHarness;
namespace Play = TestSupport::Play;

constexpr std::uint64_t NestId = 100;
constexpr std::uint64_t EggId = 7;
constexpr std::uint64_t EggBehaviourId = 8;
constexpr std::uint64_t BlockId = 20;
constexpr std::uint64_t EffectClassId = 300;
constexpr std::uint64_t EffectId = 30;

constexpr float Dt = 1.0f / 60.0f;
constexpr float Radius = 12.0f;
constexpr std::int32_t FloorY = 32;
constexpr float EggX = 300.0f;
constexpr float FatalFallHeight = 64.0f;

// A block of 64 x 32 pixels standing on the floor; its top is at BlockTop.
constexpr float BlockHalfWidth = 32.0f;
constexpr float BlockHalfHeight = 16.0f;
constexpr float BlockTop = FloorY + 2.0f * BlockHalfHeight;

enum class Under { Floor, Hay, Stone };

DataWriter::Parameters EggParameters(const DataWriter::Parameters& extra = {})
{
    DataWriter::Parameters parameters = {{"maxMoveSpeed", "200"},
                                         {"moveAcceleration", "6000"},
                                         {"stopAcceleration", "600"},
                                         {"fatalFallHeight", std::to_string(FatalFallHeight)},
                                         {"deathEffect", std::to_string(EffectClassId)}};
    // A later value of the same name is the one the parameter set keeps.
    parameters.insert(parameters.end(), extra.begin(), extra.end());
    return parameters;
}

DataWriter::InstanceRecord Egg(float x, float y, const DataWriter::Parameters& behaviourParameters)
{
    return Play::Placed(EggId, x, y, Radius, Radius, {{"physics", "Circle"}, {"physicsType", "Dynamic"}},
                        {{EggBehaviourId, behaviourParameters, "EggBehaviour", ""}});
}

// A static hay or stone block whose outline is its whole rectangle.
DataWriter::InstanceRecord Block(std::uint64_t id, float x, bool stone)
{
    return Play::Placed(id, x, FloorY + BlockHalfHeight, BlockHalfWidth, BlockHalfHeight,
                        {{"physics", "Outline"}, {"physicsType", "Static"}},
                        {{id + 1,
                          {{"fatal", stone ? "1" : "0"}, {"x", "0,1,1,0"}, {"y", "0,0,1,1"}},
                          "HayBehaviour",
                          ""}});
}

// The death effect's class: an object that shows nothing.
DataWriter::ClassRecord EffectClass()
{
    DataWriter::ClassRecord effect;
    effect.id = EffectClassId;
    effect.rectangle = {{-4.0f, -4.0f}, {4.0f, 4.0f}};
    return effect;
}

// Starts the one level Nest: the chains (a floor unless told), the egg and
// whatever else is given.
void PlayNest(PlayHarness& harness, const DataWriter::InstanceRecord& egg,
              const std::vector<DataWriter::InstanceRecord>& others = {},
              const std::vector<DataWriter::StaticPhysicsChain>& chains = {Play::Floor(0, 4000, FloorY)})
{
    const DataWriter::LevelRecord nest = Play::Level(NestId, "Nest", 640, 480);
    harness.WriteProject(Play::Project(nest, {EffectClass()}));
    DataWriter::LevelFile file = Play::LevelFile(nest);
    file.staticPhysics.chains = chains;
    file.instances = {egg};
    file.instances.insert(file.instances.end(), others.begin(), others.end());
    harness.WriteLevel(nest.fileName, file);
    harness.Start();
}

class EggPlayTest : public ::testing::Test {
protected:
    void Play(const DataWriter::InstanceRecord& egg, const std::vector<DataWriter::InstanceRecord>& others = {},
              const std::vector<DataWriter::StaticPhysicsChain>& chains = {Play::Floor(0, 4000, FloorY)})
    {
        PlayNest(harness, egg, others, chains);
    }

    App::InstanceEntity& EggInstance() const { return *harness.GetInstance(EggId); }
    App::PhysicsComponent& Body() const { return *EggInstance().GetPhysicsComponent(); }
    App::EggBehaviour& Behaviour() const { return *EggInstance().FindComponent<App::EggBehaviour>(); }
    std::size_t Count(const std::string& sound) const { return harness.GetSoundFrames(sound).size(); }

    PlayHarness harness;
};

TEST(EggLandingTest, LandingFromTheFatalHeightKillsOnTheFloorAndOnStoneButNotOnHay)
{
    struct Case {
        const char* name;
        Under under;
        float drop;
        bool dies;
        std::size_t minorHits;
        std::size_t hayFalls;
        std::size_t printedLines;
    };
    // A drop of h pixels meets the ground at about sqrt(2 x 500 x h) pixels per second.
    const Case cases[] = {
        {"stone from above the fatal height", Under::Stone, 100.0f, true, 1, 0, 1},
        {"hay from the same height", Under::Hay, 100.0f, false, 0, 1, 1},
        {"the floor from above the fatal height", Under::Floor, 100.0f, true, 1, 0, 0},
        {"the floor from below the fatal height", Under::Floor, 30.0f, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        const bool onBlock = c.under != Under::Floor;
        const float restY = (onBlock ? BlockTop : FloorY) + Radius;
        std::vector<DataWriter::InstanceRecord> others;
        if (onBlock) {
            others.push_back(Block(BlockId, EggX, c.under == Under::Stone));
        }
        PlayNest(play, Egg(EggX, restY + c.drop, EggParameters()), others);

        ::testing::internal::CaptureStdout();
        play.RunFrames(60);
        const std::string printed = ::testing::internal::GetCapturedStdout();

        App::InstanceEntity& egg = *play.GetInstance(EggId);
        const App::EggBehaviour& behaviour = *egg.FindComponent<App::EggBehaviour>();
        EXPECT_EQ(behaviour.IsDead(), c.dies);
        EXPECT_EQ(play.GetSoundFrames("egg_death").size(), c.dies ? 1u : 0u);
        EXPECT_EQ(egg.IsVisible(), !c.dies);
        EXPECT_EQ(egg.GetDisabled(), c.dies);
        EXPECT_EQ(play.GetSoundFrames("egg_minor_hit").size(), c.minorHits);
        EXPECT_EQ(play.GetSoundFrames("hay_fall").size(), c.hayFalls);
        for (const TestSupport::PlayedSound& sound : play.GetSounds()) {
            if (sound.name == "egg_minor_hit" || sound.name == "hay_fall") {
                EXPECT_EQ(sound.volume, 0.5f) << sound.name;
            }
        }

        // The impact on a block, as a bare number on a line of its own.
        std::istringstream lines(printed);
        std::vector<float> impacts;
        for (std::string line; std::getline(lines, line);) {
            impacts.push_back(std::stof(line));
        }
        ASSERT_EQ(impacts.size(), c.printedLines) << printed;
        for (float impact : impacts) {
            EXPECT_NEAR(impact, std::sqrt(2.0f * 500.0f * c.drop), 0.1f * impact);
        }
    }
}

TEST_F(EggPlayTest, TheDeathEffectStandsWhereTheEggDied)
{
    Play(Egg(EggX, FloorY + Radius + 100.0f, EggParameters()));
    harness.RunFrames(60);
    ASSERT_TRUE(Behaviour().IsDead());
    const App::InstanceEntity* effect = Behaviour().GetDeathEffect();
    ASSERT_NE(effect, nullptr) << "the level has no effect of its own, so the egg makes one";
    EXPECT_EQ(effect->GetClass()->GetId().GetValue(), EffectClassId);
    EXPECT_EQ(effect->GetLayer(), EggInstance().GetLayer());
    const b2Vec2 centre = Body().GetWorldCentre();
    EXPECT_EQ(effect->GetPosition().x, centre.x);
    EXPECT_EQ(effect->GetPosition().y, centre.y);
}

TEST_F(EggPlayTest, AnEffectPlacedInTheLevelShowsTheDeathWithABurstOfItsExplosionSize)
{
    DataWriter::InstanceRecord effect =
        Play::Placed(EffectId, 100.0f, 400.0f, 8.0f, 8.0f,
                     {{"emitting", "0"}, {"maxParticles", "20"}, {"explosionSize", "7"}},
                     {{EffectId + 1, {{"lifetimeMean", "5"}}, "ParticleDefSettings", ""}});
    effect.object.componentKind = 5;
    effect.object.classId = EffectClassId;
    Play(Egg(EggX, FloorY + Radius + 100.0f, EggParameters()), {effect});
    ASSERT_EQ(Behaviour().GetDeathEffect(), harness.GetInstance(EffectId));
    const App::ParticleEffectComponent* particles = harness.GetInstance(EffectId)->GetParticleEffectComponent();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->GetLiveCount(), 0);

    harness.RunFrames(60);
    ASSERT_TRUE(Behaviour().IsDead());
    EXPECT_EQ(particles->GetLiveCount(), 7);
}

TEST_F(EggPlayTest, TheLevelRestartsOnTheFirstUpdateWhoseDeathTimerReachesOneSecond)
{
    Play(Egg(EggX, FloorY + Radius + 100.0f, EggParameters()));
    while (Count("egg_death") == 0 && harness.GetFrame() < 120) {
        harness.RunFrames(1);
    }
    ASSERT_EQ(Count("egg_death"), 1u);
    // The death runs after the step of its frame; the timer counts from the
    // next update on. Sixty sums of 1/60 s fall just short of a second.
    const int deathFrame = harness.GetSoundFrames("egg_death").front();
    int updates = 0;
    for (float timer = 0.0f; !(timer >= 1.0f); timer += Dt) {
        ++updates;
    }
    EXPECT_EQ(updates, 61);
    const int asked = deathFrame + updates;
    const int reload = asked + Play::FramesToReload();
    harness.RunFrames(reload - harness.GetFrame());
    EXPECT_EQ(harness.GetLevelLoadFrames(), (std::vector<int>{0, reload}));
    EXPECT_EQ(harness.GetLevel()->GetLevelEntity()->GetId().GetValue(), NestId);
    EXPECT_FALSE(Behaviour().IsDead()) << "the restarted level has a new egg";
}

TEST_F(EggPlayTest, SlidingDownAWallIsPartOfTheFall)
{
    // A wall just touching the egg's right side all the way down.
    const float wallX = EggX + Radius;
    DataWriter::StaticPhysicsChain wall;
    wall.vertices = {{static_cast<std::int32_t>(wallX), FloorY}, {static_cast<std::int32_t>(wallX), 600}};
    const float drop = 200.0f;
    Play(Egg(EggX, FloorY + Radius + drop, EggParameters({{"fatalFallHeight", "150"}})), {},
         {Play::Floor(0, 4000, FloorY), wall});
    harness.RunFrames(90);
    EXPECT_TRUE(Behaviour().IsDead()) << "the wall's contacts must not have restarted the fall";
}

TEST_F(EggPlayTest, PassingUpThroughAOneWayPlatformMakesNoImpactSound)
{
    DataWriter::StaticPhysicsChain platform;
    platform.kind = DataWriter::StaticPhysicsChain::kOneWay;
    platform.vertices = {{200, 200}, {400, 200}};
    Play(Egg(EggX, 150.0f, EggParameters({{"fatalFallHeight", "10000"}})), {}, {platform});
    // Thrown up from below: about 160 pixels high, through the platform's slab.
    Body().SetLinearVelocity(b2Vec2(0.0f, 400.0f));
    while (Body().GetLinearVelocity().y > 0.0f && harness.GetFrame() < 120) {
        harness.RunFrames(1);
    }
    ASSERT_GT(Body().GetPosition().y, 200.0f + Radius) << "the egg should have passed the platform";
    EXPECT_EQ(Count("egg_minor_hit"), 0u);

    // Falling back, it lands on the platform from above.
    harness.RunFrames(90);
    EXPECT_EQ(Count("egg_minor_hit"), 1u);
    EXPECT_NEAR(Body().GetPosition().y, 200.0f + Radius, 2.0f);
}

TEST_F(EggPlayTest, RollingSoundsAtOnceThenEveryQuarterSecondAboveFiftyPixelsASecond)
{
    Play(Egg(EggX, FloorY + Radius, EggParameters()));
    harness.RunFrames(30);
    ASSERT_EQ(harness.GetSounds().size(), 0u);

    // The update steers from the speed the last step left (friction turns
    // the egg), so the model takes that speed from the run.
    std::vector<float> speedAfter;
    harness.SetFrameObserver([&](int) { speedAfter.push_back(Body().GetLinearVelocity().x); });
    speedAfter.push_back(Body().GetLinearVelocity().x);
    const int first = harness.GetFrame() + 1;
    harness.Press('rght');
    harness.RunFrames(60);

    std::vector<int> expected;
    float timer = 999.0f + 30.0f * Dt;
    for (int i = 0; i < 60; ++i) {
        timer += Dt;
        const float steered = std::min(200.0f, speedAfter[i] + Dt * 6000.0f);
        if (std::fabs(steered) > 50.0f && timer >= 0.25f) {
            timer = 0.0f;
            expected.push_back(first + i);
        }
    }
    EXPECT_EQ(harness.GetSoundFrames("egg_roll"), expected);
    for (const TestSupport::PlayedSound& sound : harness.GetSounds()) {
        if (sound.name == "egg_roll") {
            EXPECT_EQ(sound.volume, 1.0f) << "frame " << sound.frame;
        }
    }
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(expected[1] - expected[0], 15) << "fifteen steps of 1/60 s reach 0.25";
}

TEST(EggLandingTest, AFatalHeightOfNothingKillsOnceForEachContactBelowInTheSameStep)
{
    struct Case {
        const char* name;
        const char* fatalFallHeight;
        std::size_t deaths;
    };
    // Landing on the seam of two stone blocks gives two contacts below in
    // one step; the first starts the fall afresh at the landing height.
    const Case cases[] = {
        {"a fatal height of 0 is met by the second contact too", "0", 2},
        {"a fatal height above 0 is not", "50", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        PlayNest(play, Egg(EggX, BlockTop + Radius + 100.0f, EggParameters({{"fatalFallHeight", c.fatalFallHeight}})),
                 {Block(BlockId, EggX - BlockHalfWidth, true), Block(BlockId + 10, EggX + BlockHalfWidth, true)});
        play.RunFrames(60);
        const std::vector<int> deaths = play.GetSoundFrames("egg_death");
        ASSERT_EQ(deaths.size(), c.deaths);
        EXPECT_EQ(deaths.front(), deaths.back()) << "in the one step of the landing";
    }
}

TEST_F(EggPlayTest, TheFirstRollingSoundNeedsNoWait)
{
    // Steered from the first frame: on the ground from the second, and a
    // hundred pixels a second faster each frame.
    Play(Egg(EggX, FloorY + Radius, EggParameters()));
    harness.Press('rght');
    harness.RunFrames(5);
    const std::vector<int> rolls = harness.GetSoundFrames("egg_roll");
    ASSERT_FALSE(rolls.empty());
    EXPECT_LE(rolls.front(), 3);
}

TEST_F(EggPlayTest, RollingIntoABlockOnTheGroundMakesNoImpactSound)
{
    // Hay just ahead of the egg: it rolls into its side at full speed.
    Play(Egg(EggX, FloorY + Radius, EggParameters()), {Block(BlockId, EggX + Radius + 40.0f + BlockHalfWidth, false)});
    harness.RunFrames(10);
    ::testing::internal::CaptureStdout();
    harness.Press('rght');
    harness.RunFrames(30);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Count("hay_fall"), 0u);
    EXPECT_EQ(Count("egg_minor_hit"), 0u);
    EXPECT_NEAR(Body().GetPosition().x, EggX + 40.0f, 2.0f) << "the egg should rest against the block";
}

TEST_F(EggPlayTest, SteeredDownhillTheEggIsPressedOntoTheSlope)
{
    // 30 degrees down to the right, through (0, 600).
    const float slope = 693.0f / 1200.0f;
    DataWriter::StaticPhysicsChain hill;
    hill.vertices = {{0, 600}, {1200, 600 - 693}};
    const float cosine = 1.0f / std::sqrt(1.0f + slope * slope);
    const float x = 300.0f;
    Play(Egg(x, 600.0f - x * slope + Radius / cosine + 1.0f,
             EggParameters({{"maxMoveSpeed", "400"}, {"moveAcceleration", "2000"}, {"fatalFallHeight", "1000"}})),
         {}, {hill});
    harness.RunFrames(20);
    harness.Press('rght');
    float widestGap = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        harness.RunFrames(1);
        const b2Vec2 centre = Body().GetWorldCentre();
        widestGap = std::max(widestGap, (centre.y - (600.0f - centre.x * slope)) * cosine - Radius);
    }
    // Left to gravity alone, an egg steered to 400 pixels a second would
    // leave this slope and fly some twenty pixels above it.
    EXPECT_LT(widestGap, 1.0f);
    EXPECT_GT(Body().GetPosition().x, x + 200.0f);
}

// On level ground the floor holds the egg against gravity and against the
// pressure, 1500 pixels a second squared into the ground, that steering in
// either direction adds. The impulse the solver leaves on the floor contact
// after a step is what the floor gave in that step: the mass times the
// downward acceleration times the step.
TEST(EggPressureTest, SteeredEitherWayAlongLevelGroundTheEggIsPressedOntoIt)
{
    struct Case {
        const char* name;
        int key;
        float pressedInto;
    };
    const Case cases[] = {
        {"steered left", 'left', 500.0f + 1500.0f},
        {"steered right", 'rght', 500.0f + 1500.0f},
        {"not steered: gravity alone", 0, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        PlayNest(play, Egg(EggX, FloorY + Radius, EggParameters()));
        play.RunFrames(30);
        if (c.key != 0) {
            play.Press(c.key);
        }
        const b2Body& body = *play.GetInstance(EggId)->GetPhysicsComponent()->GetBody();
        const float pixelsPerMetre = play.GetLevel()->GetPhysicsWorld()->GetPixelsPerMetre();
        for (int frame = 1; frame <= 20; ++frame) {
            play.RunFrames(1);
            // The floor may hold the egg through more than one contact.
            float impulse = 0.0f;
            for (const b2ContactEdge* edge = body.GetContactList(); edge != nullptr; edge = edge->next) {
                const b2Manifold& manifold = *edge->contact->GetManifold();
                for (int i = 0; i < manifold.pointCount; ++i) {
                    impulse += manifold.points[i].normalImpulse;
                }
            }
            EXPECT_NEAR(impulse * pixelsPerMetre / (body.GetMass() * Dt), c.pressedInto, 0.01f * c.pressedInto)
                << "frame " << frame;
        }
        EXPECT_NEAR(play.GetInstance(EggId)->GetPosition().y, FloorY + Radius, 0.5f) << "on the floor throughout";
    }
}

TEST_F(EggPlayTest, ZRestartsTheLevel)
{
    Play(Egg(EggX, FloorY + Radius, EggParameters()));
    harness.RunFrames(5);
    harness.Press('z');
    harness.RunFrames(1);
    const int asked = harness.GetFrame();
    harness.RunFrames(Play::FramesToReload());
    EXPECT_EQ(harness.GetLevelLoadFrames(), (std::vector<int>{0, asked + Play::FramesToReload()}));
}

}  // namespace
