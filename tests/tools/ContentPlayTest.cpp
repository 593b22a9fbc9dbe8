// The game's own levels played through the real application and frame loop:
// the sources in content/ built by the content tool, then keys held and let
// go by simple rules, as a player would. These prove that the levels can be
// finished one after the other, not how they look.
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

// The keys a player holds down in one frame.
struct Keys {
    bool left = false;
    bool right = false;
    bool up = false;
};

class ContentPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Content::BuildMedia(ContentFolder(), harness.Path("Media"));
        harness.Start();
    }

    std::string LevelName() const
    {
        const App::LevelRuntime* level = harness.GetLevel();
        const std::string file = level != nullptr ? level->GetLevelEntity()->GetFileName() : std::string();
        return file.substr(0, file.find('.'));
    }

    App::InstanceEntity* Instance(const std::string& name) const
    {
        return harness.GetInstance(Content::StableId("level:" + LevelName() + "/instance:" + name));
    }

    b2Vec2 Where(const std::string& name) const { return Instance(name)->GetPosition(); }

    // Plays the current level by `rule`, asked every frame for the keys to
    // hold, until another level has been loaded; false when none was within
    // `limit` frames.
    bool PlayLevel(const std::function<Keys()>& rule, int limit = 3000)
    {
        const std::size_t loads = harness.GetLevelLoadFrames().size();
        for (int frame = 0; frame < limit; ++frame) {
            if (harness.GetLevelLoadFrames().size() > loads) {
                Hold({});
                return true;
            }
            Hold(harness.GetLevel() != nullptr ? rule() : Keys());
            harness.RunFrames(1);
        }
        return false;
    }

    void Hold(const Keys& keys)
    {
        Change(m_keys.left, keys.left, 'left');
        Change(m_keys.right, keys.right, 'rght');
        Change(m_keys.up, keys.up, 'up');
    }

    void Change(bool& held, bool wanted, int key)
    {
        if (held != wanted) {
            wanted ? harness.Press(key) : harness.Release(key);
            held = wanted;
        }
    }

    // Whether the bird is still about: before the nest it walks, after it the egg rolls.
    bool BirdPlays() const { return Instance("bird")->IsVisible(); }

    // The number of times a sound was asked for.
    std::size_t Played(const std::string& sound) const { return harness.GetSoundFrames(sound).size(); }

    PlayHarness harness;
    Keys m_keys;
};

TEST_F(ContentPlayTest, TheThreeLevelsArePlayedOneAfterTheOtherAndLeadBackToTheFirst)
{
    ASSERT_EQ(LevelName(), "meadow");
    EXPECT_FALSE(Instance("egg")->IsVisible()) << "the egg waits hidden for the bird";

    // The meadow: right all the way; the egg pushes the hay ahead of it.
    ASSERT_TRUE(PlayLevel([] { return Keys{false, true, false}; })) << "the meadow was not won";
    EXPECT_EQ(Played("egg"), 1u);
    EXPECT_EQ(Played("win"), 1u);
    EXPECT_EQ(Played("egg_death"), 0u);
    ASSERT_EQ(LevelName(), "orchard");

    // The orchard: a jump onto the plank and from its end up to the nest on
    // the rock, Up held through each, then the egg set rolling gently, so
    // that it drops onto the hay and not onto the stone.
    int jumpFrames = 0;
    ASSERT_TRUE(PlayLevel([&] {
        if (BirdPlays()) {
            const b2Vec2 bird = Where("bird");
            const bool standing = bird.y < 41.5f || (bird.y > 72.5f && bird.y < 73.5f);
            if (standing && ((bird.x > 60.0f && bird.x < 70.0f) || bird.x > 148.0f)) {
                jumpFrames = 20;
            }
            return Keys{false, true, jumpFrames-- > 0};
        }
        const b2Vec2 egg = Where("egg");
        return Keys{false, egg.x < 236.0f || egg.y < 70.0f, false};
    })) << "the orchard was not won";
    EXPECT_EQ(Played("win"), 2u);
    EXPECT_EQ(Played("egg_death"), 0u);
    ASSERT_EQ(LevelName(), "cavern");

    // The cavern: a jump over the stone, then right all the way: the egg
    // pushes the hay into the pit and rolls over it.
    ASSERT_TRUE(PlayLevel([&] {
        if (BirdPlays()) {
            const float x = Where("bird").x;
            return Keys{false, true, x > 30.0f && x < 36.0f};
        }
        return Keys{false, true, false};
    })) << "the cavern was not won";
    EXPECT_EQ(Played("win"), 3u);
    EXPECT_EQ(Played("egg_death"), 0u);
    EXPECT_EQ(LevelName(), "meadow");
}

}  // namespace

