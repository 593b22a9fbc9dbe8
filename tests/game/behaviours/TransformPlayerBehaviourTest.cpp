// The transformer played for real: the game's own application, project
// runtime and frame loop over a writer-made project. Placements, fades and
// frame numbers are worked out here from the transformer's rules in single
// precision.
#include "game/behaviours/EggBehaviour.h"
#include "game/behaviours/TransformPlayerBehaviour.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/components/PhysicsComponent.h"
#include "game/components/TextComponent.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/FadeTask.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"
#include "support/FontMediaFolder.h"
#include "support/PlayHarness.h"

#include <boost/filesystem/operations.hpp>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using DataWriter::InstanceRecord;
using DataWriter::Parameters;
using TestSupport::PlayHarness;
namespace Play = TestSupport::Play;

constexpr std::uint64_t kLevelId = 100;
constexpr std::uint64_t kNextLevelId = 101;
constexpr std::uint64_t kPlayerClass = 10;
constexpr std::uint64_t kTargetClass = 20;
constexpr std::uint64_t kEffectClass = 40;
constexpr std::uint64_t kUnplacedClass = 50;
constexpr std::uint64_t kTransformerId = 1000;
constexpr std::uint64_t kPlayerId = 1001;
constexpr std::uint64_t kTargetId = 1002;
constexpr std::uint64_t kEffectId = 1003;
constexpr std::uint64_t kMagicId = 1004;
constexpr std::uint64_t kSecondTransformerId = 1005;

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int32_t kFloorY = 32;
// The transformer: a static box of 64 x 64 pixels standing on the floor.
constexpr float kTransformerX = 400.0f;
constexpr float kTransformerHalf = 32.0f;
constexpr float kTransformerY = kFloorY + kTransformerHalf;
constexpr float kPlayerHalf = 16.0f;
// The replacement waits out of play, switched off and hidden.
constexpr float kTargetHalfWidth = 12.0f;
constexpr float kTargetHalfHeight = 20.0f;
// Bursts of 5 into a pool of 20, so that each burst shows in the count.
constexpr int kBurst = 5;

// Nothing bounces: a player that bounced off the transformer would touch it
// again and be transformed again.
const Parameters kMovingBox{{"physics", "Box"}, {"physicsType", "Dynamic"}, {"physicsRestitution", "0"}};

std::string Id(std::uint64_t id)
{
    return std::to_string(id);
}

DataWriter::ClassRecord Class(std::uint64_t id)
{
    DataWriter::ClassRecord record;
    record.id = id;
    return record;
}

InstanceRecord OfClass(InstanceRecord record, std::uint64_t classId)
{
    record.object.classId = classId;
    return record;
}

InstanceRecord Transformer(std::uint64_t id, float x, const Parameters& parameters, float angleDegrees = 0.0f)
{
    InstanceRecord record = Play::Placed(id, x, kTransformerY, kTransformerHalf, kTransformerHalf,
                                         {{"physics", "Box"}, {"physicsRestitution", "0"}},
                                         {{id + 100, parameters, "TransformPlayerBehaviour", ""}});
    record.object.angleDegrees = angleDegrees;
    return record;
}

// A player of the player class `drop` pixels above the transformer's top.
InstanceRecord PlayerAbove(float drop, const std::vector<DataWriter::SharedBehaviourRecord>& behaviours = {},
                           const Parameters& physics = kMovingBox)
{
    const float y = kTransformerY + kTransformerHalf + kPlayerHalf + drop;
    return OfClass(Play::Placed(kPlayerId, kTransformerX, y, kPlayerHalf, kPlayerHalf, physics, behaviours),
                   kPlayerClass);
}

InstanceRecord Target(const Parameters& physics = kMovingBox,
                      const std::vector<DataWriter::SharedBehaviourRecord>& behaviours = {})
{
    InstanceRecord record =
        Play::Placed(kTargetId, 800.0f, 500.0f, kTargetHalfWidth, kTargetHalfHeight, physics, behaviours);
    record.object.disabled = 1;
    record.object.visible = 0;
    return OfClass(record, kTargetClass);
}

InstanceRecord Effect()
{
    InstanceRecord record =
        Play::Placed(kEffectId, 100.0f, 600.0f, 8.0f, 8.0f,
                     {{"emitting", "0"}, {"maxParticles", "20"}, {"explosionSize", std::to_string(kBurst)}},
                     {{kEffectId + 100, {{"lifetimeMean", "5"}}, "ParticleDefSettings", ""}});
    record.object.componentKind = 5;
    return OfClass(record, kEffectClass);
}

InstanceRecord Magic()
{
    InstanceRecord record = Play::Placed(kMagicId, 512.0f, 600.0f, 100.0f, 20.0f, {{"text", "Well done"}});
    record.object.componentKind = 3;
    return record;
}

Parameters FullTransformer(bool endLevel)
{
    return {{"fromClass", Id(kPlayerClass)},
            {"toClass", Id(kTargetClass)},
            {"effect", Id(kEffectClass)},
            {"magic", Id(kMagicId)},
            {"endLevel", endLevel ? "1" : "0"}};
}

Parameters With(Parameters parameters, const Parameters& more)
{
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

Parameters Without(Parameters parameters, const std::string& name)
{
    std::erase_if(parameters, [&](const DataWriter::Parameter& p) { return p.name == name; });
    return parameters;
}

class TransformPlayerTest : public testing::Test {
protected:
    TransformPlayerTest()
    {
        boost::filesystem::create_directories(harness.Path("Media/Font"));
        boost::filesystem::copy_file(TestSupport::SystemVeraBdPath, harness.Path("Media/Font/VeraBd.ttf"));
    }

    // The level, and a next level with nothing in it.
    void Play(const std::vector<InstanceRecord>& instances, const Parameters& levelParameters = {})
    {
        DataWriter::LevelRecord level = Play::Level(kLevelId, "Goal", 1024.0f, 768.0f);
        level.parameters.insert(level.parameters.end(), levelParameters.begin(), levelParameters.end());
        const DataWriter::LevelRecord next = Play::Level(kNextLevelId, "Next", 1024.0f, 768.0f);
        DataWriter::LevelFile file = Play::LevelFile(level);
        file.staticPhysics.chains = {Play::Floor(-200, 1200, kFloorY)};
        file.instances = instances;
        harness.WriteProject(Play::Project(level,
                                           {Class(kPlayerClass), Class(kTargetClass), Class(kEffectClass),
                                            Class(kUnplacedClass)},
                                           {next}));
        harness.WriteLevel(level.fileName, file);
        harness.WriteLevel(next.fileName, Play::LevelFile(next));
        harness.Start();
    }

    // Runs frame by frame until the sound is asked for; its frame, or 0.
    int RunUntilSound(const std::string& name, int most)
    {
        for (int i = 0; i < most; ++i) {
            harness.RunFrames(1);
            if (!harness.GetSoundFrames(name).empty()) {
                return harness.GetSoundFrames(name).front();
            }
        }
        return 0;
    }

    App::InstanceEntity* Instance(std::uint64_t id) const { return harness.GetInstance(id); }
    App::TransformPlayerBehaviour* TransformerOf(std::uint64_t id) const
    {
        return Instance(id)->FindComponent<App::TransformPlayerBehaviour>();
    }
    int LiveParticles() const { return Instance(kEffectId)->GetParticleEffectComponent()->GetLiveCount(); }
    int MagicAlpha() const { return Instance(kMagicId)->GetTextComponent()->GetColour().a; }

    PlayHarness harness;
};

// Where the rules put the replacement: on the transformer's centre, raised
// by the turned sum of the two half sizes, each as its instance is scaled.
b2Vec2 PlacedAbove(float transformerAngleRadians, b2Vec2 transformerScale = b2Vec2(1.0f, 1.0f),
                   b2Vec2 targetScale = b2Vec2(1.0f, 1.0f))
{
    const float reachX = kTransformerHalf * transformerScale.x + kTargetHalfWidth * targetScale.x;
    const float reachY = kTransformerHalf * transformerScale.y + kTargetHalfHeight * targetScale.y;
    const float s = std::sin(transformerAngleRadians);
    const float c = std::cos(transformerAngleRadians);
    return b2Vec2(kTransformerX, kTransformerY + s * reachX + c * reachY);
}

// The alpha byte of the magic text `frames` level updates after a
// transformation: the timer summed in single precision, held within 0..1.
int AlphaAfter(int frames)
{
    float timer = 0.0f;
    for (int i = 0; i < frames; ++i) {
        timer += kFrame;
    }
    return static_cast<int>(std::min(timer, 1.0f) * 255.0f);
}

// The updates a fade of `seconds` takes: it shows its start colour on the
// first, adds a frame's time after each, and shows its end colour on the
// update that finds the time reached.
int FadeUpdates(float seconds)
{
    int updates = 1;
    for (float elapsed = 0.0f; !(elapsed >= seconds); elapsed += kFrame) {
        ++updates;
    }
    return updates;
}

// The updates after a transformation until the timer passes one second.
int UpdatesToPassASecond()
{
    float timer = 0.0f;
    int updates = 0;
    while (!(timer >= 1.0f)) {
        timer += kFrame;
        ++updates;
    }
    return updates;
}

// The bird lands on the transformer: it is switched off and hidden, and the
// egg waiting out of play stands on the transformer instead, at rest, with
// the effect bursting there in front of the bird. The magic text stays clear
// until then and fades in over the following second; a plain transformer
// changes no level.
TEST_F(TransformPlayerTest, TheBirdLandingOnTheTransformerBecomesTheEgg)
{
    // Depths that tell apart the effect's own, the bird's and the transformer's.
    constexpr int birdDepth = 7;
    InstanceRecord transformerRecord = Transformer(kTransformerId, kTransformerX, FullTransformer(false));
    transformerRecord.object.depth = 40;
    InstanceRecord birdRecord = PlayerAbove(40.0f, {{kPlayerId + 100, {}, "BirdBehaviour", ""}});
    birdRecord.object.depth = birdDepth;
    InstanceRecord effectRecord = Effect();
    effectRecord.object.depth = 3;
    Play({transformerRecord, birdRecord,
          Target({{"physics", "Circle"}, {"physicsType", "Dynamic"}},
                 {{kTargetId + 100, {{"fatalFallHeight", "1000"}}, "EggBehaviour", ""}}),
          effectRecord, Magic()});
    App::TransformPlayerBehaviour* transformer = TransformerOf(kTransformerId);
    ASSERT_EQ(transformer->GetMagic(), Instance(kMagicId));
    EXPECT_EQ(transformer->GetEffect(), Instance(kEffectId));

    int frame = 0;
    for (int i = 0; i < 90 && harness.GetSoundFrames("egg").empty(); ++i) {
        EXPECT_EQ(MagicAlpha(), 0) << "frame " << harness.GetFrame();
        EXPECT_FALSE(transformer->IsTransformed());
        harness.RunFrames(1);
        frame = harness.GetFrame();
    }
    ASSERT_EQ(harness.GetSoundFrames("egg"), std::vector<int>{frame});
    EXPECT_FLOAT_EQ(harness.GetSounds().back().volume, 1.0f);
    EXPECT_TRUE(harness.GetSoundFrames("win").empty());
    EXPECT_TRUE(transformer->IsTransformed());
    EXPECT_FLOAT_EQ(transformer->GetTimer(), 0.0f);

    const App::InstanceEntity* bird = Instance(kPlayerId);
    EXPECT_TRUE(bird->GetDisabled());
    EXPECT_FALSE(bird->IsVisible());
    EXPECT_FALSE(bird->GetPhysicsComponent()->GetBody()->IsEnabled());

    App::InstanceEntity* egg = Instance(kTargetId);
    const b2Vec2 expected = PlacedAbove(0.0f);
    EXPECT_FLOAT_EQ(egg->GetPosition().x, expected.x);
    EXPECT_FLOAT_EQ(egg->GetPosition().y, expected.y);
    EXPECT_FLOAT_EQ(egg->GetRotation(), 0.0f);
    EXPECT_FALSE(egg->GetDisabled());
    EXPECT_TRUE(egg->IsVisible());
    EXPECT_TRUE(egg->GetPhysicsComponent()->GetBody()->IsEnabled());
    EXPECT_FLOAT_EQ(egg->GetPhysicsComponent()->GetLinearVelocity().Length(), 0.0f);
    EXPECT_FLOAT_EQ(egg->GetPhysicsComponent()->GetBody()->GetAngularVelocity(), 0.0f);

    const App::InstanceEntity* effect = Instance(kEffectId);
    EXPECT_FLOAT_EQ(effect->GetPosition().x, expected.x);
    EXPECT_FLOAT_EQ(effect->GetPosition().y, expected.y);
    EXPECT_EQ(effect->GetDepth(), birdDepth + 99) << "drawn in front of the bird that was transformed";
    EXPECT_EQ(LiveParticles(), kBurst);

    const int dropped = UpdatesToPassASecond();
    for (int updates = 1; updates <= dropped + 5; ++updates) {
        harness.RunFrames(1);
        EXPECT_EQ(MagicAlpha(), AlphaAfter(updates)) << updates << " updates after";
        EXPECT_EQ(transformer->GetMagic() == nullptr, updates >= dropped) << updates << " updates after";
    }
    EXPECT_EQ(AlphaAfter(dropped - 1), 254);
    EXPECT_EQ(MagicAlpha(), 255);
    EXPECT_FALSE(egg->GetDisabled());
    harness.RunFrames(60);
    EXPECT_EQ(harness.GetLevelLoadFrames(), std::vector<int>{0});
    EXPECT_EQ(harness.GetSoundFrames("egg").size(), 1u);
}

// The whole goal: the bird becomes the egg on the first transformer, the egg
// rolls right into the ending one and becomes the goal's character, which
// stays switched off and in sight while "win" sounds, the text fades in and,
// on the update that takes the timer past one second, the next level is
// asked for, once: the fade-out starts on the following frame and runs to
// its end, and the level named by "nextLevel" is loaded.
TEST_F(TransformPlayerTest, TheEggReachingTheEndingTransformerWinsTheLevel)
{
    constexpr std::uint64_t goalClass = kUnplacedClass;
    constexpr std::uint64_t goalId = 1006;
    const Parameters first{{"fromClass", Id(kPlayerClass)}, {"toClass", Id(kTargetClass)}};
    const Parameters ending{{"fromClass", Id(kTargetClass)}, {"toClass", Id(goalClass)}, {"endLevel", "1"},
                            {"effect", Id(kEffectClass)}, {"magic", Id(kMagicId)}};
    InstanceRecord goal = Play::Placed(goalId, 900.0f, 600.0f, 10.0f, 10.0f, kMovingBox);
    goal.object.disabled = 1;
    goal.object.visible = 0;
    Play({Transformer(kTransformerId, kTransformerX, first), Transformer(kSecondTransformerId, 560.0f, ending),
          PlayerAbove(40.0f, {{kPlayerId + 100, {}, "BirdBehaviour", ""}}),
          Target({{"physics", "Circle"}, {"physicsType", "Dynamic"}},
                 {{kTargetId + 100,
                   {{"fatalFallHeight", "1000"}, {"maxMoveSpeed", "150"}, {"moveAcceleration", "1000"}},
                   "EggBehaviour",
                   ""}}),
          OfClass(goal, goalClass), Effect(), Magic()},
         {{"nextLevel", Id(kNextLevelId)}});

    ASSERT_GT(RunUntilSound("egg", 90), 0);
    harness.Press('rght');
    const int won = RunUntilSound("win", 300);
    ASSERT_GT(won, 0);
    EXPECT_EQ(harness.GetSoundFrames("win"), std::vector<int>{won});
    EXPECT_EQ(harness.GetSoundFrames("egg").size(), 1u);
    App::InstanceEntity* egg = Instance(kTargetId);
    EXPECT_TRUE(egg->GetDisabled());
    EXPECT_FALSE(egg->IsVisible());
    App::InstanceEntity* character = Instance(goalId);
    EXPECT_FLOAT_EQ(character->GetPosition().x, 560.0f);
    EXPECT_FLOAT_EQ(character->GetPosition().y, kTransformerY + kTransformerHalf + 10.0f);
    EXPECT_TRUE(character->GetDisabled());
    EXPECT_TRUE(character->IsVisible());
    EXPECT_EQ(LiveParticles(), kBurst);

    const App::ProjectRuntime* project = harness.GetProject();
    const int asked = won + UpdatesToPassASecond();
    int fadeStarted = 0;
    int updates = 0;
    bool oldLevelKept = true;
    int opaqueFrom = 0;
    int clearAgainFrom = 0;
    bool black = true;
    harness.SetFrameObserver([&](int frame) {
        ++updates;
        const App::FadeTask::Colour& colour = project->GetFadeTask()->GetColour();
        black = black && colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f;
        if (opaqueFrom == 0 && colour.a == 1.0f) {
            opaqueFrom = frame;
        }
        if (opaqueFrom != 0 && clearAgainFrom == 0 && colour.a == 0.0f) {
            clearAgainFrom = frame;
        }
        const App::LevelRuntime* level = harness.GetLevel();
        if (level != nullptr && level->GetLevelEntity()->GetId().GetValue() == kLevelId) {
            oldLevelKept = oldLevelKept && character->GetDisabled() && character->IsVisible();
            EXPECT_EQ(MagicAlpha(), AlphaAfter(updates)) << frame;
        }
        if (fadeStarted == 0 && project->GetFadeTask()->GetFadeState() != App::FadeState::Idle) {
            fadeStarted = frame;
        }
    });
    harness.RunFrames(asked - won + 60);
    harness.SetFrameObserver({});

    EXPECT_EQ(fadeStarted, asked + 1);
    EXPECT_TRUE(oldLevelKept);
    ASSERT_EQ(harness.GetLevelLoadFrames().size(), 2u);
    EXPECT_GT(harness.GetLevelLoadFrames()[1], asked);
    ASSERT_NE(harness.GetLevel(), nullptr);
    EXPECT_EQ(harness.GetLevel()->GetLevelEntity()->GetId().GetValue(), kNextLevelId);

    // Through opaque black, 0.35 s out and 0.35 s in: each fade takes k
    // updates, k - 1 interpolated colours and the end one.
    const int k = FadeUpdates(0.35f);
    ASSERT_EQ(k, 22);
    EXPECT_TRUE(black);
    EXPECT_EQ(opaqueFrom, asked + k);
    EXPECT_EQ(clearAgainFrom, harness.GetLevelLoadFrames()[1] + 1 + k);
}

struct PlacementCase {
    const char* name;
    float degrees;
    b2Vec2 transformerScale{1.0f, 1.0f};
    b2Vec2 targetScale{1.0f, 1.0f};
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransformPlacementTest : public TransformPlayerTest, public testing::WithParamInterface<PlacementCase> {};

// The replacement goes above the transformer's centre as the transformer
// is turned and both are scaled, and stands upright and still, however it
// moved before. The bodies keep their unscaled shapes.
TEST_P(TransformPlacementTest, TheReplacementGoesAboveTheTurnedTransformer)
{
    InstanceRecord transformer =
        Transformer(kTransformerId, kTransformerX, FullTransformer(false), GetParam().degrees);
    InstanceRecord moving = Target();
    moving.object.disabled = 0;
    moving.object.visible = 1;
    Play({transformer, PlayerAbove(60.0f), moving, Effect(), Magic()});
    Instance(kTransformerId)->SetScale(GetParam().transformerScale.x, GetParam().transformerScale.y);
    Instance(kTargetId)->SetScale(GetParam().targetScale.x, GetParam().targetScale.y);
    App::PhysicsComponent* targetBody = Instance(kTargetId)->GetPhysicsComponent();
    targetBody->SetLinearVelocity(b2Vec2(50.0f, 0.0f));
    targetBody->SetAngularVelocity(3.0f);
    ASSERT_GT(RunUntilSound("egg", 90), 0);
    EXPECT_FLOAT_EQ(targetBody->GetLinearVelocity().Length(), 0.0f);
    EXPECT_FLOAT_EQ(targetBody->GetBody()->GetAngularVelocity(), 0.0f);
    const b2Vec2 expected =
        PlacedAbove(Instance(kTransformerId)->GetRotation(), GetParam().transformerScale, GetParam().targetScale);
    EXPECT_NEAR(Instance(kTransformerId)->GetRotation(), GetParam().degrees * b2_pi / 180.0f, 1e-6f);
    const App::InstanceEntity* target = Instance(kTargetId);
    EXPECT_FLOAT_EQ(target->GetPosition().x, expected.x);
    EXPECT_FLOAT_EQ(target->GetPosition().y, expected.y);
    EXPECT_FLOAT_EQ(target->GetRotation(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, TransformPlacementTest,
    testing::Values(PlacementCase{"Upright", 0.0f}, PlacementCase{"QuarterTurn", 90.0f},
                    PlacementCase{"Tilted", 30.0f},
                    // Half sizes of 48 x 24 and 24 x 10: 72 across and 34 up,
                    // where the unscaled sizes would give 44 and 52.
                    PlacementCase{"ScaledAndTilted", 30.0f, {1.5f, 0.75f}, {2.0f, 0.5f}},
                    PlacementCase{"ScaledQuarterTurn", 90.0f, {1.5f, 0.75f}, {2.0f, 0.5f}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// A player of two fixtures begins two contacts with the transformer in one
// step, and is transformed twice in a row.
TEST_F(TransformPlayerTest, TwoContactsBegunInOneStepTransformTwice)
{
    const DataWriter::SharedBehaviourRecord secondFixture{
        kPlayerId + 100, {{"x", "0,1,1,0"}, {"y", "0,0,1,1"}}, "HayBehaviour", ""};
    Play({Transformer(kTransformerId, kTransformerX, FullTransformer(false)), PlayerAbove(40.0f, {secondFixture}),
          Target(), Effect(), Magic()});
    const int frame = RunUntilSound("egg", 90);
    ASSERT_GT(frame, 0);
    EXPECT_EQ(harness.GetSoundFrames("egg"), (std::vector<int>{frame, frame}));
    EXPECT_EQ(LiveParticles(), 2 * kBurst);
    EXPECT_TRUE(Instance(kPlayerId)->GetDisabled());
}

// The egg's own post-solve handler finds the landing fatal during the step,
// before the transformation queued by the same landing runs.
TEST_F(TransformPlayerTest, AnEggThatDiesOnTheTransformerIsNotTransformed)
{
    Play({Transformer(kTransformerId, kTransformerX, FullTransformer(false)),
          PlayerAbove(100.0f, {{kPlayerId + 100, {{"fatalFallHeight", "8"}}, "EggBehaviour", ""}},
                      {{"physics", "Circle"}, {"physicsType", "Dynamic"}}),
          Target(), Effect(), Magic()});
    ASSERT_GT(RunUntilSound("egg_death", 90), 0);
    harness.RunFrames(2);
    ASSERT_TRUE(Instance(kPlayerId)->FindComponent<App::EggBehaviour>()->IsDead());
    EXPECT_TRUE(harness.GetSoundFrames("egg").empty());
    EXPECT_FALSE(TransformerOf(kTransformerId)->IsTransformed());
    const App::InstanceEntity* target = Instance(kTargetId);
    EXPECT_TRUE(target->GetDisabled());
    EXPECT_FALSE(target->IsVisible());
    EXPECT_FLOAT_EQ(target->GetPosition().x, 800.0f);
    EXPECT_EQ(LiveParticles(), 0);
    EXPECT_EQ(MagicAlpha(), 0);
}

struct MissingCase {
    const char* name;
    Parameters parameters;
    bool sounds;
    bool playerHidden;
};

void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransformMissingPieceTest : public TransformPlayerTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(TransformMissingPieceTest, DoesWhatItCanWithout)
{
    Play({Transformer(kTransformerId, kTransformerX, GetParam().parameters), PlayerAbove(40.0f), Target(), Effect(),
          Magic()});
    harness.RunFrames(90);
    const App::TransformPlayerBehaviour* transformer = TransformerOf(kTransformerId);
    EXPECT_EQ(harness.GetSoundFrames("egg").size(), GetParam().sounds ? 1u : 0u);
    EXPECT_EQ(transformer->IsTransformed(), GetParam().sounds);
    const App::InstanceEntity* player = Instance(kPlayerId);
    EXPECT_EQ(player->GetDisabled(), GetParam().playerHidden);
    EXPECT_EQ(player->IsVisible(), !GetParam().playerHidden);
    EXPECT_TRUE(Instance(kTargetId)->GetDisabled());
    EXPECT_FLOAT_EQ(Instance(kTargetId)->GetPosition().x, 800.0f);
    EXPECT_EQ(LiveParticles(), 0);
    // The magic text fades in after any transformation, replaced or not.
    EXPECT_EQ(MagicAlpha() > 0, GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, TransformMissingPieceTest,
    testing::Values(MissingCase{"NoFromClassNeverTriggers", Without(FullTransformer(false), "fromClass"), false, false},
                    MissingCase{"NoToClassLeavesThePlayer", Without(FullTransformer(false), "toClass"), true, false},
                    MissingCase{"NoInstanceOfTheToClassHidesThePlayerOnly",
                                With(Without(FullTransformer(false), "toClass"), {{"toClass", Id(kUnplacedClass)}}),
                                true, true}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(TransformPlayerTest, WithoutAFromClassTheTimerStillCounts)
{
    Play({Transformer(kTransformerId, kTransformerX, {}), PlayerAbove(40.0f)});
    harness.RunFrames(30);
    float timer = 0.0f;
    for (int i = 0; i < 30; ++i) {
        timer += kFrame;
    }
    EXPECT_FLOAT_EQ(TransformerOf(kTransformerId)->GetTimer(), timer);
    EXPECT_FALSE(TransformerOf(kTransformerId)->IsTransformed());
}

// With no instance of the effect's class in the level, the transformer makes
// one on its own layer, which then goes where the replacement goes.
TEST_F(TransformPlayerTest, AnEffectClassWithoutInstanceGetsANewOne)
{
    Play({Transformer(kTransformerId, kTransformerX, FullTransformer(false)), PlayerAbove(40.0f), Target(), Magic()});
    const App::InstanceEntity* effect = TransformerOf(kTransformerId)->GetEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->GetId().IsNull());
    EXPECT_EQ(effect->GetClass()->GetId().GetValue(), kEffectClass);
    EXPECT_EQ(effect->GetLayer(), Instance(kTransformerId)->GetLayer());
    EXPECT_EQ(harness.GetLevel()->FindInstanceOfClass(effect->GetClass()), effect);
    ASSERT_GT(RunUntilSound("egg", 90), 0);
    EXPECT_FLOAT_EQ(effect->GetPosition().y, PlacedAbove(0.0f).y);
}

TEST_F(TransformPlayerTest, AnEndingTransformerWithoutANextLevelStays)
{
    Play({Transformer(kTransformerId, kTransformerX, FullTransformer(true)), PlayerAbove(40.0f), Target(), Effect(),
          Magic()});
    const int won = RunUntilSound("win", 90);
    ASSERT_GT(won, 0);
    EXPECT_TRUE(Instance(kTargetId)->GetDisabled());
    harness.RunFrames(120);
    EXPECT_EQ(harness.GetLevelLoadFrames(), std::vector<int>{0});
    EXPECT_EQ(harness.GetProject()->GetFadeTask()->GetFadeState(), App::FadeState::Idle);
}

}  // namespace
