/*
 * Reads object, behaviour and class records from bytes put together by hand, which pins the layout
 * independently of any writer. ObjectHead supplies everything up to the behaviour count; a test
 * adds the count, that many BehaviourBytes and usually the Sentinel. The Sentinel has to be the
 * next number once the constructor returns, which shows that exactly one record was consumed.
 * Further tests cover cut-off records, the conversion of the angle and the class entity that wraps
 * such a record.
 */
#include "game/model/ClassEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/model/SharedObjectData.h"

#include "support/HandBytes.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "game/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace HandBytes;

// The parameter set always holds the single entry "speed" with the text "3.5"; the two strings
// follow it, type name first.
std::string BehaviourBytes(std::int64_t id, const std::string& typeName, const std::string& extra)
{
    return Int64(id) + Int32(1) + String("speed") + Int32(2) + String("3.5") + String(typeName) + String(extra);
}

// Everything of an object record before its behaviour count.
std::string ObjectHead(const std::string& componentKind, float angle)
{
    // The component kind comes in as ready-made bytes, so a test can choose all 64 bits; it has to
    // be exactly eight bytes long or every later field shifts. The visible flag is 5 and not 1,
    // because a flag other than 1 has to count as set too.
    return Int64(100) +                                     // id
           Int32(1) + String("physics") + Int32(0) + String("Dynamic") +
           Int64(0x0000000100000004) +                      // class id
           componentKind +                                  // component kind id
           String("Bird.panim") +                           // animation set
           Int32(0) +                                       // disabled
           Int32(5) +                                       // visible
           Int32(-20) +                                     // depth
           Hex("00 00 20 c1  00 00 80 bf  00 00 20 41  00 00 40 40") +  // (-10, -1) .. (10, 3)
           Float(angle);
}

const std::string Sentinel = Int32(31337);

class SharedObjectDataTest : public ::testing::Test {
protected:
    // Built afresh for each test and alive until the test body is over, so it outlives the objects
    // that are given its address.
    App::Runtime m_runtime{nullptr, nullptr};
};

TEST_F(SharedObjectDataTest, ReadsEveryFieldInOrder)
{
    auto reader = ReaderOver(ObjectHead(Int64(1), 90.0f) + Int32(0) + Sentinel);
    const App::SharedObjectData data(&m_runtime, *reader);
    EXPECT_EQ(data.GetId().GetValue(), 100u);
    EXPECT_EQ(data.GetParameters().GetString("physics", ""), "Dynamic");
    // Bits are set in both halves of this id, so reading only 32 bits or swapping the halves would
    // show.
    EXPECT_EQ(data.GetClassId().GetValue(), 0x0000000100000004u);
    EXPECT_TRUE(data.GetComponentType() == App::EntityId(1));
    EXPECT_EQ(data.GetAnimationSetName(), "Bird.panim");
    EXPECT_FALSE(data.IsDisabled());
    EXPECT_TRUE(data.IsVisible());
    EXPECT_EQ(data.GetDepth(), -20);
    const b2AABB rectangle = data.GetRectangle();
    EXPECT_EQ(rectangle.lowerBound, b2Vec2(-10.0f, -1.0f));
    EXPECT_EQ(rectangle.upperBound, b2Vec2(10.0f, 3.0f));
    // 90 degrees in the file come out as half pi in single precision.
    EXPECT_EQ(data.GetRotation(), 1.5707964f);
    EXPECT_TRUE(data.GetBehaviourData().empty());
    EXPECT_EQ(reader->ReadInt32(), 31337);
}

// The eight bytes are little-endian, with a 1 in the low half and a 1 in the high half. A reader
// that looked only at the low half would take this for kind 1.
TEST_F(SharedObjectDataTest, ComponentKindIsA64BitId)
{
    // A kind whose high half is set is not kind 1.
    auto reader = ReaderOver(ObjectHead(Hex("01 00 00 00 01 00 00 00"), 0.0f) + Int32(0));
    const App::SharedObjectData data(&m_runtime, *reader);
    EXPECT_EQ(data.GetComponentType().GetValue(), 0x0000000100000001u);
    EXPECT_FALSE(data.GetComponentType() == App::EntityId(1));
}

TEST_F(SharedObjectDataTest, NonPositiveBehaviourCountEndsTheRecord)
{
    // -1 has to act like 0: no behaviours, and the Sentinel right behind the count is still there
    // to be read.
    for (const std::int32_t count : {0, -1}) {
        SCOPED_TRACE(count);
        auto reader = ReaderOver(ObjectHead(Int64(3), 0.0f) + Int32(count) + Sentinel);
        const App::SharedObjectData data(&m_runtime, *reader);
        EXPECT_TRUE(data.GetBehaviourData().empty());
        EXPECT_EQ(reader->ReadInt32(), 31337);
    }
}

TEST_F(SharedObjectDataTest, BehavioursAreReadInFileOrder)
{
    // The second behaviour's last string is empty but still takes up its length prefix, which has
    // to be consumed before the Sentinel.
    auto reader = ReaderOver(ObjectHead(Int64(3), 0.0f) + Int32(2) + BehaviourBytes(501, "BirdBehaviour", "first") +
                             BehaviourBytes(502, "ParticleDefSettings", "") + Sentinel);
    const App::SharedObjectData data(&m_runtime, *reader);
    // A reference into the object, so it is valid only as long as data lives.
    const std::vector<App::SharedBehaviourData*>& behaviours = data.GetBehaviourData();
    ASSERT_EQ(behaviours.size(), 2u);
    EXPECT_EQ(behaviours[0]->GetId().GetValue(), 501u);
    EXPECT_EQ(behaviours[0]->GetTypeName(), "BirdBehaviour");
    EXPECT_EQ(behaviours[0]->GetParameters().GetFloat("speed", 0.0f), 3.5f);
    EXPECT_EQ(behaviours[1]->GetId().GetValue(), 502u);
    EXPECT_EQ(behaviours[1]->GetTypeName(), "ParticleDefSettings");
    EXPECT_EQ(reader->ReadInt32(), 31337);
}

TEST_F(SharedObjectDataTest, RotationIsDegreesTimesSinglePrecisionPiOver180)
{
    struct Case {
        float degrees;
        float radians;
    };
    // The expected values use the same single-precision factor, hence the exact comparison. Full
    // turns are not removed: 720 degrees stay about 12.57 radians and do not become 0.
    const std::vector<Case> cases = {
        {0.0f, 0.0f},
        {90.0f, 1.5707964f},
        {-45.0f, -45.0f * 0.017453292f},
        {720.0f, 720.0f * 0.017453292f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto reader = ReaderOver(ObjectHead(Int64(1), c.degrees) + Int32(0));
        EXPECT_EQ(App::SharedObjectData(&m_runtime, *reader).GetRotation(), c.radians);
    }
}

TEST_F(SharedObjectDataTest, ShortRecordThrows)
{
    // Cuts the record at every length from 0 to one byte short of complete. One behaviour is
    // included so that cuts inside it are tried as well, and its last string is not empty, so the
    // final cut falls into text.
    const std::string full = ObjectHead(Int64(1), 0.0f) + Int32(1) + BehaviourBytes(7, "HayBehaviour", "x");
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        auto reader = ReaderOver(full.substr(0, length));
        EXPECT_THROW(App::SharedObjectData(&m_runtime, *reader), TorvUtil::UnexpectedEndOfFileException);
    }
}

TEST_F(SharedObjectDataTest, BehaviourReadsBothStrings)
{
    // The second string is not compared with anything; only the Sentinel shows that it was read.
    auto reader = ReaderOver(BehaviourBytes(9, "EggBehaviour", "second string") + Sentinel);
    const App::SharedBehaviourData behaviour(&m_runtime, *reader);
    EXPECT_EQ(behaviour.GetId().GetValue(), 9u);
    EXPECT_EQ(behaviour.GetTypeName(), "EggBehaviour");
    EXPECT_EQ(reader->ReadInt32(), 31337);
}

TEST_F(SharedObjectDataTest, ClassAnswersWithItsRecordsIdAndParameters)
{
    auto reader = ReaderOver(ObjectHead(Int64(1), 0.0f) + Int32(1) + BehaviourBytes(7, "HayBehaviour", "") + Sentinel);
    const App::ClassEntity cls(&m_runtime, *reader);
    // Stops the test on null, because the lines below go through this pointer.
    ASSERT_NE(cls.GetData(), nullptr);
    EXPECT_EQ(cls.GetId().GetValue(), 100u);
    // Compares addresses, not contents: the class hands out the parameters of its record and keeps
    // no copy of its own.
    EXPECT_EQ(&cls.GetParameters(), &cls.GetData()->GetParameters());
    EXPECT_EQ(cls.GetParameters().GetString("physics", ""), "Dynamic");
    ASSERT_EQ(cls.GetData()->GetBehaviourData().size(), 1u);
    EXPECT_EQ(cls.GetData()->GetBehaviourData()[0]->GetTypeName(), "HayBehaviour");
    EXPECT_EQ(reader->ReadInt32(), 31337);
}

}  // namespace
