// The background's drift and bob, and its position carried from one level to
// the next through the persistent dictionary.
#include "game/behaviours/BackgroundBehaviour.h"

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "storage/PersistentData.h"
#include "support/FakeLevelHost.h"
#include "support/LevelRecords.h"
#include "support/RecordingBehaviour.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using App::BackgroundBehaviour;

// The layer made in NewLevel and the instance records both use this id, which ties each background
// to its layer.
constexpr std::uint64_t LayerId = 500;
// The behaviour builds its dictionary key from this instance id, so the tests look for its entries
// under "1234/t" (the time) and "1234/tt" (the x).
constexpr std::uint64_t BackgroundId = 1234;
constexpr float Frame = 1.0f / 60.0f;

// One shared step for all the tests, so a frame run here advances a behaviour by exactly the float
// value of Frame that the expected values are computed with.
const TorvUtil::TimeStep& OneFrame()
{
    static const TorvUtil::TimeStep step(Frame, 1, Frame);
    return step;
}

// The fake host with a real dictionary, as the project runtime has one.
class DictionaryHost : public TestSupport::FakeLevelHost {
public:
    // The levels of one host share its store. That is what lets a second level find what the first
    // one wrote.
    DictionaryHost(TorvEngine::Application* application, const std::string& path)
        : FakeLevelHost(application), m_store(path)
    {
    }

    App::PersistentData* GetPersistentData() override { return &m_store; }
    App::PersistentData& GetStore() { return m_store; }

private:
    // Held by value, so the dictionary goes when the host does. A level made over the host has to
    // be gone by then, because it reaches the store through GetPersistentData.
    App::PersistentData m_store;
};

// The bob of `seconds` computed apart from the behaviour: the phase is the
// time divided by 2 pi and by the bob time.
double ExpectedBob(double seconds, double bobTime, double distance)
{
    // Worked in double precision as a reference for the float code. With 79 s and a bob time of 8
    // the phase is 79 / 6.2832 / 8 = 1.572, close to half pi, so the sine is almost 1 and a
    // distance of 20 gives 20. A bob time of 0 would divide by zero, so callers treat that case
    // apart.
    return std::sin(seconds / (2.0 * std::numbers::pi) / bobTime) * distance;
}

TEST(BackgroundBehaviourWrapTest, TheDrawnXRunsFrom824DownToMinus200)
{
    // The expected values follow from adding 200, taking the remainder by 1024, adding 1024 if x +
    // 200 was negative, and subtracting 200. For -201 that is -1, then 1023, then 823. For -5330,
    // the last case, it is -5130, then -10, then 1014, then 814. The ends differ: 824 itself is
    // drawn at -200, while -1224 comes out at 824.
    const struct {
        const char* name;
        float x;
        float drawn;
    } cases[] = {
        {"inside the band it stays", 300.0f, 300.0f},
        {"the left end", -200.0f, -200.0f},
        {"just right of the right end's jump", 823.0f, 823.0f},
        {"the right end wraps to the left end", 824.0f, -200.0f},
        {"1000: the remainder of 1200 by 1024 is 176", 1000.0f, -24.0f},
        {"past the left end it comes back on the right", -201.0f, 823.0f},
        {"-1224: a negative multiple of the band gives 824", -1224.0f, 824.0f},
        {"many bands to the left", -200.0f - 5.0f * 1024.0f - 10.0f, 814.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(BackgroundBehaviour::WrapX(c.x), c.drawn);
    }
}

TEST(BackgroundBehaviourBobTest, TheBobIsSlowAndStaysWithinItsDistance)
{
    // Half a bob is the time at which the phase reaches pi: 2 pi * 8 * pi = 157.91 s. A whole bob
    // with the defaults therefore takes about 316 s, not 8 s. The two zeros, 0 and -0, are listed
    // because both have to switch the bob off instead of being divided by.
    const struct {
        const char* name;
        float time;
        float bobTime;
        float distance;
        float offset;
    } cases[] = {
        {"at time 0 on the centre line", 0.0f, 8.0f, 20.0f, 0.0f},
        {"the top about 79 s in with the defaults", 79.0f, 8.0f, 20.0f, 20.0f},
        {"back on the centre line after half a bob", 157.91367f, 8.0f, 20.0f, 0.0f},
        {"a bob distance of 0 does not bob", 79.0f, 8.0f, 0.0f, 0.0f},
        {"a bob time of 0 does not bob", 10.0f, 0.0f, 20.0f, 0.0f},
        {"nor at time 0", 0.0f, 0.0f, 20.0f, 0.0f},
        {"nor for minus 0", 10.0f, -0.0f, 20.0f, 0.0f},
        {"a negative bob time bobs the other way", 79.0f, -8.0f, 20.0f, -20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(BackgroundBehaviour::BobOffset(c.time, c.bobTime, c.distance), c.offset, 1e-3f);
    }
    // 700 s covers more than two whole bobs of 316 s, so the sweep meets both extremes and several
    // crossings of the centre line. It stops at the first failure, as one wrong formula would fail
    // at nearly every step.
    for (float time = 0.0f; time < 700.0f; time += 0.37f) {
        const float offset = BackgroundBehaviour::BobOffset(time, 8.0f, 20.0f);
        ASSERT_LE(std::fabs(offset), 20.0f) << time;
        ASSERT_NEAR(offset, ExpectedBob(time, 8.0, 20.0), 1e-3) << time;
    }
    // Bob times so small that time / 2 pi / bobTime leaves the float range.
    for (const float bobTime : {1e-30f, -1e-37f, std::numeric_limits<float>::min(), 1e-40f}) {
        for (const float time : {30.0f, 1e6f, 3e38f}) {
            const float offset = BackgroundBehaviour::BobOffset(time, bobTime, 20.0f);
            // The sine of an infinite phase is NaN, and a NaN offset would make the drawn position
            // invalid. Both checks fail for NaN, since no comparison with it holds.
            EXPECT_TRUE(std::isfinite(offset)) << bobTime << " " << time;
            EXPECT_LE(std::fabs(offset), 20.0f) << bobTime << " " << time;
        }
    }
}

// Levels built piece by piece over one dictionary: one layer, and background
// instances read from writer-made records with a "BackgroundBehaviour"
// record made through the registered factory.
class BackgroundBehaviourTest : public ::testing::Test {
protected:
    // The factory has to be registered before a record is read, under the same name as the
    // record's behaviour. Tests that build a host of their own register it again, because this
    // covers m_host alone.
    BackgroundBehaviourTest()
    {
        m_host.AddBehaviourFactory("BackgroundBehaviour",
                                   App::CreateBehaviourComponentFactory<BackgroundBehaviour>());
    }

    // A level that has not finished loading, with the layer.
    std::unique_ptr<App::LevelRuntime> NewLevel(App::ILevelHost& host)
    {
        // The level keeps working with the application and the host through these pointers, so
        // both have to outlive it. The tests finish it in a fixed order: add instances, call
        // FinishLoading, which activates the behaviours, then update.
        auto level = std::make_unique<App::LevelRuntime>(&m_application, &host);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        // The layer is read before any instance, since the instance records refer to it by id.
        TestSupport::ReadLayer(*level, layer);
        return level;
    }

    // Adds one background and returns its behaviour, not yet activated. The pointer is for use
    // while the level lives. A test that needs values afterwards copies them first.
    static BackgroundBehaviour* AddBackground(App::LevelRuntime& level, b2Vec2 centre,
                                              DataWriter::Parameters parameters = {},
                                              std::uint64_t id = BackgroundId)
    {
        DataWriter::InstanceRecord record;
        record.object.id = id;
        record.object.componentKind = 1;
        // A 32 by 32 square around the centre, so the instance's position is the centre itself:
        // (300, 100) gives the corners (284, 84) and (316, 116).
        record.object.rectangle = {centre - b2Vec2(16, 16), centre + b2Vec2(16, 16)};
        // The behaviour record gets an id different from the instance's, so a key of "1234" shows
        // that the instance's id was used and not 1235.
        record.object.behaviours.push_back({id + 1, std::move(parameters), "BackgroundBehaviour", ""});
        record.layerId = LayerId;
        App::InstanceEntity* instance = TestSupport::ReadInstance(level, record);
        return instance->FindComponent<BackgroundBehaviour>();
    }

    static void RunFrames(App::LevelRuntime& level, int frames)
    {
        for (int i = 0; i < frames; ++i)
            level.Update(OneFrame());
    }

    // The fallback is far from any x or time these tests reach, so a missing entry fails the
    // comparison instead of passing for a stored value.
    float Stored(const std::string& key) { return m_host.GetStore().GetFloat(key, -99999.0f); }

    // Declared before m_host, which takes its address: members are built in this order and
    // destroyed in reverse.
    TorvEngine::Application m_application;
    // HOME has to be set in the test's environment, since a std::string cannot be built from a
    // null pointer.
    DictionaryHost m_host{&m_application, std::string(std::getenv("HOME")) + "/background-dictionary.db"};
};

TEST_F(BackgroundBehaviourTest, ActivationTakesItsParametersThePositionAndTheKey)
{
    auto level = NewLevel(m_host);
    BackgroundBehaviour* background =
        AddBackground(*level, {300, 100}, {{"speed", "30"}, {"bobTime", "2"}, {"bobDist", "5"}});
    ASSERT_NE(background, nullptr);
    // The key stays empty until activation. ActivatesAtItsActivatePriority relies on this to tell
    // whether the behaviour has been activated yet.
    EXPECT_EQ(background->GetKey(), "");
    level->FinishLoading();
    EXPECT_EQ(background->GetKey(), "1234");
    EXPECT_EQ(background->GetSpeed(), 30.0f);
    EXPECT_EQ(background->GetBobTime(), 2.0f);
    EXPECT_EQ(background->GetBobDistance(), 5.0f);
    EXPECT_EQ(background->GetBaseY(), 100.0f);
    EXPECT_EQ(background->GetX(), 300.0f);
    EXPECT_EQ(background->GetTime(), 0.0f);
    // Nothing is stored and nothing moves before the first frame.
    EXPECT_TRUE(m_host.GetStore().GetCache().empty());
    EXPECT_EQ(background->GetInstance()->GetPosition(), b2Vec2(300, 100));
}

TEST_F(BackgroundBehaviourTest, ParametersAreTheBehavioursOwnWithDefaults)
{
    auto level = NewLevel(m_host);
    DataWriter::InstanceRecord record;
    record.object.id = BackgroundId;
    // The instance's parameters are not the behaviour's.
    record.object.parameters = {{"speed", "99"}, {"bobDist", "99"}};
    // The text cannot be read as a number, so the bob time falls back to 8, while speed and
    // bobDist are absent here and fall back to 20 each. Had the instance's parameters been used,
    // two of the values would be 99.
    record.object.behaviours.push_back({7, {{"bobTime", "unreadable"}}, "BackgroundBehaviour", ""});
    record.layerId = LayerId;
    BackgroundBehaviour* background =
        TestSupport::ReadInstance(*level, record)->FindComponent<BackgroundBehaviour>();
    level->FinishLoading();
    EXPECT_EQ(background->GetSpeed(), 20.0f);
    EXPECT_EQ(background->GetBobTime(), 8.0f);
    EXPECT_EQ(background->GetBobDistance(), 20.0f);
}

// Where the background stands after a second of frames, from (300, 100).
TEST_F(BackgroundBehaviourTest, EachFrameDriftsBobsStoresAndMoves)
{
    // A positive speed moves to the left, so after 60 frames the default 20 takes x from 300 to
    // 280 and -600 takes it to 900. The numbers repeat what the texts say, with the defaults
    // filled in, except that a bob time of 0 marks a case without bob.
    const struct {
        const char* name;
        DataWriter::Parameters parameters;
        double speed;
        double bobTime;
        double distance;
    } cases[] = {
        {"the defaults", {}, 20, 8, 20},
        {"fast and bobbing quickly", {{"speed", "120"}, {"bobTime", "0.05"}, {"bobDist", "10"}}, 120, 0.05, 10},
        {"a speed of 0 still bobs", {{"speed", "0"}, {"bobTime", "0.05"}}, 0, 0.05, 20},
        {"a bob time of 0 drifts without bobbing", {{"bobTime", "0"}}, 20, 0, 0},
        {"a bob distance of 0 stays on the centre line", {{"bobDist", "0"}}, 20, 8, 0},
        {"a negative speed drifts right", {{"speed", "-600"}}, -600, 8, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own host, with the factory registered on it, so that the count of
        // entries at the end concerns this case's background alone.
        DictionaryHost host(&m_application, std::string(std::getenv("HOME")) + "/frames.db");
        host.AddBehaviourFactory("BackgroundBehaviour", App::CreateBehaviourComponentFactory<BackgroundBehaviour>());
        auto level = NewLevel(host);
        BackgroundBehaviour* background = AddBackground(*level, {300, 100}, c.parameters);
        level->FinishLoading();
        for (int frame = 1; frame <= 60; ++frame) {
            level->Update(OneFrame());
            // Frame is widened from its float value, so the reference uses the behaviour's own
            // step but multiplies once where the behaviour adds frame by frame.
            const double seconds = frame * static_cast<double>(Frame);
            const double x = 300.0 - c.speed * seconds;
            const double y = 100.0 + (c.bobTime == 0 ? 0.0 : ExpectedBob(seconds, c.bobTime, c.distance));
            ASSERT_NEAR(background->GetTime(), seconds, 1e-4) << frame;
            // Float sums of the frames drift from the exact value by a few ULPs a frame.
            ASSERT_NEAR(background->GetX(), x, 1e-2) << frame;
            // Both entries are written every frame.
            ASSERT_EQ(host.GetStore().GetFloat("1234/t", -1.0f), background->GetTime()) << frame;
            // The stored x is the unwrapped one, and only the drawn position goes through WrapX.
            // The comparison is exact because the stored float must come back unchanged for the
            // next level.
            ASSERT_EQ(host.GetStore().GetFloat("1234/tt", -1.0f), background->GetX()) << frame;
            const b2Vec2 drawn = background->GetInstance()->GetPosition();
            // At speed -600 x passes the jump at 824 between frame 52 (820) and frame 53 (830,
            // drawn at -194). No frame lands close enough to the jump for rounding to put the two
            // sides of the comparison on different ends of the band.
            ASSERT_NEAR(drawn.x, BackgroundBehaviour::WrapX(static_cast<float>(x)), 1e-2) << frame;
            ASSERT_NEAR(drawn.y, y, 1e-3) << frame;
        }
        EXPECT_EQ(host.GetStore().GetCache().size(), 2u);
    }
}

TEST_F(BackgroundBehaviourTest, TheDriftGoesOnInTheNextLevelFromTheStoredValues)
{
    // Copied out of the behaviour because the first level, and the behaviour with it, is destroyed
    // at the end of the block, before the second level is made.
    float storedX = 0.0f;
    float storedTime = 0.0f;
    {
        auto first = NewLevel(m_host);
        BackgroundBehaviour* background = AddBackground(*first, {300, 100}, {{"speed", "600"}});
        first->FinishLoading();
        RunFrames(*first, 90);
        storedX = background->GetX();
        storedTime = background->GetTime();
        // 1.5 s at 600 pixels a second: 900 pixels to the left, drawn wrapped.
        EXPECT_NEAR(storedX, -600.0f, 1e-2f);
        // -600 + 200 is -400, one band more is 624, and less 200 that is 424.
        EXPECT_NEAR(background->GetInstance()->GetPosition().x, 424.0f, 1e-2f);
    }
    EXPECT_EQ(Stored("1234/tt"), storedX);
    EXPECT_EQ(Stored("1234/t"), storedTime);

    // The same instance placed elsewhere in the next level, beside a
    // background of its own.
    auto second = NewLevel(m_host);
    // The same instance id gives the same key, so the stored x and time replace the x of 50 and
    // the time of 0 that this level would start from.
    BackgroundBehaviour* resumed = AddBackground(*second, {50, 40}, {{"speed", "600"}});
    // Id 99 has no entries yet, so this one starts from its own position, and the two backgrounds
    // do not disturb each other.
    BackgroundBehaviour* other = AddBackground(*second, {70, 80}, {}, 99);
    second->FinishLoading();
    EXPECT_EQ(resumed->GetX(), storedX);
    EXPECT_EQ(resumed->GetTime(), storedTime);
    // The centre line is where the new level puts it.
    EXPECT_EQ(resumed->GetBaseY(), 40.0f);
    EXPECT_EQ(other->GetX(), 70.0f);
    EXPECT_EQ(other->GetTime(), 0.0f);

    second->Update(OneFrame());
    // One frame at 600 pixels a second is 10 pixels, counted from the stored x of about -600 and
    // not from 50.
    EXPECT_NEAR(resumed->GetX(), storedX - 10.0f, 1e-3f);
    EXPECT_NEAR(resumed->GetInstance()->GetPosition().x, BackgroundBehaviour::WrapX(storedX - 10.0f), 1e-3f);
    EXPECT_NEAR(resumed->GetInstance()->GetPosition().y, 40.0 + ExpectedBob(storedTime + Frame, 8, 20), 1e-3);
    EXPECT_EQ(Stored("99/tt"), other->GetX());
}

// The drawn y to the last bit: the phase in single precision, the time
// divided by 2 pi (6.2831855) first and then by the bob time. At these times
// the other orders, and the same order in double precision, round to other
// floats.
TEST_F(BackgroundBehaviourTest, TheBobPhaseDividesBy2PiAndThenByTheBobTimeInSinglePrecision)
{
    // The distance of 300 makes rounding visible. In the first case the phase is about 6.55, where
    // neighbouring floats lie 4.8e-7 apart. Times 300 and the slope of the sine, that shifts y by
    // about 1.4e-4, several times the float spacing at a y near 179.
    const struct {
        const char* name;
        float storedTime;
        const char* bobTime;
        const char* bobDist;
    } cases[] = {
        {"two minutes in, a bob time of 3", 123.44f, "3", "300"},
        {"half a minute in, a bob time of 0.3", 33.3f, "0.3", "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DictionaryHost host(&m_application, std::string(std::getenv("HOME")) + "/phase.db");
        host.AddBehaviourFactory("BackgroundBehaviour", App::CreateBehaviourComponentFactory<BackgroundBehaviour>());
        // Set before FinishLoading, because activation is when the stored time is taken up. This
        // reaches a late time with a single float addition instead of thousands of frames, each
        // with its own rounding.
        host.GetStore().SetFloat("1234/t", c.storedTime);
        auto level = NewLevel(host);
        BackgroundBehaviour* background =
            AddBackground(*level, {300, 100}, {{"bobTime", c.bobTime}, {"bobDist", c.bobDist}});
        level->FinishLoading();
        level->Update(OneFrame());

        const float time = c.storedTime + Frame;
        const float bobTime = std::stof(c.bobTime);
        const float distance = std::stof(c.bobDist);
        const float twoPi = 6.2831855f;
        // All operands are float, so std::sin is the float overload and no step is widened.
        // Changing one operand to double would change the last bits that the exact comparison
        // below depends on.
        const float y = std::sin(time / twoPi / bobTime) * distance + 100.0f;
        ASSERT_EQ(background->GetTime(), time);
        EXPECT_EQ(background->GetInstance()->GetPosition().y, y);

        const float otherOrders[] = {
            std::sin(time / (twoPi * bobTime)) * distance + 100.0f,
            std::sin(time / bobTime / twoPi) * distance + 100.0f,
            static_cast<float>(std::sin(static_cast<double>(time) / twoPi / bobTime) * distance) + 100.0f,
        };
        for (float other : otherOrders) {
            // Guards the choice of cases: if another order gave the same float, the equality above
            // would no longer prove which order the behaviour uses.
            EXPECT_NE(other, y) << "the case should tell the orders apart";
        }
    }
}

TEST_F(BackgroundBehaviourTest, StoredValuesThatAreNotNumbersGiveTheDefaults)
{
    // The dictionary's getter reads "nan" and "inf" as floats.
    const char* const stored[][2] = {{"far", "1 "}, {"nan", "inf"}, {"-inf", "nan"}, {"inf", "-inf"}};
    // The first text of each pair is the x and the second the time. The update at the end of each
    // round writes valid numbers to both entries, so each round stores its texts anew before it
    // makes its level.
    for (const auto& values : stored) {
        SCOPED_TRACE(testing::Message() << values[0] << ", " << values[1]);
        m_host.GetStore().SetString("1234/tt", values[0]);
        m_host.GetStore().SetString("1234/t", values[1]);
        auto level = NewLevel(m_host);
        BackgroundBehaviour* background = AddBackground(*level, {300, 100});
        level->FinishLoading();
        EXPECT_EQ(background->GetX(), 300.0f);
        EXPECT_EQ(background->GetTime(), 0.0f);
        level->Update(OneFrame());
        // Infinity or NaN taken from the dictionary would spread into the drawn position, and
        // IsValid is false for either.
        EXPECT_TRUE(background->GetInstance()->GetPosition().IsValid());
    }
}

TEST_F(BackgroundBehaviourTest, AParameterThatGivesNoPlaceStopsTheLoadNamingIt)
{
    // 1e-40 and -1e-42 are finite but lie below the smallest normal float, about 1.175e-38, and
    // are refused as a bob time just as infinity and NaN are.
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"speed", "inf"},  {"speed", "nan"},    {"bobTime", "-inf"}, {"bobTime", "nan"},
        {"bobDist", "inf"}, {"bobDist", "nan"}, {"bobTime", "1e-40"}, {"bobTime", "-1e-42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
        auto level = NewLevel(m_host);
        DataWriter::LevelRecord record;
        record.fileName = "Sky.plevel";
        // Gives the level its file name, which the error message is expected to quote.
        TestSupport::ReadLevelEntity(*level, record);
        AddBackground(*level, {300, 100}, {{c.name, c.value}});
        try {
            // Parameters are checked on activation, so the exception has to come from here. One
            // thrown while the record is read would fall outside the try block and fail the test.
            level->FinishLoading();
            ADD_FAILURE() << "the level loaded";
        } catch (const TorvUtil::InvalidDataException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"Sky.plevel\""), std::string::npos) << message;
            EXPECT_NE(message.find("background of instance 1234"), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + c.name + "\""), std::string::npos) << message;
        }
    }
}

TEST_F(BackgroundBehaviourTest, TheSmallestNormalBobTimeIsKept)
{
    // The accepted side of the limit: the smallest normal float with either sign, and both zeros,
    // which turn the bob off. The rounds share m_host, so the time runs on from one to the next,
    // up to 0.2 s. Even then 0.2 / 6.28 / 1.175e-38 is about 2.7e36, within the float range.
    for (const char* value : {"1.17549435e-38", "-1.17549435e-38", "0", "-0"}) {
        SCOPED_TRACE(value);
        auto level = NewLevel(m_host);
        BackgroundBehaviour* background = AddBackground(*level, {300, 100}, {{"bobTime", value}});
        level->FinishLoading();
        RunFrames(*level, 3);
        EXPECT_TRUE(background->GetInstance()->GetPosition().IsValid());
    }
}

TEST_F(BackgroundBehaviourTest, WithoutDictionaryItDriftsFromTheLevelsPosition)
{
    // The plain fake host is used without a dictionary, so the behaviour has to keep x and time by
    // itself. One second at the default speed of 20 brings x from 300 to 280.
    TestSupport::FakeLevelHost host(&m_application);
    host.AddBehaviourFactory("BackgroundBehaviour", App::CreateBehaviourComponentFactory<BackgroundBehaviour>());
    auto level = NewLevel(host);
    BackgroundBehaviour* background = AddBackground(*level, {300, 100});
    level->FinishLoading();
    RunFrames(*level, 60);
    EXPECT_NEAR(background->GetX(), 280.0f, 1e-3f);
    EXPECT_NEAR(background->GetInstance()->GetPosition().x, 280.0f, 1e-3f);
}

TEST_F(BackgroundBehaviourTest, ActivatesAtItsActivatePriority)
{
    // The factory's callbacks write to both vectors, so they are declared before the level and
    // outlive it.
    std::vector<std::string> log;
    std::vector<std::string> keysSeen;
    m_host.AddBehaviourFactory("Recording",
                               TestSupport::MakeRecordingFactory(log, [&keysSeen](TestSupport::RecordingBehaviour& b) {
                                   keysSeen.push_back(
                                       b.GetInstance()->FindComponent<BackgroundBehaviour>()->GetKey());
                               }));
    auto level = NewLevel(m_host);
    DataWriter::InstanceRecord record;
    record.object.id = BackgroundId;
    // Listed with falling priorities, so activation in record order would give "after" first. The
    // expected order is by rising priority: 3, then the background at 5, then 7.
    record.object.behaviours = {
        {1, {{"activate-priority", "7"}, {"name", "after"}}, "Recording", ""},
        {2, {{"activate-priority", "5"}}, "BackgroundBehaviour", ""},
        {3, {{"activate-priority", "3"}, {"name", "before"}}, "Recording", ""},
    };
    record.layerId = LayerId;
    TestSupport::ReadInstance(*level, record);
    level->FinishLoading();
    EXPECT_EQ(log, (std::vector<std::string>{"activate before", "activate after"}));
    // The recorder at 3 still sees the empty key and the one at 7 sees "1234", which places the
    // background's activation between them.
    EXPECT_EQ(keysSeen, (std::vector<std::string>{"", "1234"}));
}

}  // namespace
