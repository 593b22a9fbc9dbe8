#include "engine/audio/AudioContext.h"
#include "engine/audio/SFMLSoundManager.h"

#include "WavFile.h"
#include "support/AllocationCounter.h"
#include "support/BoundedRun.h"

#include <SFML/Audio/Listener.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using TorvAudio::SFMLSoundManager;

// The three lengths must differ, because VoicesHolding tells the sounds apart by them: 480000,
// 12000 and 8000 samples.
const unsigned Rate = 8000;
const unsigned LongSamples = 60 * Rate;  // outlasts any test
// One and a half seconds: long enough to be still playing while the voices are filled, short
// enough to end within the bounded wait.
const unsigned ShortSamples = 3 * Rate / 2;
const unsigned OtherSamples = Rate;

class SFMLSoundManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A device that plays into nothing, unless the caller chose one.
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        const std::string folder = AudioTest::ScratchFolder();
        longPath = folder + "/long.wav";
        shortPath = folder + "/short.wav";
        otherPath = folder + "/other.wav";
        AudioTest::WriteWav(longPath, Rate, LongSamples);
        AudioTest::WriteWav(shortPath, Rate, ShortSamples);
        AudioTest::WriteWav(otherPath, Rate, OtherSamples);
    }

    void SetUp() override
    {
        ASSERT_TRUE(TorvAudio::HasAudioContext()) << "creating the manager must open the audio device";
        manager.Load("long", longPath);
        manager.Load("short", shortPath);
        manager.Load("other", otherPath);
    }

    void Play(const std::string& name, float volume = 1.0f) { manager.Play(name, b2Vec2(0.0f, 0.0f), 1.0f, volume); }

    // The sample count of the voice's buffer, 0 when it has none.
    std::size_t VoiceSamples(std::size_t voice) const
    {
        const sf::SoundBuffer* buffer = manager.GetVoice(voice).getBuffer();
        return buffer != nullptr ? buffer->getSampleCount() : 0;
    }

    int VoicesHolding(unsigned samples) const
    {
        int count = 0;
        for (std::size_t i = 0; i < SFMLSoundManager::VoiceCount; ++i)
            count += VoiceSamples(i) == samples ? 1 : 0;
        return count;
    }

    static inline std::string longPath;
    static inline std::string shortPath;
    static inline std::string otherPath;
    SFMLSoundManager manager;
};

TEST_F(SFMLSoundManagerTest, ThirtyThirdSoundIsDroppedUntilAVoiceFinishes)
{
    // Five long, two short and 25 long sounds take all 32 voices in order: 0 to 4, then 5 and 6,
    // then 7 to 31.
    for (int i = 0; i < 5; ++i)
        Play("long");
    Play("short");
    Play("short");
    for (int i = 0; i < 25; ++i)
        Play("long");
    for (std::size_t i = 0; i < SFMLSoundManager::VoiceCount; ++i)
        ASSERT_EQ(manager.GetVoice(i).getStatus(), sf::Sound::Playing) << "voice " << i;
    EXPECT_EQ(VoiceSamples(5), ShortSamples);
    EXPECT_EQ(VoiceSamples(6), ShortSamples);

    Play("other");
    EXPECT_EQ(VoicesHolding(OtherSamples), 0) << "a playing sound was cut short";

    // Voices 5 and 6 finish on their own; the wait is bounded, not measured.
    for (int i = 0; i < 3000; ++i) {
        if (manager.GetVoice(5).getStatus() == sf::Sound::Stopped &&
            manager.GetVoice(6).getStatus() == sf::Sound::Stopped)
            break;
        // 3000 rounds of 10 ms give up after about 30 seconds; the asserts below then fail instead
        // of the test hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(manager.GetVoice(5).getStatus(), sf::Sound::Stopped);
    ASSERT_EQ(manager.GetVoice(6).getStatus(), sf::Sound::Stopped);

    Play("other");
    EXPECT_EQ(VoiceSamples(5), OtherSamples);
    // A finished voice keeps its old buffer until it is used again, and the lowest free one is
    // taken first.
    EXPECT_EQ(VoiceSamples(6), ShortSamples);
    Play("other");
    EXPECT_EQ(VoiceSamples(6), OtherSamples);
    Play("other");
    // All voices are busy again, so the third sound is dropped: two hold it, and 5 + 25 = 30 hold
    // the long one.
    EXPECT_EQ(VoicesHolding(OtherSamples), 2);
    EXPECT_EQ(VoicesHolding(LongSamples), 30);
}

TEST_F(SFMLSoundManagerTest, VoiceIsSetUpFromTheCallAndTheMasterVolume)
{
    struct Case {
        float master;
        float volume;
        float expected;
    };
    // The expected value is 100 * master * volume, e.g. 100 * 0.5 * 0.5 = 25. A volume of 0 still
    // takes a voice and plays.
    const std::vector<Case> cases = {
        {1.0f, 1.0f, 100.0f},
        {0.5f, 0.5f, 25.0f},
        {1.0f, 0.3f, 30.0f},
        {0.25f, 1.0f, 25.0f},
        {1.0f, 0.0f, 0.0f},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        manager.SetVolume(cases[i].master);
        EXPECT_EQ(manager.GetVolume(), cases[i].master);
        manager.Play("long", b2Vec2(100.0f + i, -50.0f), 1.5f, cases[i].volume);
        // The long sounds of earlier rounds are still playing, so call i lands on voice i.
        const sf::Sound& voice = manager.GetVoice(i);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(voice.getVolume(), cases[i].expected);
        EXPECT_FLOAT_EQ(voice.getPosition().x, 100.0f + i);
        EXPECT_FLOAT_EQ(voice.getPosition().y, -50.0f);
        EXPECT_FLOAT_EQ(voice.getPosition().z, 0.0f);
        EXPECT_FLOAT_EQ(voice.getPitch(), 1.5f);
        EXPECT_FALSE(voice.getLoop());
        EXPECT_FLOAT_EQ(voice.getMinDistance(), 520.0f);
        EXPECT_FLOAT_EQ(voice.getAttenuation(), 1.0f);
        EXPECT_EQ(voice.getStatus(), sf::Sound::Playing);
    }
    // The master volume reaches only sounds started after it was set.
    EXPECT_FLOAT_EQ(manager.GetVoice(0).getVolume(), 100.0f);
}

TEST_F(SFMLSoundManagerTest, LoadKeepsTheFirstGoodSampleOfAName)
{
    const std::string folder = AudioTest::ScratchFolder();
    const std::string garbage = folder + "/garbage.wav";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Load reads it.
    std::ofstream(garbage) << "not a sound file at all";

    // The name already holds the long sample from SetUp; this second load must not replace its
    // 480000 samples with 8000.
    manager.Load("long", otherPath);
    manager.Load("missing", folder + "/no-such-file.wav");
    manager.Load("garbage", garbage);

    EXPECT_TRUE(manager.IsLoaded("long"));
    EXPECT_FALSE(manager.IsLoaded("missing"));
    EXPECT_FALSE(manager.IsLoaded("garbage"));

    Play("missing");
    Play("garbage");
    Play("never-loaded");
    // Had one of the three calls started anything, it would have taken voice 0.
    EXPECT_EQ(manager.GetVoice(0).getStatus(), sf::Sound::Stopped);
    EXPECT_EQ(manager.GetVoice(0).getBuffer(), nullptr);

    Play("long");
    EXPECT_EQ(VoiceSamples(0), LongSamples);
}

// The manager decodes a sample in pieces of its own; a good file must come
// out exactly as the library's own load decodes it. The files are longer than
// the first piece, and the Ogg reader hands out whole frames only, which six
// and seven channels do not divide evenly into a piece of 65536 samples.
TEST_F(SFMLSoundManagerTest, AGoodSampleDecodesAsTheLibraryDecodesIt)
{
    struct Case {
        const char* file;
        unsigned channels;
    };
    const std::vector<Case> cases = {
        {"mono.wav", 1}, {"stereo.flac", 2}, {"stereo.ogg", 2}, {"six.ogg", 6}, {"seven.ogg", 7}, {"eight.ogg", 8},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        const std::string path = AudioTest::ScratchFolder() + "/" + c.file;
        // A length of its own, to tell its voice from the others'.
        AudioTest::WriteSquareWave(path, 22050, c.channels, 70000 + static_cast<unsigned>(i));
        sf::SoundBuffer expected;
        ASSERT_TRUE(expected.loadFromFile(path));
        manager.Load(c.file, path);
        ASSERT_TRUE(manager.IsLoaded(c.file));
        manager.Play(c.file, b2Vec2(0.0f, 0.0f), 1.0f, 0.0f);
        const sf::SoundBuffer* loaded = nullptr;
        for (std::size_t voice = 0; voice < SFMLSoundManager::VoiceCount && loaded == nullptr; ++voice) {
            const sf::SoundBuffer* buffer = manager.GetVoice(voice).getBuffer();
            if (buffer != nullptr && buffer->getSampleCount() == expected.getSampleCount())
                loaded = buffer;
        }
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getSampleRate(), expected.getSampleRate());
        EXPECT_TRUE(std::equal(expected.getSamples(), expected.getSamples() + expected.getSampleCount(),
                               loaded->getSamples()));
    }
}

// The read calls this process has made so far; -1 where the system does not count them.
long long ReadCalls()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    long long count = -1;
    while (io >> field >> count) {
        if (field == "syscr:")
            return count;
    }
    return -1;
}

// The WAV reader asks for one sample at a time; unbuffered, the file of a
// long sample took a read call for each, half a second of loading.
TEST_F(SFMLSoundManagerTest, ASampleIsReadFromItsFileInBlocks)
{
    const long long before = ReadCalls();
    if (before < 0)
        GTEST_SKIP() << "no read counts in /proc/self/io";
    manager.Load("again", longPath);
    ASSERT_TRUE(manager.IsLoaded("again"));
    EXPECT_LT(ReadCalls() - before, LongSamples / 100);
}

// The audio library would size its buffer from what these files claim (the
// Ogg file's own load ends in std::bad_alloc); each is refused first, with
// one warning that names it, and the game plays on without that sound.
TEST_F(SFMLSoundManagerTest, ASampleThatClaimsMoreThanItHoldsIsRefusedWithoutTakingTheMemory)
{
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> write;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a 108-byte WAV whose data chunk claims 512 MiB", "claims.wav",
         [](const std::string& path) { AudioTest::WriteBytes(path, AudioTest::WavBytes(Rate, 32, 512u << 20)); },
         "its 'data' chunk claims 536870912 bytes, but only 64 follow in the file"},
        {"a WAV whose data chunk claims 4 GiB less one", "claims.wav",
         [](const std::string& path) { AudioTest::WriteBytes(path, AudioTest::WavBytes(Rate, 32, 0xffffffffu)); },
         "its 'data' chunk claims 4294967295 bytes, but only 64 follow in the file"},
        {"an Ogg file whose last page claims 2^36 frames", "claims.ogg",
         [](const std::string& path) { AudioTest::WriteOggClaiming(path, Rate, Rate, 1ull << 36); },
         // Vorbis decodes whole blocks: a little more than the 8000 written.
         "it holds 8192 of the 68719476736 samples it declares"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = AudioTest::ScratchFolder() + "/" + c.file;
        c.write(path);
        AllocationCounter::ResetLargest();
        ::testing::internal::CaptureStdout();
        manager.Load("claims", path);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_LT(AllocationCounter::Largest(), std::size_t{1} << 20);
        EXPECT_FALSE(manager.IsLoaded("claims"));
        EXPECT_EQ(printed, "Warning: cannot play sound file '" + path + "': " + c.says + "\n");
        Play("claims");
        EXPECT_EQ(manager.GetVoice(0).getBuffer(), nullptr);
    }
}

// Opening a named pipe waits for a writer for ever; the load is refused
// before it opens anything, and the failure ends the game naming the file.
TEST_F(SFMLSoundManagerTest, APathThatIsNoRegularFileIsRefusedNamingIt)
{
    const std::string folder = AudioTest::ScratchFolder();
    const std::string pipe = folder + "/pipe.wav";
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string directory = folder + "/folder.wav";
    std::filesystem::create_directories(directory);
    for (const std::string& path : {pipe, directory}) {
        SCOPED_TRACE(path);
        const std::string message = TestSupport::OpenFailure([&] { manager.Load("odd", path); });
        EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
        EXPECT_FALSE(manager.IsLoaded("odd"));
    }
}

TEST_F(SFMLSoundManagerTest, ListenerStandsAboveThePlaneOfPlay)
{
    // The x and y pass through unchanged; the height is a fixed 10, while sounds play at z 0.
    manager.SetListenerPosition(b2Vec2(320.0f, -240.0f));
    const sf::Vector3f listener = sf::Listener::getPosition();
    EXPECT_FLOAT_EQ(listener.x, 320.0f);
    EXPECT_FLOAT_EQ(listener.y, -240.0f);
    EXPECT_FLOAT_EQ(listener.z, 10.0f);
}

} // namespace
