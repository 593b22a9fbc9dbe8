// The behaviour base: its identity, its parameter accessors and the factory
// that makes behaviours by class.
#include "game/components/BehaviourComponent.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/model/Animation.h"
#include "game/model/AnimationInstance.h"
#include "game/model/AnimationSet.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/HandBytes.h"
#include "support/LevelRecords.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/SharedBehaviourDataWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using App::BehaviourComponent;
using App::EntityId;

// Opens the protected accessors to the test.
class ProbeBehaviour : public BehaviourComponent {
public:
    // Forwards to the base and checks nothing itself, so a null record is refused by the base
    // constructor and the exception leaves through here.
    ProbeBehaviour(App::LevelRuntime* level, App::InstanceEntity* instance, App::SharedBehaviourData* data)
        : BehaviourComponent(level, instance, data)
    {
    }

    using BehaviourComponent::GetAnimationParam;
    using BehaviourComponent::GetBoolParam;
    using BehaviourComponent::GetClassParam;
    using BehaviourComponent::GetFloatParam;
    using BehaviourComponent::GetInstanceParam;
};

// The level is built on the host, and the instance is made by the level. The three members must
// therefore stay in this order, host first, because C++ initialises members in order of
// declaration and destroys them in reverse.
class BehaviourComponentTest : public ::testing::Test {
protected:
    // Writes a record to bytes and has the level read it back, so a test's parameters pass through
    // the real reading code. The id is what the behaviour later answers with. The name "Probe"
    // matters only when the level picks a factory, and must match the one registered in the last
    // test.
    App::SharedBehaviourData* MakeData(std::uint64_t id, const DataWriter::Parameters& parameters)
    {
        DataWriter::BinaryWriter writer;
        WriteSharedBehaviourData(writer, {id, parameters, "Probe", ""});
        const auto reader = HandBytes::ReaderOver(writer.GetBytes());
        return m_level.CreateSharedBehaviourData(*reader);
    }

    // The probe is handed to the level with Add and is not deleted by the test. The record id is
    // fixed at 1, so a second call within one test would make another record with the same id.
    ProbeBehaviour& MakeProbe(const DataWriter::Parameters& parameters)
    {
        auto* probe = new ProbeBehaviour(&m_level, m_instance, MakeData(1, parameters));
        m_level.Add(probe);
        return *probe;
    }

    // The level runtime reads one animation with this id, as a set would hand it over.
    App::Animation* AddAnimation(std::uint64_t id)
    {
        DataWriter::BinaryWriter writer;
        DataWriter::AnimationRecord record;
        record.id = id;
        WriteAnimationRecord(writer, record);
        const auto reader = HandBytes::ReaderOver(writer.GetBytes());
        return m_level.CreateAnimation({}, *reader);
    }

    TestSupport::FakeLevelHost m_host{nullptr};
    App::LevelRuntime m_level{nullptr, &m_host};
    // This initialiser calls into m_level, which must already be constructed, so the field cannot
    // move above it.
    App::InstanceEntity* m_instance = m_level.CreateInstance();
};

// This behaviour lives on the stack and is never added to the level, so the accessors must work
// from the constructor arguments alone. The parameters are compared by address: the behaviour has
// to expose the record's own set, not a copy of it.
TEST_F(BehaviourComponentTest, AnswersWithItsOwnRecordsIdAndParameters)
{
    App::SharedBehaviourData* data = MakeData(42, {{"speed", "3"}});
    ProbeBehaviour behaviour(&m_level, m_instance, data);
    EXPECT_EQ(behaviour.GetId().GetValue(), 42u);
    EXPECT_EQ(&behaviour.GetParameters(), &data->GetParameters());
    EXPECT_EQ(behaviour.GetData(), data);
    EXPECT_EQ(behaviour.GetInstance(), m_instance);
    EXPECT_EQ(behaviour.GetLevelRuntime(), &m_level);
}

TEST_F(BehaviourComponentTest, NeedsItsRecord)
{
    EXPECT_THROW(ProbeBehaviour(&m_level, m_instance, nullptr), TorvUtil::ArgumentNullException);
}

TEST_F(BehaviourComponentTest, FloatAndBoolParametersFallBackToTheirDefaults)
{
    // The texts cover both parsers. As a float, "2.5", "0.5" and "-1" are read, while "abc", the
    // empty text and " 1" with its leading space count as unreadable. As a bool the text must be a
    // whole number, where any value but 0 means true, "-1" included.
    const ProbeBehaviour& probe = MakeProbe(
        {{"speed", "2.5"}, {"two", "2"}, {"zero", "0"}, {"minus", "-1"}, {"word", "abc"}, {"empty", ""},
         {"fraction", "0.5"}, {"spaced", " 1"}});
    // Each row gives one float result and two bool results, one per default. For "fraction" the
    // float is 0.5, but as a bool it is no integer, so the result is whatever default was passed:
    // false, then true.
    const struct {
        const char* name;
        float floatDefault;
        float floatResult;
        bool boolResult; // with the default false
        bool boolResultTrueDefault;
    } cases[] = {
        {"speed", 9.0f, 2.5f, false, true}, // 2.5 is not an integer: the default
        {"two", 9.0f, 2.0f, true, true},
        {"zero", 9.0f, 0.0f, false, false},
        {"minus", 9.0f, -1.0f, true, true},
        {"word", 9.0f, 9.0f, false, true},
        {"empty", 9.0f, 9.0f, false, true},
        {"fraction", 9.0f, 0.5f, false, true},
        {"spaced", 9.0f, 9.0f, false, true},
        {"absent", -4.0f, -4.0f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects 123, so a getter that leaves the variable untouched when it falls back
        // would be noticed.
        float number = 123.0f;
        probe.GetFloatParam(number, c.name, c.floatDefault);
        EXPECT_EQ(number, c.floatResult);
        // The flag starts as the opposite of the default passed, here and in the second call, so a
        // fallback counts only if the getter really writes it.
        bool flag = true;
        probe.GetBoolParam(flag, c.name, false);
        EXPECT_EQ(flag, c.boolResult);
        flag = false;
        probe.GetBoolParam(flag, c.name, true);
        EXPECT_EQ(flag, c.boolResultTrueDefault);
    }
}

TEST_F(BehaviourComponentTest, AnAnimationParameterMakesANewPlaybackOfTheAnimation)
{
    App::Animation* animation = AddAnimation(77);
    // Three ways to fail: 78 is a number but no animation has that id, "walk" is text where an id
    // is needed, and "absent", asked for below, is not in the record at all.
    const ProbeBehaviour& probe = MakeProbe({{"walk", "77"}, {"missing", "78"}, {"text", "walk"}});

    App::AnimationInstance* first = nullptr;
    probe.GetAnimationParam(first, "walk");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAnimation(), animation);
    App::AnimationInstance* second = nullptr;
    probe.GetAnimationParam(second, "walk");
    ASSERT_NE(second, nullptr);
    // Both playbacks refer to animation 77 but are separate objects, so two users of one parameter
    // do not share a playback.
    EXPECT_NE(second, first);

    for (const char* name : {"missing", "text", "absent"}) {
        SCOPED_TRACE(name);
        // Starts from a valid pointer, so a null afterwards shows that the getter clears its
        // output on failure.
        App::AnimationInstance* none = first;
        probe.GetAnimationParam(none, name);
        EXPECT_EQ(none, nullptr);
    }
}

TEST_F(BehaviourComponentTest, ClassAndInstanceParametersAreFoundById)
{
    DataWriter::SharedObjectRecord classRecord;
    classRecord.id = 600;
    // The class is added to the host while the instance below is read into the level, so the two
    // getters are tested against entities from different places.
    App::ClassEntity* classEntity = m_host.AddClass(classRecord);
    DataWriter::InstanceRecord instanceRecord;
    instanceRecord.object.id = 700;
    App::InstanceEntity* other = TestSupport::ReadInstance(m_level, instanceRecord);

    const ProbeBehaviour& probe = MakeProbe({{"class", "600"}, {"instance", "700"}, {"nothing", "5"}});
    App::ClassEntity* foundClass = nullptr;
    probe.GetClassParam(foundClass, "class");
    EXPECT_EQ(foundClass, classEntity);
    App::InstanceEntity* foundInstance = nullptr;
    probe.GetInstanceParam(foundInstance, "instance");
    EXPECT_EQ(foundInstance, other);

    // The wrong kind of entity, or none, gives null.
    probe.GetClassParam(foundClass, "instance");
    // foundClass still held the class from the successful lookup, so null here means it was
    // overwritten.
    EXPECT_EQ(foundClass, nullptr);
    probe.GetInstanceParam(foundInstance, "class");
    EXPECT_EQ(foundInstance, nullptr);
    // The check before has just nulled this pointer. It is set again so that the next null is a
    // result and not a leftover.
    foundInstance = other;
    probe.GetInstanceParam(foundInstance, "nothing");
    EXPECT_EQ(foundInstance, nullptr);
}

TEST_F(BehaviourComponentTest, TheFactoryOfAClassMakesThatClass)
{
    const std::unique_ptr<App::BehaviourComponentFactory> factory =
        App::CreateBehaviourComponentFactory<ProbeBehaviour>();
    App::SharedBehaviourData* data = MakeData(5, {});
    // The test owns what the factory returns and deletes it through the unique_ptr. It is not
    // added to the level, unlike the probes from MakeProbe.
    const std::unique_ptr<BehaviourComponent> made(factory->Create(&m_level, m_instance, data));
    ASSERT_NE(dynamic_cast<ProbeBehaviour*>(made.get()), nullptr);
    EXPECT_EQ(made->GetLevelRuntime(), &m_level);
    EXPECT_EQ(made->GetInstance(), m_instance);
    EXPECT_EQ(made->GetData(), data);
}

TEST_F(BehaviourComponentTest, TheLevelRegistersABehaviourUnderItsRecordsId)
{
    // The level makes behaviours through the factory registered under the record's name, so this
    // has to happen before CreateBehaviour.
    m_host.AddBehaviourFactory("Probe", App::CreateBehaviourComponentFactory<ProbeBehaviour>());
    BehaviourComponent* named = m_level.CreateBehaviour(m_instance, MakeData(900, {}));
    BehaviourComponent* anonymous = m_level.CreateBehaviour(m_instance, MakeData(0, {}));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(anonymous, nullptr);
    EXPECT_EQ(m_level.Find<BehaviourComponent>(EntityId(900)), named);
    // A behaviour with record id 0 has just been made, yet looking up a default id finds nothing.
    // Id 0 means no id, so such behaviours can only be reached by pointer.
    EXPECT_EQ(m_level.Find<BehaviourComponent>(EntityId()), nullptr);
    // A behaviour without id still works.
    EXPECT_EQ(anonymous->GetId().GetValue(), 0u);
}

}  // namespace
