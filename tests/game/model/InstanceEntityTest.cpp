// The instance entity: its record, its pose and bounds, its setters and their
// notifications, and the components it builds.
#include "game/model/InstanceEntity.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/RenderNode.h"
#include "game/components/CameraComponent.h"
#include "game/components/SpriteComponent.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/ParameterSet.h"
#include "game/model/SharedObjectData.h"
#include "game/runtime/LevelRuntime.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"

#include "support/FakeLevelHost.h"
#include "support/HandBytes.h"
#include "support/LevelRecords.h"
#include "support/RecordingBehaviour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using App::EntityId;
using App::InstanceEntity;
using TestSupport::RecordingBehaviour;

// SetUp creates a layer and a class under these ids, and Placed points its records at both.
constexpr std::uint64_t LayerId = 500;
constexpr std::uint64_t ClassId = 600;

// Remembers every mask it is told, with the bounds the instance had then.
class RecordingListener : public App::InstanceEntityChangeListener {
public:
    // The base constructor registers the listener with the instance, so a test needs no
    // AddChangeListener call. Making one anyway registers it a second time.
    explicit RecordingListener(InstanceEntity* instance) : InstanceEntityChangeListener(instance) {}

    void OnInstanceEntityChanged(int mask) override
    {
        masks.push_back(mask);
        // Copied during the call, so a test can tell whether the bounds were already up to date
        // when the listener ran. Entry i belongs to mask i.
        bounds.push_back(GetObservedInstance()->GetBounds());
    }

    std::vector<int> masks;
    std::vector<b2AABB> bounds;
};

// Parameters travel as text, hence the conversion of the priority. The type name "Recording" must
// match the factory that SetUp registers, or no component is made.
DataWriter::SharedBehaviourRecord Behaviour(std::uint64_t id, const std::string& name, int activatePriority = 0)
{
    return {id, {{"name", name}, {"activate-priority", std::to_string(activatePriority)}}, "Recording", ""};
}

// An instance record: centre and half size give the rectangle.
DataWriter::InstanceRecord Placed(std::uint64_t id, b2Vec2 centre, b2Vec2 halfSize, std::uint64_t kind = 0)
{
    // Centre (10, 20) with half size (3, 4) gives the corners (7, 16) and (13, 24). The default
    // kind 0 yields an instance without a display component.
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.classId = ClassId;
    record.object.componentKind = kind;
    record.object.rectangle = {centre - halfSize, centre + halfSize};
    record.layerId = LayerId;
    return record;
}

// Gives each test a level that already holds one enabled layer and one class with a sprite and a
// recording behaviour. Tests then read instances from records, spawn them from the class or create
// empty ones.
class InstanceEntityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Behaviours are built while an instance is being read, so the factory has to be known
        // before the first instance.
        host.AddBehaviourFactory("Recording", TestSupport::MakeRecordingFactory(log));
        DataWriter::LayerRecord layerRecord;
        layerRecord.id = LayerId;
        layer = TestSupport::ReadLayer(level, layerRecord);
        DataWriter::SharedObjectRecord classRecord;
        classRecord.id = ClassId;
        classRecord.componentKind = 1;
        // The centre is (12, 21), which is where an instance spawned from this class must appear.
        classRecord.rectangle = {{10.0f, 20.0f}, {14.0f, 22.0f}};
        classRecord.behaviours = {Behaviour(0, "spawned")};
        classEntity = host.AddClass(classRecord);
    }

    // An instance read and reset, as every instance of a loaded level is.
    InstanceEntity* Loaded(const DataWriter::InstanceRecord& record)
    {
        // FinishLoading acts on the whole level, so a test with several instances reads the others
        // first and passes the last one through here.
        InstanceEntity* instance = TestSupport::ReadInstance(level, record);
        level.FinishLoading();
        return instance;
    }

    // The host takes a pointer to the application, and the level takes pointers to both. This
    // declaration order builds them before their users and destroys them after.
    TorvEngine::Application application;
    TestSupport::FakeLevelHost host{&application};
    App::LevelRuntime level{&application, &host};
    std::vector<std::string> log;
    App::LevelLayerEntity* layer = nullptr;
    App::ClassEntity* classEntity = nullptr;
};

TEST_F(InstanceEntityTest, AnEmptyInstanceStartsAtRestWithoutDataAndWithDefinedBounds)
{
    InstanceEntity* instance = level.CreateInstance();
    // Read before the reset, as a spawned instance's components do.
    EXPECT_EQ(instance->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(instance->GetRotation(), 0.0f);
    // Sine and cosine are kept beside the angle, so they need valid starting values too: 0 and 1
    // are those of angle 0.
    EXPECT_EQ(instance->GetRot().s, 0.0f);
    EXPECT_EQ(instance->GetRot().c, 1.0f);
    EXPECT_EQ(instance->GetSize(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(instance->GetScale(), b2Vec2(1.0f, 1.0f));
    EXPECT_EQ(instance->GetBounds().lowerBound, b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(instance->GetBounds().upperBound, b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(instance->IsVisible());
    EXPECT_FALSE(instance->IsDisabled());
    EXPECT_EQ(instance->GetDepth(), 0);

    EXPECT_TRUE(instance->GetId().IsNull());
    EXPECT_TRUE(instance->GetClassId().IsNull());
    // Compares addresses: an instance without data hands out the one shared empty set, so callers
    // get a valid reference and need no null check.
    EXPECT_EQ(&instance->GetParameters(), &App::ParameterSet::GetEmpty());
    EXPECT_EQ(instance->GetData(), nullptr);
    EXPECT_EQ(instance->GetClass(), nullptr);
    EXPECT_EQ(instance->GetLayer(), nullptr);
    EXPECT_EQ(instance->GetAnimationSet(), nullptr);
    // The id itself is not null, so the null result comes from the absent animation set.
    EXPECT_EQ(instance->FindAnimation(EntityId(1)), nullptr);
    EXPECT_EQ(instance->GetDefaultAnimation(), nullptr);
    EXPECT_TRUE(instance->GetComponents().empty());
    // Without an initialised application there is no sound manager.
    instance->PlaySound("bird_jump", 1.0f);
}

// The instance record of a level file, spelled out byte by byte.
TEST_F(InstanceEntityTest, ReadsItsRecordThenItsLayerAndFindsItsClassAndLayer)
{
    using namespace HandBytes;
    // The two corners (-2, 1) and (6, 5) give the centre (2, 3) and the half size (4, 2) expected
    // below. The layer id comes after the behaviours, at the very end of the instance's part, and
    // the last int checks that reading stops there.
    const std::string bytes = Int64(77) +                                  // id
                              Int32(1) + String("defaultAnimation") + Int32(6) + String("9") +
                              Int64(ClassId) +                             // class id
                              Int64(2) +                                   // component kind: none
                              String("") +                                 // animation set
                              Int32(1) + Int32(0) + Int32(-4) +            // disabled, visible, depth
                              Float(-2.0f) + Float(1.0f) + Float(6.0f) + Float(5.0f) +
                              Float(90.0f) +                               // angle in degrees
                              Int32(0) +                                   // behaviour count
                              Int64(LayerId) +                             // layer id
                              Int32(31337);
    const auto reader = ReaderOver(bytes);
    InstanceEntity* instance = level.CreateInstance(*reader);
    EXPECT_EQ(reader->ReadInt32(), 31337);

    EXPECT_EQ(instance->GetId().GetValue(), 77u);
    EXPECT_EQ(instance->GetClassId().GetValue(), ClassId);
    EXPECT_EQ(instance->GetClass(), classEntity);
    EXPECT_EQ(instance->GetLayer(), layer);
    EXPECT_EQ(instance->GetParameters().GetString("defaultAnimation", ""), "9");
    // The instance can be found by its id as soon as it is read, before loading finishes.
    EXPECT_EQ(level.FindInstance(EntityId(77)), instance);

    // Pose, size, depth and flags are checked after this call because the reset is what copies the
    // record's pose into the instance.
    level.FinishLoading();
    EXPECT_TRUE(instance->GetDisabled());
    EXPECT_FALSE(instance->IsVisible());
    EXPECT_EQ(instance->GetDepth(), -4);
    EXPECT_EQ(instance->GetPosition(), b2Vec2(2.0f, 3.0f));
    EXPECT_EQ(instance->GetSize(), b2Vec2(4.0f, 2.0f));
    // The file stores degrees and the instance holds radians. Exact equality works because the
    // expectation does the same single float multiplication.
    EXPECT_EQ(instance->GetRotation(), 90.0f * 0.017453292f);
    EXPECT_EQ(instance->GetRot().s, std::sin(instance->GetRotation()));
    EXPECT_EQ(instance->GetRot().c, std::cos(instance->GetRotation()));
}

TEST_F(InstanceEntityTest, IdsThatNameNothingOfTheRightClassLeaveClassAndLayerNull)
{
    DataWriter::InstanceRecord record = Placed(1, {0.0f, 0.0f}, {1.0f, 1.0f});
    // This id does exist in the level, but it names another type of object, so the lookup must
    // check the type as well as the id.
    record.object.classId = LayerId;  // a layer, not a class
    // No object has this id, so the layer stays null and loading still succeeds.
    record.layerId = 12345;
    InstanceEntity* instance = Loaded(record);
    EXPECT_EQ(instance->GetClass(), nullptr);
    EXPECT_EQ(instance->GetLayer(), nullptr);
}

TEST_F(InstanceEntityTest, TheResetTakesTheRecordsPoseAndNotifiesNobody)
{
    DataWriter::InstanceRecord record = Placed(1, {10.0f, 20.0f}, {3.0f, 4.0f});
    record.object.behaviours = {Behaviour(2, "late")};
    InstanceEntity* instance = TestSupport::ReadInstance(level, record);
    // Attached between the read and the reset, so it would record a notification sent by the
    // reset.
    RecordingListener listener(instance);
    // The record is read, yet the pose is still the initial one until loading finishes.
    EXPECT_EQ(instance->GetPosition(), b2Vec2(0.0f, 0.0f));

    level.FinishLoading();
    EXPECT_TRUE(listener.masks.empty());
    EXPECT_EQ(instance->GetPosition(), b2Vec2(10.0f, 20.0f));
    EXPECT_EQ(instance->GetBounds().lowerBound, b2Vec2(7.0f, 16.0f));
    EXPECT_EQ(instance->GetBounds().upperBound, b2Vec2(13.0f, 24.0f));
    // The behaviour activates after the reset and sees its values.
    auto* behaviour = instance->FindComponent<RecordingBehaviour>();
    // Stops the test here if the component is missing, since the next line dereferences it.
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetPositionAtActivation(), b2Vec2(10.0f, 20.0f));
}

TEST_F(InstanceEntityTest, BoundsBoxTheRotatedScaledRectangleAroundTheRoundedCentre)
{
    // The lower and upper corners are the expected box. Its half extents are |x cos| + |y sin| and
    // |x sin| + |y cos| of the scaled half size, laid around the rounded position.
    struct Case {
        const char* name;
        b2Vec2 position;
        b2Vec2 halfSize;
        b2Vec2 scale;
        float radians;
        b2Vec2 lower;
        b2Vec2 upper;
    };
    const float quarter = 1.5707964f;
    // In the first case (10.5, -2.5) rounds to (11, -3), and the half size (4, 2) around it gives
    // (7, -5) to (15, -1). In the eighth turn both sine and cosine are about 0.7071, so a unit
    // half size reaches 1.4142 along each axis.
    const Case cases[] = {
        {"a half position rounds away from zero", {10.5f, -2.5f}, {4.0f, 2.0f}, {1.0f, 1.0f}, 0.0f, {7.0f, -5.0f}, {15.0f, -1.0f}},
        {"scale multiplies each half extent", {0.0f, 0.0f}, {4.0f, 2.0f}, {2.0f, 0.5f}, 0.0f, {-8.0f, -1.0f}, {8.0f, 1.0f}},
        {"a quarter turn swaps the extents", {0.0f, 0.0f}, {4.0f, 2.0f}, {1.0f, 1.0f}, quarter, {-2.0f, -4.0f}, {2.0f, 4.0f}},
        {"an eighth turn boxes the corners", {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, quarter / 2.0f, {-std::sqrt(2.0f), -std::sqrt(2.0f)}, {std::sqrt(2.0f), std::sqrt(2.0f)}},
        {"a negative scale still gives a proper box", {0.0f, 0.0f}, {4.0f, 2.0f}, {-1.0f, 1.0f}, 0.0f, {-4.0f, -2.0f}, {4.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new instance per case keeps one case's scale or angle out of the next.
        InstanceEntity* instance = level.CreateInstance();
        instance->SetPositionAndRotation(c.position, c.radians);
        instance->SetSize(c.halfSize.x, c.halfSize.y);
        instance->SetScale(c.scale.x, c.scale.y);
        const b2AABB bounds = instance->GetBounds();
        // A tolerance is needed because the cosine of the float nearest to a quarter turn is tiny
        // but not zero.
        EXPECT_NEAR(bounds.lowerBound.x, c.lower.x, 1e-5f);
        EXPECT_NEAR(bounds.lowerBound.y, c.lower.y, 1e-5f);
        EXPECT_NEAR(bounds.upperBound.x, c.upper.x, 1e-5f);
        EXPECT_NEAR(bounds.upperBound.y, c.upper.y, 1e-5f);
    }
}

// A float this many representable values above `value`.
float Ulps(float value, int count)
{
    // Each step goes to the next float up, so the distance grows with the magnitude: one step is
    // 2^-23 from 1.0 but 2^-22 from 2.0.
    for (int i = 0; i < count; ++i) {
        value = std::nextafter(value, INFINITY);
    }
    return value;
}

// A setter compares the new value with the stored one and stays silent if they match. For
// positions, matching allows 100 representable steps per coordinate, and the stored value is then
// left as it was, so tiny errors neither notify nor creep in.
TEST_F(InstanceEntityTest, SettersNotifyOnlyRealChangesWithTheirOwnBits)
{
    struct Case {
        const char* name;
        std::function<void(InstanceEntity&)> change;
        // The masks expected, in order; an empty list demands silence. The bits are 1 disabled, 2
        // visibility, 4 position, 8 rotation, 16 size, 32 scale and 64 depth. The combined pose
        // setter reports 12, which is 4 + 8, even if just one of the two changed.
        std::vector<int> masks;
        // May be left empty where the mask says enough.
        std::function<void(const InstanceEntity&)> check;
    };
    // Every case starts from position (1, 2), angle 0.5, half size (2, 3),
    // scale (1, 1), depth 3, visible and enabled.
    const Case cases[] = {
        {"disabling", [](InstanceEntity& i) { i.SetDisabled(true); }, {1},
         [](const InstanceEntity& i) { EXPECT_TRUE(i.GetDisabled()); }},
        {"enabling an enabled instance", [](InstanceEntity& i) { i.SetDisabled(false); }, {}, {}},
        {"hiding", [](InstanceEntity& i) { i.SetVisible(false); }, {2},
         [](const InstanceEntity& i) { EXPECT_FALSE(i.IsVisible()); }},
        {"showing a visible instance", [](InstanceEntity& i) { i.SetVisible(true); }, {}, {}},
        {"moving", [](InstanceEntity& i) { i.SetPosition(5.0f, 2.0f); }, {4},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetPosition(), b2Vec2(5.0f, 2.0f)); }},
        {"moving by vector", [](InstanceEntity& i) { i.SetPosition(b2Vec2(1.0f, -2.0f)); }, {4},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetPosition(), b2Vec2(1.0f, -2.0f)); }},
        {"moving by 100 ULPs keeps the stored position",
         [](InstanceEntity& i) { i.SetPosition(Ulps(1.0f, 100), Ulps(2.0f, 100)); }, {},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetPosition(), b2Vec2(1.0f, 2.0f)); }},
        {"moving by 101 ULPs is a change", [](InstanceEntity& i) { i.SetPosition(1.0f, Ulps(2.0f, 101)); }, {4},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetPosition().y, Ulps(2.0f, 101)); }},
        {"turning in place reports position and rotation",
         [](InstanceEntity& i) { i.SetPositionAndRotation(b2Vec2(1.0f, 2.0f), 1.0f); }, {12},
         [](const InstanceEntity& i) {
             EXPECT_EQ(i.GetRotation(), 1.0f);
             // The stored sine and cosine must follow the angle, because they are kept and not
             // worked out by the caller.
             EXPECT_EQ(i.GetRot().s, std::sin(1.0f));
             EXPECT_EQ(i.GetRot().c, std::cos(1.0f));
         }},
        {"moving without turning reports rotation too",
         [](InstanceEntity& i) { i.SetPositionAndRotation(b2Vec2(3.0f, 2.0f), 0.5f); }, {12},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetRotation(), 0.5f); }},
        {"the same pose", [](InstanceEntity& i) { i.SetPositionAndRotation(b2Vec2(1.0f, 2.0f), Ulps(0.5f, 3)); },
         {}, [](const InstanceEntity& i) { EXPECT_EQ(i.GetRotation(), 0.5f); }},
        {"resizing", [](InstanceEntity& i) { i.SetSize(6.0f, 7.0f); }, {16},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetSize(), b2Vec2(6.0f, 7.0f)); }},
        {"widening keeps the half height", [](InstanceEntity& i) { i.SetWidth(5.0f); }, {16},
         [](const InstanceEntity& i) {
             // Widths and heights are half extents, returned just as they were set.
             EXPECT_EQ(i.GetWidth(), 5.0f);
             EXPECT_EQ(i.GetHeight(), 3.0f);
         }},
        {"scaling", [](InstanceEntity& i) { i.SetScale(2.0f, 3.0f); }, {32},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetScaledSize(), b2Vec2(4.0f, 9.0f)); }},
        {"scaling x keeps the y scale", [](InstanceEntity& i) { i.SetScaleX(-1.0f); }, {32},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetScale(), b2Vec2(-1.0f, 1.0f)); }},
        {"the same scale", [](InstanceEntity& i) { i.SetScale(1.0f, 1.0f); }, {}, {}},
        {"a new depth", [](InstanceEntity& i) { i.SetDepth(-9); }, {64},
         [](const InstanceEntity& i) { EXPECT_EQ(i.GetDepth(), -9); }},
        {"the same depth", [](InstanceEntity& i) { i.SetDepth(3); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceEntity* instance = level.CreateInstance();
        // The starting values are set before the listener exists, so the notifications they cause
        // don't reach the recorded masks.
        instance->SetPositionAndRotation(b2Vec2(1.0f, 2.0f), 0.5f);
        instance->SetSize(2.0f, 3.0f);
        instance->SetDepth(3);
        RecordingListener listener(instance);
        c.change(*instance);
        EXPECT_EQ(listener.masks, c.masks);
        // Calling an empty std::function throws, so cases without a check must be skipped.
        if (c.check) {
            c.check(*instance);
        }
    }
}

TEST_F(InstanceEntityTest, ListenersAreToldInOrderAfterTheBoundsMoved)
{
    InstanceEntity* instance = level.CreateInstance();
    instance->SetSize(1.0f, 1.0f);
    RecordingListener first(instance);
    RecordingListener second(instance);
    // A second registration of the same listener, on top of the one its constructor made. The
    // instance does not filter duplicates.
    instance->AddChangeListener(&first);
    // Writes its tag into a list shared with the other listeners, which shows the order between
    // objects; separate lists per listener could not.
    struct OrderListener : App::InstanceEntityChangeListener {
        OrderListener(InstanceEntity* i, std::vector<int>& calls, int tag)
            : InstanceEntityChangeListener(i), calls(calls), tag(tag) {}
        void OnInstanceEntityChanged(int) override { calls.push_back(tag); }
        std::vector<int>& calls;
        int tag;
    };
    // Declared before the listeners because they hold a reference to it.
    std::vector<int> calls;
    OrderListener a(instance, calls, 1);
    OrderListener b(instance, calls, 2);

    // Half size 1 around the new centre (10, 0) makes the box (9, -1) to (11, 1). Each listener
    // must already see it when called.
    instance->SetPosition(10.0f, 0.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Registered twice, told twice; and the bounds were current each time.
    ASSERT_EQ(first.masks, (std::vector<int>{4, 4}));
    EXPECT_EQ(second.masks, (std::vector<int>{4}));
    EXPECT_EQ(first.bounds[0].lowerBound, b2Vec2(9.0f, -1.0f));
    EXPECT_EQ(second.bounds[0].upperBound, b2Vec2(11.0f, 1.0f));
}

TEST_F(InstanceEntityTest, AListenerNeedsAnInstance)
{
    struct Quiet : App::InstanceEntityChangeListener {
        // The base constructor rejects the null instance, so construction fails and no unattached
        // listener can exist.
        Quiet() : InstanceEntityChangeListener(nullptr) {}
        void OnInstanceEntityChanged(int) override {}
    };
    EXPECT_THROW(Quiet(), TorvUtil::ArgumentNullException);
}

TEST_F(InstanceEntityTest, ADisabledLayerDisablesItsInstances)
{
    DataWriter::LayerRecord disabledLayer;
    disabledLayer.id = LayerId + 1;
    disabledLayer.disabled = 1;
    TestSupport::ReadLayer(level, disabledLayer);
    DataWriter::InstanceRecord onDisabled = Placed(1, {0.0f, 0.0f}, {1.0f, 1.0f});
    onDisabled.layerId = LayerId + 1;
    DataWriter::InstanceRecord onNoLayer = Placed(2, {0.0f, 0.0f}, {1.0f, 1.0f});
    // Id 0 is the null id, so this instance ends up without a layer and depends on its own flag
    // alone.
    onNoLayer.layerId = 0;
    InstanceEntity* disabled = TestSupport::ReadInstance(level, onDisabled);
    InstanceEntity* withoutLayer = TestSupport::ReadInstance(level, onNoLayer);
    // Read last, so that its FinishLoading call also completes the two instances above.
    InstanceEntity* onEnabled = Loaded(Placed(3, {0.0f, 0.0f}, {1.0f, 1.0f}));

    // GetDisabled returns the instance's own flag, while IsDisabled also takes the layer's into
    // account. The first stays false here although the second is true.
    EXPECT_FALSE(disabled->GetDisabled());
    EXPECT_TRUE(disabled->IsDisabled());
    EXPECT_FALSE(withoutLayer->IsDisabled());
    EXPECT_FALSE(onEnabled->IsDisabled());
    // The other direction: on an enabled layer the instance's own flag is enough.
    onEnabled->SetDisabled(true);
    EXPECT_TRUE(onEnabled->IsDisabled());
}

TEST_F(InstanceEntityTest, TheKindIdPicksTheDisplayComponent)
{
    struct Case {
        std::uint64_t kind;
        bool sprite;
        bool camera;
    };
    // Kind 1 makes a sprite and kind 4 a camera; the others make no display component. The last
    // value has 1 in its low half, so comparing only 32 bits would wrongly make a sprite.
    const Case cases[] = {{1, true, false}, {4, false, true}, {0, false, false},
                          {2, false, false}, {6, false, false}, {0x100000001, false, false}};
    // Each instance gets its own id, since all of them live in the same level.
    std::uint64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        DataWriter::InstanceRecord record = Placed(id++, {0.0f, 0.0f}, {1.0f, 1.0f}, c.kind);
        record.object.behaviours = {Behaviour(0, "rule")};
        // Loading is never finished here: components are made as the record is read and only
        // become active later.
        InstanceEntity* instance = TestSupport::ReadInstance(level, record);
        EXPECT_EQ(instance->GetSpriteComponent() != nullptr, c.sprite);
        EXPECT_EQ(instance->GetCameraComponent() != nullptr, c.camera);
        // Whatever the kind, the behaviours are made.
        EXPECT_NE(instance->FindComponent<RecordingBehaviour>(), nullptr);
        // One behaviour, plus the display component if the kind has one.
        EXPECT_EQ(instance->GetComponents().size(), (c.sprite || c.camera) ? 2u : 1u);
    }
}

TEST_F(InstanceEntityTest, ComponentsAreListedDisplayFirstThenBehavioursInRecordOrder)
{
    // The type name is known but has no factory behind it, so a behaviour of this type cannot be
    // built.
    host.AddBehaviourFactory("Missing", nullptr);
    DataWriter::InstanceRecord record = Placed(1, {0.0f, 0.0f}, {1.0f, 1.0f}, 1);
    // The middle behaviour yields no component. It is skipped without leaving a null entry, so the
    // sprite and two behaviours make three.
    record.object.behaviours = {Behaviour(11, "first"), {12, {}, "Missing", ""}, Behaviour(13, "second")};
    InstanceEntity* instance = TestSupport::ReadInstance(level, record);

    const std::vector<App::InstanceComponent*>& components = instance->GetComponents();
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0], instance->GetSpriteComponent());
    // The list holds base pointers; the casts confirm the type before the names are compared.
    auto* first = dynamic_cast<RecordingBehaviour*>(components[1]);
    auto* second = dynamic_cast<RecordingBehaviour*>(components[2]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetName(), "first");
    EXPECT_EQ(second->GetName(), "second");
    // With two components of the same type, the lookup returns the earlier one in the list.
    EXPECT_EQ(instance->FindComponent<RecordingBehaviour>(), first);
    EXPECT_EQ(instance->FindComponent<App::SpriteComponent>(), instance->GetSpriteComponent());
    EXPECT_EQ(instance->FindComponent<App::CameraComponent>(), nullptr);
}

TEST_F(InstanceEntityTest, ASpawnedInstanceIsActiveAndResetWhenTheFactoryReturns)
{
    // Spawning is tested on a level that has finished loading, where no later call would activate
    // or reset the new instance.
    level.FinishLoading();
    InstanceEntity* spawned = level.CreateInstance(classEntity, layer);
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->GetId().IsNull());
    // The same pointer, not an equal copy: a spawned instance uses the data of its class.
    EXPECT_EQ(spawned->GetData(), classEntity->GetData());
    EXPECT_EQ(spawned->GetClass(), classEntity);
    EXPECT_EQ(spawned->GetLayer(), layer);
    // The middle of the class rectangle from (10, 20) to (14, 22), so the reset has already run.
    EXPECT_EQ(spawned->GetPosition(), b2Vec2(12.0f, 21.0f));

    App::SpriteComponent* sprite = spawned->GetSpriteComponent();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->IsActive());
    // The sprite activated before the reset, on the instance's first values:
    // a box at the origin, not whatever memory held.
    ASSERT_NE(sprite->GetRenderNode(), nullptr);
    EXPECT_EQ(sprite->GetRenderNode()->GetBounds().lowerBound, b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(sprite->GetRenderNode()->GetBounds().upperBound, b2Vec2(0.0f, 0.0f));
    auto* behaviour = spawned->FindComponent<RecordingBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(behaviour->IsActive());
    // A single entry shows that the behaviour was activated once, not again by the reset.
    EXPECT_EQ(log, (std::vector<std::string>{"activate spawned"}));
}

TEST_F(InstanceEntityTest, SpawningNeedsBothClassAndLayer)
{
    level.FinishLoading();
    EXPECT_EQ(level.CreateInstance(nullptr, layer), nullptr);
    EXPECT_EQ(level.CreateInstance(classEntity, nullptr), nullptr);
    // A refused spawn must leave nothing behind: no instance of the class can be found, and the
    // empty log shows that no behaviour was activated.
    EXPECT_EQ(level.FindInstanceOfClass(classEntity), nullptr);
    EXPECT_TRUE(log.empty());
}

}  // namespace
