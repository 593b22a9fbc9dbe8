// The camera that follows the player: where it stands for a target, a view
// and a level, and the camera of a played level kept on the bird as it
// walks, then on the egg once the bird is gone.
#include "game/behaviours/CameraFollowBehaviour.h"

#include "game/components/CameraComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/PlayHarness.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using App::CameraFollowBehaviour;
using TestSupport::PlayHarness;
namespace Play = TestSupport::Play;

TEST(CameraFollowPlace, TheViewStaysInsideTheLevelOrShowsItFromItsBottomAndMiddle)
{
    const b2Vec2 half(160.0f, 120.0f);
    const struct {
        const char* what;
        b2Vec2 target;
        b2Vec2 level;
        b2Vec2 placed;
    } cases[] = {
        {"inside: on the target", {500, 300}, {2000, 1000}, {500, 300}},
        {"near the low edges: held off them", {10, -50}, {2000, 1000}, {160, 120}},
        {"near the high edges: held off them", {1990, 990}, {2000, 1000}, {1840, 880}},
        {"a level of the view's size: always its middle", {300, 10}, {320, 240}, {160, 120}},
        {"a level narrower and lower than the view: centred across, standing on the bottom",
         {10, 90}, {200, 100}, {100, 120}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CameraFollowBehaviour::Place(c.target, half, c.level), c.placed) << c.what;
    }
}

constexpr std::uint64_t LevelId = 100;
constexpr std::uint64_t CameraId = 1;
constexpr std::uint64_t BirdId = 2;
constexpr std::uint64_t EggId = 3;
constexpr float LevelWidth = 2000.0f;
constexpr float LevelHeight = 240.0f;

DataWriter::InstanceRecord Camera()
{
    DataWriter::InstanceRecord camera =
        Play::Placed(CameraId, 900.0f, 900.0f, 8.0f, 8.0f, {}, {{11, {}, "CameraFollowBehaviour", ""}});
    camera.object.componentKind = 4;
    return camera;
}

DataWriter::InstanceRecord Character(std::uint64_t id, float x, const char* behaviour, bool shown)
{
    DataWriter::InstanceRecord character = Play::Placed(
        id, x, 48.0f, 8.0f, 8.0f, {{"physics", "Box"}, {"physicsType", "Dynamic"}, {"physicsRotationFixed", "1"}},
        {{id + 10, {{"maxMoveSpeed", "240"}, {"moveAcceleration", "600"}}, behaviour, ""}});
    character.object.visible = shown ? 1 : 0;
    character.object.disabled = shown ? 0 : 1;
    return character;
}

class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const DataWriter::LevelRecord level = Play::Level(LevelId, "Long", LevelWidth, LevelHeight);
        harness.WriteProject(Play::Project(level));
        DataWriter::LevelFile file = Play::LevelFile(level);
        file.staticPhysics.chains = {Play::Floor(0, 2000, 40)};
        file.instances = {Camera(), Character(BirdId, 100.0f, "BirdBehaviour", true),
                          Character(EggId, 1950.0f, "EggBehaviour", false)};
        harness.WriteLevel(level.fileName, file);
        harness.Start();
    }

    App::InstanceEntity& Get(std::uint64_t id) const { return *harness.GetInstance(id); }
    b2Vec2 Half() const { return Get(CameraId).GetCameraComponent()->GetViewHalfSize(); }

    PlayHarness harness;
};

TEST_F(CameraFollowTest, TheCameraKeepsToTheShownPlayerWithinTheLevel)
{
    // The view is wider than a low level is high: it stands on its bottom.
    ASSERT_GT(2.0f * Half().y, LevelHeight);
    ASSERT_LT(2.0f * Half().x, LevelWidth);
    EXPECT_EQ(Get(CameraId).GetPosition(), b2Vec2(Half().x, Half().y)) << "placed as the level starts";

    harness.Press('rght');
    harness.RunFrames(180);
    const b2Vec2 bird = Get(BirdId).GetPosition();
    ASSERT_GT(bird.x, 500.0f);
    EXPECT_EQ(Get(CameraId).GetPosition(), b2Vec2(bird.x, Half().y)) << "on the bird in the frame it moved";

    // The bird is gone and the egg shown: the camera goes to the egg, held
    // off the level's right edge.
    Get(BirdId).SetVisible(false);
    Get(EggId).SetVisible(true);
    harness.RunFrames(1);
    EXPECT_EQ(Get(CameraId).GetPosition(), b2Vec2(LevelWidth - Half().x, Half().y));

    // With no player shown it stays.
    Get(EggId).SetVisible(false);
    Get(CameraId).SetPosition(b2Vec2(700.0f, 100.0f));
    harness.RunFrames(1);
    EXPECT_EQ(Get(CameraId).GetPosition(), b2Vec2(700.0f, 100.0f));
}

}  // namespace
