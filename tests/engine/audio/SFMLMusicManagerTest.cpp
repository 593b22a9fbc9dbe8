/*
 * Checks music playback on a real SFML stream, by default with OpenAL's null driver: volume and
 * looping, refusal of files that claim too much or are named pipes, and silence without a device.
 * The fixture writes one good WAV for the playback tests, and each test builds its own manager.
 */
#include "engine/audio/AudioContext.h"
#include "engine/audio/SFMLMusicManager.h"
#include "engine/audio/SFMLSoundManager.h"

#include "WavFile.h"
#include "support/AllocationCounter.h"
#include "support/BoundedRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using TorvAudio::SFMLMusicManager;
using TorvAudio::SFMLSoundManager;

class SFMLMusicManagerTest : public ::testing::Test {
protected:
    // The final 0 keeps a driver the caller has already chosen. The variable must be set before
    // the first manager opens the device, because OpenAL Soft reads it on start-up.
    static void SetUpTestSuite()
    {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        musicPath = AudioTest::ScratchFolder() + "/music.wav";
        // 240000 samples at 8000 Hz last 30 seconds, long enough to be still playing when a test
        // checks the status.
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

    // The factor applies to the base of 90, so 0.5 gives 45.
    manager.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(manager.GetMusic().getVolume(), 45.0f);

    ASSERT_TRUE(manager.Play(musicPath, false));
    EXPECT_FALSE(manager.GetMusic().getLoop());
    EXPECT_FLOAT_EQ(manager.GetMusic().getVolume(), 90.0f);

    manager.Stop();
    EXPECT_EQ(manager.GetMusic().getStatus(), sf::Music::Stopped);
}

// The stream's one-second buffer is sized from the sample rate (4 GHz here
// took 7 GB), before anything is read: such a file is refused with one
// warning naming it, and the piece that played stops, as when the library
// cannot open a file.
TEST_F(SFMLMusicManagerTest, MusicThatClaimsTooMuchIsNotPlayed)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // 0xf0000000 is 4026531840 and 512u << 20 is 536870912. The first file's claim of 64 bytes
    // matches what its 32 samples take, so only its rate is out of range.
    const std::vector<Case> cases = {
        {"a sample rate of 4 GHz", AudioTest::WavBytes(0xf0000000u, 32, 64),
         "it declares a sample rate of 4026531840 Hz (1 to 768000 can play)"},
        {"a data chunk that claims 512 MiB", AudioTest::WavBytes(8000, 32, 512u << 20),
         "its 'data' chunk claims 536870912 bytes, but only 64 follow in the file"},
    };
    SFMLMusicManager manager;
    const std::string path = AudioTest::ScratchFolder() + "/claims.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good piece plays first, so the Stopped check at the end shows that the refused Play
        // ended it.
        ASSERT_TRUE(manager.Play(musicPath, true));
        AudioTest::WriteBytes(path, c.bytes);
        // Reset only after the good piece has started and the file is written, so the 1 MiB limit
        // below measures the refused Play.
        AllocationCounter::ResetLargest();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(manager.Play(path, true));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_LT(AllocationCounter::Largest(), std::size_t{1} << 20);
        EXPECT_EQ(printed, "Warning: cannot play music file '" + path + "': " + c.says + "\n");
        EXPECT_EQ(manager.GetMusic().getStatus(), sf::Music::Stopped);
    }
}

TEST_F(SFMLMusicManagerTest, APathThatIsNoRegularFileIsRefusedNamingIt)
{
    const std::string pipe = AudioTest::ScratchFolder() + "/pipe.ogg";
    // A pipe left by an earlier run would make mkfifo fail; removing a missing path is no error.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    SFMLMusicManager manager;
    EXPECT_EQ(TestSupport::OpenFailure([&] { manager.Play(pipe, true); }), "Cannot open music file \"" + pipe + "\": it is a named pipe, not a regular file");
}

// Without a sound device no audio context is ever current: every call must
// do nothing, and the game goes on in silence. Runs in a fresh process, since
// the device of this one is already open.
TEST(NoAudioDeviceTest, ManagersDoNothing)
{
    // This style starts the test binary afresh for the child; a plain fork would inherit the open
    // device.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = AudioTest::ScratchFolder();
    // Failed expectations in the child would not reach this process, so the result travels as the
    // exit code. The inner block destroys both managers before std::exit, which does not unwind
    // the stack.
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
