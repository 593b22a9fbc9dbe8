/*
 * Checks the music manager on an audio device that is silent by default, and both audio managers
 * with no device at all. The fixture writes one WAV file for its test to play; the case without a
 * device runs in a child process and reports through its exit code.
 */
#include "engine/audio/AudioContext.h"
#include "engine/audio/SFMLMusicManager.h"
#include "engine/audio/SFMLSoundManager.h"

#include "WavFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using TorvAudio::SFMLMusicManager;
using TorvAudio::SFMLSoundManager;

class SFMLMusicManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        musicPath = AudioTest::ScratchFolder() + "/music.wav";
        // 240000 samples at 8000 a second last 30 seconds, so the music is still playing when its
        // status is read.
        AudioTest::WriteWav(musicPath, 8000, 8000 * 30);
    }

    static inline std::string musicPath;
};

TEST_F(SFMLMusicManagerTest, PlaysAtNinetyAndScalesUntilTheNextPlay)
{
    SFMLMusicManager manager;
    ASSERT_TRUE(TorvAudio::HasAudioContext()) << "creating the manager must open the audio device";

    EXPECT_FALSE(manager.Play(AudioTest::ScratchFolder() + "/no-such-music.ogg", true));
    EXPECT_EQ(manager.GetMusic().getStatus(), sf::Music::Stopped);

    ASSERT_TRUE(manager.Play(musicPath, true));
    EXPECT_TRUE(manager.GetMusic().getLoop());
    EXPECT_FLOAT_EQ(manager.GetMusic().getVolume(), 90.0f);
    EXPECT_EQ(manager.GetMusic().getStatus(), sf::Music::Playing);

    manager.SetVolume(0.5f);
    // 90 * 0.5 = 45: the factor scales the standard volume of 90.
    EXPECT_FLOAT_EQ(manager.GetMusic().getVolume(), 45.0f);

    ASSERT_TRUE(manager.Play(musicPath, false));
    EXPECT_FALSE(manager.GetMusic().getLoop());
    // A new Play goes back to 90 although the factor of 0.5 was set before it.
    EXPECT_FLOAT_EQ(manager.GetMusic().getVolume(), 90.0f);

    manager.Stop();
    EXPECT_EQ(manager.GetMusic().getStatus(), sf::Music::Stopped);
}

// Without a sound device no audio context is ever current: every call must
// do nothing, and the game goes on in silence. Runs in a fresh process, since
// the device of this one is already open.
TEST(NoAudioDeviceTest, ManagersDoNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = AudioTest::ScratchFolder();
    // The child exits with 0 when no context exists, the sample was not loaded and the music did
    // not play. The inner block ends both managers before std::exit, which would skip their
    // destructors, so tearing them down without a device is tested as well.
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            bool silent = false;
            {
                SFMLSoundManager sounds;
                SFMLMusicManager music;
                const std::string sample = folder + "/silent.wav";
                AudioTest::WriteWav(sample, 8000, 800);
                sounds.Load("beep", sample);
                sounds.Play("beep", b2Vec2(0.0f, 0.0f), 1.0f, 1.0f);
                sounds.SetListenerPosition(b2Vec2(1.0f, 2.0f));
                music.SetVolume(0.5f);
                music.Stop();
                silent = !TorvAudio::HasAudioContext() && !sounds.IsLoaded("beep") && !music.Play(sample, true);
            }
            std::exit(silent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
