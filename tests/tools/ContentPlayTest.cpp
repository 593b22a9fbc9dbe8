// The game's own levels played through the real application and frame loop:
// the sources in content/ built by the content tool, then scripted keys.
// These prove that the levels can be finished, not how they look.
#include "game/components/PhysicsComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/PlayHarness.h"
#include "tools/content/MediaBuild.h"
#include "tools/content/StableId.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using TestSupport::PlayHarness;

boost::filesystem::path ContentFolder()
{
    const char* source = std::getenv("TORV_SOURCE_DIR");
    return boost::filesystem::path(source != nullptr ? source : ".") / "content";
}

std::uint64_t InstanceId(const std::string& level, const std::string& instance)
{
    return Content::StableId("level:" + level + "/instance:" + instance);
}

class ContentPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Content::BuildMedia(ContentFolder(), harness.Path("Media"));
        harness.Start();
    }

    std::string LevelFile() const
    {
        const App::LevelRuntime* level = harness.GetLevel();
        return level != nullptr ? level->GetLevelEntity()->GetFileName() : std::string();
    }

    App::InstanceEntity* Instance(const std::string& name) const
    {
        const std::string file = LevelFile();
        return harness.GetInstance(InstanceId(file.substr(0, file.find('.')), name));
    }

    // Runs frames until `done` holds, at most `limit`; returns the frames run.
    int RunUntil(const std::function<bool()>& done, int limit)
    {
        int frames = 0;
        while (!done() && frames < limit) {
            harness.RunFrames(1);
            ++frames;
        }
        return frames;
    }

    PlayHarness harness;
};

TEST_F(ContentPlayTest, TheMeadowIsWonByWalkingToTheNestAndRollingTheEggIntoTheRing)
{
    ASSERT_EQ(LevelFile(), "meadow.plevel");
    App::InstanceEntity* egg = Instance("egg");
    ASSERT_FALSE(egg->IsVisible()) << "the egg waits hidden for the bird";

    harness.Press('rght');
    RunUntil([&] { return egg->IsVisible(); }, 600);
    ASSERT_TRUE(egg->IsVisible()) << "the bird never reached the nest";
    EXPECT_FALSE(Instance("bird")->IsVisible());
    EXPECT_EQ(harness.GetSoundFrames("egg").size(), 1u);

    const int loads = static_cast<int>(harness.GetLevelLoadFrames().size());
    RunUntil([&] { return static_cast<int>(harness.GetLevelLoadFrames().size()) > loads; }, 1200);
    ASSERT_GT(static_cast<int>(harness.GetLevelLoadFrames().size()), loads) << "the egg never hatched";
    EXPECT_EQ(harness.GetSoundFrames("win").size(), 1u);
    EXPECT_TRUE(harness.GetSoundFrames("egg_death").empty());
    EXPECT_EQ(LevelFile(), "orchard.plevel");
}

}  // namespace
