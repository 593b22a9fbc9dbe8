// The bird played for real: the game's own application, project runtime and
// frame loop over a writer-made project, with scripted keys. Expected figures
// come from the bird's rules worked through in single precision here, in the
// test, never from the code under test.
#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "game/components/PhysicsComponent.h"
#include "game/components/SpriteComponent.h"
#include "game/model/Animation.h"
#include "game/model/AnimationInstance.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/FadeTask.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"
#include "support/PlayHarness.h"
#include "tools/datawriter/AnimationSetWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using TestSupport::PlayHarness;
namespace Play = TestSupport::Play;

constexpr std::uint64_t NestId = 100;
constexpr std::uint64_t HillId = 200;
constexpr std::uint64_t BirdId = 7;
constexpr std::uint64_t BirdBehaviourId = 8;

// One frame of game time, as the frame loop steps it.
constexpr float Dt = 1.0f / 60.0f;
constexpr float Gravity = -500.0f;

// The updates a fade of `seconds` takes in frames of Dt: it shows its start
// colour on the first, adds Dt after each, and shows its end colour on the
// update that finds the time reached.
int FadeUpdates(float seconds)
{
    int updates = 1;
    for (float elapsed = 0.0f; !(elapsed >= seconds); elapsed += Dt) {
        ++updates;
    }
    return updates;
}

// The bird stands on the floor: its box's bottom edge on the floor's line.
constexpr float BirdX = 100.0f;
constexpr float HalfWidth = 12.0f;
constexpr float HalfHeight = 16.0f;
constexpr std::int32_t FloorY = 32;
constexpr float RestY = FloorY + HalfHeight;

constexpr float MaxMoveSpeed = 240.0f;
constexpr float MoveAcceleration = 180.0f;
constexpr float StopAcceleration = 600.0f;
constexpr float JumpPower = 30000.0f;

// Frames for a body placed on the floor to settle and for the ground
// tracker to have seen the floor.
constexpr int SettleFrames = 30;

DataWriter::Parameters Moves(const DataWriter::Parameters& extra = {})
{
    DataWriter::Parameters parameters = {{"maxMoveSpeed", "240"},
                                         {"moveAcceleration", "180"},
                                         {"stopAcceleration", "600"},
                                         {"jumpPower", "30000"}};
    parameters.insert(parameters.end(), extra.begin(), extra.end());
    return parameters;
}

DataWriter::InstanceRecord Bird(float y, const DataWriter::Parameters& behaviourParameters)
{
    return Play::Placed(BirdId, BirdX, y, HalfWidth, HalfHeight,
                        {{"physics", "Box"}, {"physicsType", "Dynamic"}, {"physicsRotationFixed", "1"}},
                        {{BirdBehaviourId, behaviourParameters, "BirdBehaviour", ""}});
}

DataWriter::LevelFile LevelWith(const DataWriter::LevelRecord& level, const DataWriter::InstanceRecord& bird,
                                bool withFloor)
{
    DataWriter::LevelFile file = Play::LevelFile(level);
    if (withFloor) {
        file.staticPhysics.chains = {Play::Floor(0, 4000, FloorY)};
    }
    file.instances = {bird};
    return file;
}

class BirdPlayTest : public ::testing::Test {
protected:
    // Plays the one level Nest with the bird on the floor (or without a floor).
    void Play(const DataWriter::InstanceRecord& bird, bool withFloor = true)
    {
        const DataWriter::LevelRecord nest = Play::Level(NestId, "Nest", 640, 480);
        harness.WriteProject(Play::Project(nest));
        harness.WriteLevel(nest.fileName, LevelWith(nest, bird, withFloor));
        harness.Start();
    }

    // Plays Nest with the static chains given and the bird, without a floor.
    void PlayOn(const std::vector<DataWriter::StaticPhysicsChain>& chains, const DataWriter::InstanceRecord& bird)
    {
        const DataWriter::LevelRecord nest = Play::Level(NestId, "Nest", 640, 480);
        harness.WriteProject(Play::Project(nest));
        DataWriter::LevelFile file = Play::LevelFile(nest);
        file.staticPhysics.chains = chains;
        file.instances = {bird};
        harness.WriteLevel(nest.fileName, file);
        harness.Start();
    }

    // The bird walks down a slope of 45 degrees to the right, from standing
    // with its lower left corner just above it. Quick enough to hold its
    // speed against the slide down the slope (250 pixels a second squared
    // across), slow enough for gravity to keep it on the slope as it speeds
    // up (8 pixels a second more each step).
    void WalkDownSlope(int frames)
    {
        DataWriter::StaticPhysicsChain slope;
        slope.vertices = {{0, 600}, {1200, -600}};
        PlayOn({slope},
               Bird(600.0f - (BirdX - HalfWidth) + HalfHeight + 2.0f, Moves({{"moveAcceleration", "480"}})));
        harness.RunFrames(SettleFrames);
        harness.Press('rght');
        harness.RunFrames(frames);
    }

    App::PhysicsComponent& Body() const { return *harness.GetInstance(BirdId)->GetPhysicsComponent(); }

    PlayHarness harness;
};

TEST_F(BirdPlayTest, HoldingRightFromRestReachesTheTopSpeedAndCoversTheSummedDistance)
{
    Play(Bird(RestY, Moves()));
    harness.Press('rght');
    harness.RunFrames(120);

    // Contacts of the bird have no friction, so nothing but the steering
    // changes its horizontal speed; the physics step moves it by dt x speed.
    float speed = 0.0f;
    float x = BirdX;
    for (int frame = 1; frame <= 120; ++frame) {
        speed = std::min(MaxMoveSpeed, speed + Dt * MoveAcceleration);
        x += Dt * speed;
    }
    EXPECT_EQ(Body().GetLinearVelocity().x, speed);
    EXPECT_EQ(Body().GetPosition().x, x);
    EXPECT_EQ(speed, MaxMoveSpeed) << "the test means to reach the top speed";
}

TEST_F(BirdPlayTest, LettingGoSlowsTheBirdToAStandstillOverTheStopDistance)
{
    Play(Bird(RestY, Moves()));
    harness.Press('rght');
    harness.RunFrames(120);
    ASSERT_EQ(Body().GetLinearVelocity().x, MaxMoveSpeed);
    float x = Body().GetPosition().x;

    harness.Release('rght');
    int frames = 0;
    while (Body().GetLinearVelocity().x != 0.0f && frames < 100) {
        harness.RunFrames(1);
        ++frames;
    }

    int expectedFrames = 0;
    for (float speed = MaxMoveSpeed; speed != 0.0f; ++expectedFrames) {
        speed = std::max(0.0f, speed - Dt * StopAcceleration);
        x += Dt * speed;
    }
    EXPECT_EQ(frames, expectedFrames);
    EXPECT_EQ(Body().GetPosition().x, x);
}

TEST_F(BirdPlayTest, StepsSoundEveryThirdOfASecondOfWalkingAndCountAfreshAfterStanding)
{
    Play(Bird(RestY, Moves()));
    harness.RunFrames(SettleFrames);
    // Walk, let go (the bird slides to a stop), then walk again.
    const int walkFrom = SettleFrames + 1;
    const int letGoAt = walkFrom + 60;
    const int walkAgainAt = letGoAt + 60;
    const int end = walkAgainAt + 30;
    harness.Press('rght');
    harness.RunFrames(letGoAt - walkFrom);
    harness.Release('rght');
    harness.RunFrames(walkAgainAt - letGoAt);
    harness.Press('rght');
    harness.RunFrames(end - walkAgainAt + 1);

    std::vector<int> expected;
    float speed = 0.0f;
    float timer = 0.0f;
    for (int frame = walkFrom; frame <= end; ++frame) {
        const bool walking = frame < letGoAt || frame >= walkAgainAt;
        speed = walking ? std::min(MaxMoveSpeed, speed + Dt * MoveAcceleration)
                        : std::max(0.0f, speed - Dt * StopAcceleration);
        if (!walking && std::fabs(speed) <= 10.0f) {
            timer = 0.0f;
            continue;
        }
        timer += Dt;
        if (timer >= 0.333333f) {
            expected.push_back(frame);
            timer = static_cast<float>(std::fmod(static_cast<double>(timer), static_cast<double>(0.333333f)));
        }
    }
    EXPECT_EQ(harness.GetSoundFrames("step"), expected);
    EXPECT_EQ(expected.front(), walkFrom + 19) << "twenty steps of 1/60 s reach 0.333333";
}

TEST_F(BirdPlayTest, TheStepCadenceKeepsWhatIsLeftOfTheIntervalAcrossASound)
{
    // Steps of a tenth of a second (the physics world run by hand) do not
    // divide the interval, so what is left over after a sound shows. The
    // bird, set walking, keeps its speed: it has nothing to stop it.
    Play(Bird(RestY, Moves({{"stopAcceleration", "0"}})));
    harness.RunFrames(SettleFrames);
    Body().SetLinearVelocity(b2Vec2(100.0f, 0.0f));
    const TorvUtil::TimeStep tenth(0.1f, 1, 0.1f);
    std::vector<int> stepsAt;
    for (int update = 1; update <= 12; ++update) {
        const std::size_t before = harness.GetSoundFrames("step").size();
        harness.GetLevel()->GetPhysicsWorld()->Update(tenth);
        if (harness.GetSoundFrames("step").size() > before) {
            stepsAt.push_back(update);
        }
    }

    std::vector<int> expected;
    float timer = 0.0f;
    for (int update = 1; update <= 12; ++update) {
        timer += 0.1f;
        if (timer >= 0.333333f) {
            expected.push_back(update);
            timer = static_cast<float>(std::fmod(static_cast<double>(timer), static_cast<double>(0.333333f)));
        }
    }
    EXPECT_EQ(stepsAt, expected);
    EXPECT_EQ(expected, (std::vector<int>{4, 7, 10})) << "a timer started afresh would sound every fourth update";
}

TEST_F(BirdPlayTest, AfterATimeInTheAirTheFirstStepComesAFullIntervalAfterTheLanding)
{
    Play(Bird(RestY, Moves()));
    harness.RunFrames(SettleFrames);
    // Thirty frames of walking: a step on the twentieth, and ten frames'
    // worth of the next interval on the timer when the bird takes off.
    harness.Press('rght');
    harness.RunFrames(30);
    ASSERT_EQ(harness.GetSoundFrames("step").size(), 1u);
    harness.Press('up');
    harness.RunFrames(1);
    harness.Release('up');
    ASSERT_EQ(harness.GetSoundFrames("bird_jump").size(), 1u);
    while (harness.GetSoundFrames("bird_land").empty() && harness.GetFrame() < 400) {
        harness.RunFrames(1);
    }
    ASSERT_EQ(harness.GetSoundFrames("bird_land").size(), 1u) << "the bird should have landed, still walking";
    const int landed = harness.GetFrame();
    ASSERT_EQ(harness.GetSoundFrames("step").size(), 1u) << "no step in the air";
    harness.RunFrames(25);

    // The landing step's contact is solved in that step, so the update of
    // the next frame is the first on the ground; the timer starts there from
    // 0, and twenty steps of 1/60 s reach 0.333333.
    int updates = 0;
    for (float timer = 0.0f; !(timer >= 0.333333f); timer += Dt) {
        ++updates;
    }
    ASSERT_EQ(updates, 20);
    const std::vector<int> steps = harness.GetSoundFrames("step");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], landed + updates);
}

TEST_F(BirdPlayTest, WalkingDownASlopeSoundsNoLanding)
{
    WalkDownSlope(120);
    // Near its full speed (the slide down the slope gains a little on the
    // steering) the bird meets the slope at some 170 pixels a second along
    // its normal's y, fast enough for a landing sound.
    ASSERT_GT(Body().GetLinearVelocity().x, MaxMoveSpeed - 10.0f);
    EXPECT_EQ(harness.GetSoundFrames("bird_land").size(), 0u);
    EXPECT_FALSE(harness.GetSoundFrames("step").empty()) << "the bird should walk on the slope";
}

TEST_F(BirdPlayTest, PressingUpOnTheGroundTakesOffOnceAndNotAgainInTheAir)
{
    Play(Bird(RestY, Moves()));
    harness.RunFrames(SettleFrames);
    ASSERT_EQ(Body().GetLinearVelocity().y, 0.0f);

    harness.Press('up');
    harness.RunFrames(1);
    // For one step the take-off and gravity act together; the physics
    // library's own mass arithmetic leaves a rounding's worth.
    EXPECT_NEAR(Body().GetLinearVelocity().y, Dt * (JumpPower + Gravity), 1e-3f);
    const int takeOff = harness.GetFrame();

    harness.Release('up');
    harness.RunFrames(10);
    ASSERT_GT(Body().GetPosition().y, RestY + 20.0f) << "the bird should be in the air";
    harness.Press('up');
    harness.RunFrames(3);
    EXPECT_EQ(harness.GetSoundFrames("bird_jump"), std::vector<int>{takeOff});
}

TEST_F(BirdPlayTest, ATakeOffWhileRunningDownASlopeStartsFromNoVerticalSpeed)
{
    WalkDownSlope(60);
    ASSERT_LT(Body().GetLinearVelocity().y, -100.0f) << "the bird should run down the slope";
    ASSERT_FALSE(harness.GetSoundFrames("step").empty()) << "the bird should be on the slope";

    harness.Press('up');
    harness.RunFrames(1);
    EXPECT_EQ(harness.GetSoundFrames("bird_jump"), std::vector<int>{harness.GetFrame()});
    // Moving away from the slope, the bird meets no contact in this step.
    EXPECT_NEAR(Body().GetLinearVelocity().y, Dt * (JumpPower + Gravity), 0.5f);
}

TEST_F(BirdPlayTest, PassingUpThroughAOneWayPlatformSoundsNoLanding)
{
    DataWriter::StaticPhysicsChain platform;
    platform.kind = DataWriter::StaticPhysicsChain::kOneWay;
    platform.vertices = {{0, 200}, {300, 200}};
    PlayOn({platform}, Bird(150.0f, Moves()));
    // Thrown up from below: about 160 pixels high, through the platform.
    Body().SetLinearVelocity(b2Vec2(0.0f, 400.0f));
    while (Body().GetLinearVelocity().y > 0.0f && harness.GetFrame() < 120) {
        harness.RunFrames(1);
    }
    ASSERT_GT(Body().GetPosition().y, 200.0f + HalfHeight) << "the bird should have passed the platform";
    EXPECT_EQ(harness.GetSoundFrames("bird_land").size(), 0u);

    // Falling back some 90 pixels, it lands on the platform from above.
    harness.RunFrames(90);
    EXPECT_EQ(harness.GetSoundFrames("bird_land").size(), 1u);
    EXPECT_NEAR(Body().GetPosition().y, 200.0f + HalfHeight, 2.0f);
}

TEST(BirdJumpSustainTest, HoldingUpInTheAirPushesAsTheSquareOfTheTimeAwayFromTheDecayTime)
{
    struct Case {
        const char* name;
        float decayTime;
        float sustainPower;
        bool jumpedBefore;
    };
    const Case cases[] = {
        {"the push falls to nothing at the decay time and grows again past it", 0.25f, 2000.0f, false},
        {"without a decay time there is no sustain", 0.0f, 2000.0f, false},
        {"a later jump sustains afresh", 0.25f, 2000.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness harness;
        const DataWriter::LevelRecord nest = Play::Level(NestId, "Nest", 640, 480);
        harness.WriteProject(Play::Project(nest));
        const DataWriter::InstanceRecord bird =
            Bird(RestY, Moves({{"jumpSustainPower", std::to_string(c.sustainPower)},
                               {"jumpSustainPowerDecayTime", std::to_string(c.decayTime)}}));
        harness.WriteLevel(nest.fileName, LevelWith(nest, bird, true));
        harness.Start();
        App::PhysicsComponent& body = *harness.GetInstance(BirdId)->GetPhysicsComponent();
        harness.RunFrames(SettleFrames);
        if (c.jumpedBefore) {
            harness.Press('up');
            harness.RunFrames(30);
            harness.Release('up');
            harness.RunFrames(240);
            ASSERT_NEAR(body.GetPosition().y, RestY, 2.0f) << "the first jump should have landed";
        }

        harness.Press('up');
        harness.RunFrames(1);
        float speed = body.GetLinearVelocity().y;
        // The ground tracker still holds the floor for the update after the
        // take-off (it learns of the contact's end during that step).
        harness.RunFrames(1);
        speed += Dt * Gravity;
        EXPECT_NEAR(body.GetLinearVelocity().y, speed, 0.01f) << "the update after the take-off";

        float jumpTime = 0.0f;
        for (int airborne = 1; airborne <= 40; ++airborne) {
            harness.RunFrames(1);
            float push = 0.0f;
            if (c.decayTime > 0.0f) {
                jumpTime += Dt;
                const float k = jumpTime / c.decayTime - 1.0f;
                push = std::max(0.0f, c.sustainPower * k * k);
            }
            speed += Dt * (push + Gravity);
            ASSERT_NEAR(body.GetLinearVelocity().y, speed, 0.05f) << "airborne update " << airborne;
        }
    }
}

TEST(BirdLandingTest, LandingFastEnoughSoundsOnce)
{
    struct Case {
        const char* name;
        float dropHeight;
        std::size_t landings;
    };
    // A fall of h pixels meets the floor at about sqrt(2 x 500 x h) pixels per second.
    const Case cases[] = {
        {"a drop of 100 pixels lands at about 316 pixels per second", 100.0f, 1},
        {"a drop of 4 pixels lands at about 63 pixels per second", 4.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness harness;
        const DataWriter::LevelRecord nest = Play::Level(NestId, "Nest", 640, 480);
        harness.WriteProject(Play::Project(nest));
        harness.WriteLevel(nest.fileName, LevelWith(nest, Bird(RestY + c.dropHeight, Moves()), true));
        harness.Start();
        harness.RunFrames(90);
        EXPECT_EQ(harness.GetSoundFrames("bird_land").size(), c.landings);
        EXPECT_NEAR(harness.GetInstance(BirdId)->GetPhysicsComponent()->GetPosition().y, RestY, 2.0f)
            << "the bird should rest on the floor";
    }
}

TEST_F(BirdPlayTest, FallingOutOfTheLevelRestartsItOnce)
{
    Play(Bird(200.0f, Moves()), false);
    int firstBelow = 0;
    while (firstBelow == 0 && harness.GetFrame() < 300) {
        harness.RunFrames(1);
        if (Body().GetPosition().y <= -24.0f) {
            firstBelow = harness.GetFrame();
        }
    }
    ASSERT_NE(firstBelow, 0) << "the bird never fell out";

    // The next update sees the body below the level and asks for the restart;
    // a bird that kept asking would keep the fade from ever finishing.
    const int reload = firstBelow + 1 + Play::FramesToReload();
    harness.RunFrames(reload - harness.GetFrame());
    EXPECT_EQ(harness.GetLevelLoadFrames(), (std::vector<int>{0, reload}));
    EXPECT_EQ(harness.GetLevel()->GetLevelEntity()->GetId().GetValue(), NestId);
    EXPECT_EQ(Body().GetPosition().y, 200.0f) << "the restarted level puts the bird back";
}

TEST(BirdLevelKeysTest, OneGoesToTheStartLevelAndZRestarts)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::uint64_t levelAfter;
    };
    const Case cases[] = {
        {"z restarts the level the bird is in", {'z'}, HillId},
        {"1 goes back to the project's start level", {'1'}, NestId},
        {"1 and z in one frame: the restart, asked second, wins", {'1', 'z'}, HillId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness harness;
        const DataWriter::LevelRecord nest = Play::Level(NestId, "Nest", 640, 480);
        const DataWriter::LevelRecord hill = Play::Level(HillId, "Hill", 640, 480);
        harness.WriteProject(Play::Project(nest, {}, {hill}));
        harness.WriteLevel(nest.fileName, LevelWith(nest, Bird(RestY, Moves()), true));
        harness.WriteLevel(hill.fileName, LevelWith(hill, Bird(RestY, Moves()), true));
        harness.Start();
        // Not before the first frame, which starts the fade task idle.
        harness.RunFrames(1);
        App::ProjectRuntime* project = harness.GetProject();
        project->GotoLevel(project->FindLevel(App::EntityId(HillId)), false, 0.35f, 0.35f, {0.0f, 0.0f, 0.0f, 1.0f});
        harness.RunFrames(Play::FramesToReload() + 5);
        ASSERT_EQ(harness.GetLevel()->GetLevelEntity()->GetId().GetValue(), HillId);
        const std::size_t loads = harness.GetLevelLoadFrames().size();

        // The fade's colour at the end of each frame from the one of the press on.
        std::vector<App::FadeTask::Colour> fade;
        harness.SetFrameObserver([&](int) { fade.push_back(harness.GetProject()->GetFadeTask()->GetColour()); });
        for (int key : c.keys) {
            harness.Press(key);
        }
        harness.RunFrames(1);
        const int asked = harness.GetFrame();
        harness.RunFrames(Play::FramesToReload());
        ASSERT_EQ(harness.GetLevelLoadFrames().size(), loads + 1);
        EXPECT_EQ(harness.GetLevelLoadFrames().back(), asked + Play::FramesToReload());
        EXPECT_EQ(harness.GetLevel()->GetLevelEntity()->GetId().GetValue(), c.levelAfter);

        // Out over 0.35 s to opaque black, and in again over 0.35 s: each
        // fade takes k updates, k - 1 interpolated colours and the end one.
        const int k = FadeUpdates(0.35f);
        ASSERT_EQ(k, 22);
        harness.RunFrames(k + 5);
        harness.SetFrameObserver({});
        const auto firstFrom = [&fade](std::size_t from, float alpha) {
            std::size_t i = from;
            while (i < fade.size() && fade[i].a != alpha) {
                ++i;
            }
            return static_cast<int>(i);
        };
        const int opaque = firstFrom(0, 1.0f);
        EXPECT_EQ(opaque, k) << "frames from the press to opaque";
        const int loaded = Play::FramesToReload();
        EXPECT_EQ(fade[loaded + 2].a, 1.0f) << "the fade-in starts from opaque two frames after the load";
        EXPECT_EQ(firstFrom(opaque, 0.0f), loaded + 1 + k) << "frames from the press to clear";
        for (std::size_t i = 0; i < fade.size(); ++i) {
            ASSERT_EQ(fade[i].r, 0.0f) << i;
            ASSERT_EQ(fade[i].g, 0.0f) << i;
            ASSERT_EQ(fade[i].b, 0.0f) << i;
        }
    }
}

TEST(BirdParameterTest, AMovementOrJumpValueThatIsNotANumberStopsTheLoadNamingIt)
{
    const char* const cases[][2] = {
        {"jumpPower", "inf"},
        {"jumpSustainPower", "-inf"},
        {"maxMoveSpeed", "nan"},
        {"jumpSustainPowerDecayTime", "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        PlayHarness harness;
        const DataWriter::LevelRecord nest = Play::Level(NestId, "Nest", 640, 480);
        harness.WriteProject(Play::Project(nest));
        harness.WriteLevel(nest.fileName, LevelWith(nest, Bird(RestY, Moves({{c[0], c[1]}})), true));
        try {
            harness.Start();
            ADD_FAILURE() << "the level loaded";
        } catch (const TorvUtil::InvalidDataException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Nest.plevel"), std::string::npos) << message;
            EXPECT_NE(message.find("bird of instance 7"), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + c[0] + "\""), std::string::npos) << message;
        }
        EXPECT_FALSE(harness.IsStarted());
    }
}

// The bird with a sprite whose animation set holds the three animations.
class BirdSpriteTest : public BirdPlayTest {
protected:
    static constexpr std::uint64_t Idle = 501;
    static constexpr std::uint64_t Walk = 502;
    static constexpr std::uint64_t Fly = 503;

    void SetUp() override
    {
        DataWriter::AnimationSetFile set;
        for (std::uint64_t id : {Idle, Walk, Fly}) {
            set.animations.push_back({id, {}, std::to_string(id), 10, {DataWriter::FrameRecord{1, -1, {}}}});
        }
        DataWriter::WriteAnimationSetFile(harness.Path("Media/Anims/Bird.panim"), set);
        DataWriter::InstanceRecord bird = Bird(RestY, Moves({{"idleAnimation", std::to_string(Idle)},
                                                             {"walkAnimation", std::to_string(Walk)},
                                                             {"flyAnimation", std::to_string(Fly)}}));
        bird.object.componentKind = 1;
        bird.object.animationSet = "Bird.panim";
        Play(bird);
    }

    std::uint64_t Showing() const
    {
        const App::AnimationInstance* playing = harness.GetInstance(BirdId)->GetSpriteComponent()->GetAnimation();
        return playing != nullptr ? playing->GetAnimation()->GetId().GetValue() : 0;
    }
    float Facing() const { return harness.GetInstance(BirdId)->GetScale().x; }
};

TEST_F(BirdSpriteTest, TheSpriteShowsIdleWalkOrFlyAndFacesTheWayTheBirdIsSteered)
{
    EXPECT_EQ(Showing(), Walk) << "the sprite starts on the walk animation";
    harness.RunFrames(SettleFrames);
    EXPECT_EQ(Showing(), Idle);

    harness.Press('left');
    harness.RunFrames(5);
    EXPECT_EQ(Showing(), Walk);
    EXPECT_EQ(Facing(), -1.0f);

    harness.Release('left');
    harness.RunFrames(20);
    EXPECT_EQ(Showing(), Idle) << "standing";
    EXPECT_EQ(Facing(), -1.0f) << "standing keeps the facing";

    harness.Press('up');
    harness.RunFrames(3);
    EXPECT_EQ(Showing(), Fly);
    EXPECT_EQ(Facing(), -1.0f);
    harness.Press('rght');
    harness.RunFrames(1);
    EXPECT_EQ(Showing(), Fly);
    EXPECT_EQ(Facing(), 1.0f) << "steered in the air";
}

}  // namespace
