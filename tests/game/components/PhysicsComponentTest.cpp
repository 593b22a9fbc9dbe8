// The physics component's body as its parameters build it from a writer-made
// level, who gets a component, and the data the physics library could not
// take, refused with the program's own exception.
#include "game/components/PhysicsComponent.h"

#include "PhysicsComponentTestLevel.h"
#include "engine/core/Exceptions.h"
#include "game/model/InstanceEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/LevelRuntime.h"
#include "support/LevelRecords.h"
#include "support/RecordingBehaviour.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using PhysicsComponentTest::LevelWith;
using PhysicsComponentTest::PhysicsLevel;
using PhysicsComponentTest::PhysicsRecord;

// The refusal test searches messages for the literal text "instance 42", so a new value here has
// to be changed there too.
constexpr std::uint64_t Id = 42;
// The instance of the examples: half size (16, 8) at (100, 200).
const b2Vec2 Centre(100.0f, 200.0f);
// At 64 pixels a metre this is 0.25 by 0.125 m, the default extent in BodyCase. The two halves
// differ so that a mix-up of width and height shows.
const b2Vec2 Half(16.0f, 8.0f);
// Marks a case whose body has no fixture. It is negative because the extents expected of real
// fixtures in the table are positive.
constexpr float NoShape = -1.0f;

// What a body and its one fixture should be, in metres, relative to the body.
struct BodyCase {
    const char* name;
    DataWriter::Parameters parameters;
    // The initialisers from here on are what a component yields when the matching parameter is
    // absent or cannot be converted. A case therefore states just its differences, and a changed
    // default in the component needs a change here as well.
    b2BodyType type = b2_staticBody;
    // A box's half extents, or a circle's radius in x; x of NoShape for no fixture.
    b2Vec2 extent{0.25f, 0.125f};
    // Measured from the body's origin, which sits at the instance's centre. The default offset
    // parameter of 0.5 on both axes gives (0, 0).
    b2Vec2 shapeCentre{0.0f, 0.0f};
    bool circle = false;
    float density = 2.5f;
    float restitution = 0.5f;
    float friction = 0.2f;
    bool sensor = false;
    bool fixedRotation = false;
    float gravityScale = 1.0f;
    bool allowSleep = true;
    bool bullet = false;
};

// Needs a fixture that is not null. A failed ASSERT in here returns from this helper alone, so the
// caller still goes on to its material checks.
void ExpectShape(const BodyCase& c, const b2Fixture* fixture)
{
    if (c.circle) {
        // The downcast below is valid just for this shape type, so a mismatch must leave the
        // function before it.
        ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
        const auto* circle = static_cast<const b2CircleShape*>(fixture->GetShape());
        EXPECT_FLOAT_EQ(circle->m_radius, c.extent.x);
        EXPECT_FLOAT_EQ(circle->m_p.x, c.shapeCentre.x);
        EXPECT_FLOAT_EQ(circle->m_p.y, c.shapeCentre.y);
        return;
    }
    ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
    const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
    // Corners 0 and 2 are opposite each other only in a four-cornered shape, and the size check
    // below relies on that.
    ASSERT_EQ(box->m_count, 4);
    EXPECT_FLOAT_EQ(box->m_centroid.x, c.shapeCentre.x);
    EXPECT_FLOAT_EQ(box->m_centroid.y, c.shapeCentre.y);
    // The library lists the box's corners counter-clockwise from the lower left.
    EXPECT_FLOAT_EQ(box->m_vertices[2].x - box->m_vertices[0].x, 2.0f * c.extent.x);
    // Opposite corners differ by the full size, twice the half extent. For the default box that is
    // 0.5 m in x and 0.25 m in y.
    EXPECT_FLOAT_EQ(box->m_vertices[2].y - box->m_vertices[0].y, 2.0f * c.extent.y);
    // The radius of a polygon is the library's thin skin around it, which building the box should
    // leave at its standard value.
    EXPECT_FLOAT_EQ(box->m_radius, b2_polygonRadius);
}

TEST(PhysicsComponentBodyTest, TheParametersBuildTheBodyAndItsFixture)
{
    // Offsets run from 0 to 1 across the instance: x offset 0 gives (0 - 0.5) * 32 = -16 pixels,
    // or -0.25 m, and y offset 0.25 gives (0.25 - 0.5) * 16 = -4 pixels, or -0.0625 m. A circle
    // with radius parameter 3 gets 3 * 8 = 24 pixels, or 0.375 m. Designated initialisers must
    // keep the order in which BodyCase declares its fields.
    const std::vector<BodyCase> cases = {
        {.name = "a box with all defaults covers the instance, static", .parameters = {{"physics", "Box"}}},
        {.name = "offset 0 puts the box's centre on the left edge",
         .parameters = {{"physics", "Box"}, {"physicsOffsetX", "0"}},
         .shapeCentre = {-0.25f, 0.0f}},
        {.name = "offset 1 puts it on the right edge",
         .parameters = {{"physics", "Box"}, {"physicsOffsetX", "1"}},
         .shapeCentre = {0.25f, 0.0f}},
        {.name = "the y offset runs from the bottom edge to the top edge",
         .parameters = {{"physics", "Box"}, {"physicsOffsetY", "0.25"}},
         .shapeCentre = {0.0f, -0.0625f}},
        {.name = "width and height scale the instance's half size",
         .parameters = {{"physics", "Box"}, {"physicsWidth", "0.5"}, {"physicsHeight", "2"}},
         .extent = {0.125f, 0.25f}},
        {.name = "a circle takes the half height as radius, not the half width",
         .parameters = {{"physics", "Circle"}},
         .extent = {0.125f, 0.0f},
         .circle = true},
        {.name = "a circle's radius scales the half height and moves with the offset",
         .parameters = {{"physics", "Circle"}, {"physicsRadius", "3"}, {"physicsOffsetY", "1"}},
         .extent = {0.375f, 0.0f},
         .shapeCentre = {0.0f, 0.125f},
         .circle = true},
        {.name = "another shape name gives a body without fixture",
         .parameters = {{"physics", "Polygon"}, {"physicsType", "Dynamic"}},
         .type = b2_dynamicBody,
         .extent = {NoShape, 0.0f}},
        {.name = "shape names are matched by case",
         .parameters = {{"physics", "box"}},
         .extent = {NoShape, 0.0f}},
        {.name = "Dynamic", .parameters = {{"physics", "Box"}, {"physicsType", "Dynamic"}}, .type = b2_dynamicBody},
        {.name = "Kinematic",
         .parameters = {{"physics", "Box"}, {"physicsType", "Kinematic"}},
         .type = b2_kinematicBody},
        {.name = "a type differing only in case is static",
         .parameters = {{"physics", "Box"}, {"physicsType", "dynamic"}}},
        {.name = "the fixture's material and sensor flag",
         .parameters = {{"physics", "Box"},
                        {"physicsDensity", "1"},
                        {"physicsRestitution", "0"},
                        {"physicsFriction", "0.7"},
                        {"physicsDetector", "1"}},
         .density = 1.0f,
         .restitution = 0.0f,
         .friction = 0.7f,
         .sensor = true},
        {.name = "the body's flags; any integer but 0 is true",
         .parameters = {{"physics", "Box"},
                        {"physicsType", "Dynamic"},
                        {"physicsRotationFixed", "2"},
                        {"physicsGravityScale", "0.5"},
                        {"physicsAllowSleep", "0"},
                        {"physicsBullet", "1"}},
         .type = b2_dynamicBody,
         .fixedRotation = true,
         .gravityScale = 0.5f,
         .allowSleep = false,
         .bullet = true},
        {.name = "unconvertible values fall back to the defaults",
         .parameters = {{"physics", "Box"}, {"physicsDensity", "heavy"}, {"physicsAllowSleep", ""}}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads a level of its own, so the same id can be used again and no body is left
        // over from the case before.
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, Centre, Half, c.parameters)}));
        b2Body* body = level.Body(Id);
        // The checks below dereference the body. A failure here ends the whole test, and the
        // remaining cases do not run.
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), c.type);
        // Dividing by 64 is exact in binary floating point for these values (1.5625 and 3.125), so
        // the comparison needs no tolerance.
        EXPECT_EQ(body->GetPosition(), b2Vec2(100.0f / 64.0f, 200.0f / 64.0f));
        EXPECT_EQ(body->GetAngle(), 0.0f);
        EXPECT_TRUE(body->IsEnabled());
        EXPECT_EQ(body->IsFixedRotation(), c.fixedRotation);
        EXPECT_EQ(body->GetGravityScale(), c.gravityScale);
        EXPECT_EQ(body->IsSleepingAllowed(), c.allowSleep);
        EXPECT_EQ(body->IsBullet(), c.bullet);
        // The body leads back to its instance through an address kept as an integer. The cast must
        // name the pointer type that was stored, since the integer itself carries no type.
        EXPECT_EQ(reinterpret_cast<App::InstanceEntity*>(body->GetUserData().pointer), level.Instance(Id));
        const b2Fixture* fixture = body->GetFixtureList();
        // Comparing floats exactly works here because the marker is copied, never calculated. The
        // material checks below need a fixture, so the case ends early.
        if (c.extent.x == NoShape) {
            EXPECT_EQ(fixture, nullptr);
            continue;
        }
        ASSERT_NE(fixture, nullptr);
        // The list starts with the fixture just taken, so an empty next link proves that the body
        // has exactly one.
        EXPECT_EQ(fixture->GetNext(), nullptr);
        ExpectShape(c, fixture);
        // Material values should reach the fixture without any unit conversion, hence the exact
        // comparisons. The text "0.7", for example, must convert to the same float as 0.7f.
        EXPECT_EQ(fixture->GetDensity(), c.density);
        EXPECT_EQ(fixture->GetRestitution(), c.restitution);
        EXPECT_EQ(fixture->GetFriction(), c.friction);
        EXPECT_EQ(fixture->IsSensor(), c.sensor);
    }
}

TEST(PhysicsComponentBodyTest, TheShapeIsKeptInPixels)
{
    PhysicsLevel level(LevelWith({PhysicsRecord(Id, Centre, Half,
                                                {{"physics", "Box"},
                                                 {"physicsOffsetX", "0"},
                                                 {"physicsOffsetY", "1"},
                                                 {"physicsWidth", "0.5"},
                                                 {"physicsRadius", "2"}})}));
    const App::PhysicsComponent* physics = level.Physics(Id);
    // x offset 0 gives (0 - 0.5) * 32 = -16 and y offset 1 gives (1 - 0.5) * 16 = 8. The division
    // by 64 has not been applied to these getters' values.
    EXPECT_EQ(physics->GetShapeOffset(), b2Vec2(-16.0f, 8.0f));
    EXPECT_EQ(physics->GetHalfWidth(), 8.0f);
    // No height parameter is given, so the factor is 1 and the instance's own half height of 8
    // remains. The half width is also 8, but from 0.5 * 16.
    EXPECT_EQ(physics->GetHalfHeight(), 8.0f);
    // The radius is worked out from the half height, 2 * 8, even though the shape is a box and its
    // fixture does not use it.
    EXPECT_EQ(physics->GetRadius(), 16.0f);
}

TEST(PhysicsComponentBodyTest, TheBodyStartsWithTheInstancesResetPose)
{
    DataWriter::InstanceRecord record = PhysicsRecord(Id, Centre, Half, {{"physics", "Box"}});
    record.object.angleDegrees = 90.0f;
    record.object.disabled = 1;
    PhysicsLevel level(LevelWith({record}));
    const b2Body* body = level.Body(Id);
    // The first check ties the body to its instance, and the second pins the value in radians.
    // Without the second, both could hold 90 unconverted and still agree.
    EXPECT_EQ(body->GetAngle(), level.Instance(Id)->GetRotation());
    EXPECT_NEAR(body->GetAngle(), 1.5707964f, 1e-6f);
    // A disabled instance's body starts switched off.
    EXPECT_FALSE(body->IsEnabled());
}

// A zero or negative density is accepted for a moving body, as are a missing fixture and a circle
// without area. In these cases the body ends up with mass 1, no rotational inertia and its centre
// of mass at its origin.
TEST(PhysicsComponentBodyTest, ABodyWithoutMassWeighsOneAndCannotTurn)
{
    struct Case {
        const char* name;
        DataWriter::Parameters parameters;
        float mass;
    };
    const std::vector<Case> cases = {
        {"no fixture", {{"physics", "Hull"}}, 1.0f},
        {"a box of density 0", {{"physics", "Box"}, {"physicsDensity", "0"}}, 1.0f},
        {"a box of negative density", {{"physics", "Box"}, {"physicsDensity", "-2"}}, 1.0f},
        {"a circle of radius 0", {{"physics", "Circle"}, {"physicsRadius", "0"}}, 1.0f},
        // 0.5 m by 0.25 m at 2.5 a square metre.
        {"a box with mass keeps it", {{"physics", "Box"}}, 0.3125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataWriter::Parameters parameters = c.parameters;
        // Each case is made dynamic because the library reports mass 0 for static and kinematic
        // bodies, whatever their fixtures.
        parameters.push_back({"physicsType", "Dynamic"});
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, Centre, Half, parameters)}));
        const b2Body* body = level.Body(Id);
        EXPECT_FLOAT_EQ(body->GetMass(), c.mass);
        // Mass 1 doubles as the mark of a substituted mass. A new case whose real mass came to
        // exactly 1 would wrongly be held to zero inertia here.
        if (c.mass == 1.0f) {
            EXPECT_EQ(body->GetInertia(), 0.0f);
            EXPECT_EQ(body->GetLocalCenter(), b2Vec2(0.0f, 0.0f));
        }
    }
}

// An empty value counts as no request, and "None" is matched by case. Any other text, even an
// unknown shape name, creates a component.
TEST(PhysicsComponentBodyTest, OnlyInstancesThatAskForPhysicsGetAComponent)
{
    struct Case {
        const char* name;
        DataWriter::Parameters parameters;
        bool hasPhysics;
    };
    const std::vector<Case> cases = {
        {"no physics parameter", {}, false},
        {"an empty one", {{"physics", ""}}, false},
        {"None", {{"physics", "None"}}, false},
        {"none, in another case, asks for a body without fixture", {{"physics", "none"}}, true},
        {"Box", {{"physics", "Box"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, Centre, Half, c.parameters)}));
        App::InstanceEntity* instance = level.Instance(Id);
        App::PhysicsComponent* physics = instance->GetPhysicsComponent();
        EXPECT_EQ(physics != nullptr, c.hasPhysics);
        if (physics != nullptr) {
            EXPECT_EQ(physics->GetInstance(), instance);
            EXPECT_EQ(physics->GetLevelRuntime(), &level.GetLevel());
            // Comparing the whole list also shows that the component is registered once and that
            // nothing else was added.
            EXPECT_EQ(instance->GetComponents(), std::vector<App::InstanceComponent*>{physics});
        }
    }
}

TEST(PhysicsComponentBodyTest, BehavioursComeAfterThePhysicsAndFindItsBodyWhenTheyActivate)
{
    // The log and the pointer are captured by reference in the factory below, so they are declared
    // before the host and the level and outlive both.
    std::vector<std::string> log;
    b2Body* bodyAtActivation = nullptr;
    DataWriter::InstanceRecord record = PhysicsRecord(Id, Centre, Half, {{"physics", "Box"}});
    record.object.behaviours.push_back({7, {{"name", "rules"}}, "Recording", ""});
    const DataWriter::LevelFile file = LevelWith({record});

    // The level is put together by hand because the test has to look at the component between
    // reading the instance and finishing the load. The host comes first since the level keeps
    // using it through a pointer.
    TestSupport::FakeLevelHost host(nullptr);
    host.AddBehaviourFactory("Recording",
                             TestSupport::MakeRecordingFactory(log, [&](TestSupport::RecordingBehaviour& behaviour) {
                                 // Runs when the behaviour activates, not when it is created. If
                                 // it ran before the body was built, it would record null and the
                                 // comparison after loading would fail.
                                 bodyAtActivation = behaviour.GetInstance()->GetPhysicsComponent()->GetBody();
                             }));
    App::LevelRuntime level(nullptr, &host);
    // Must come before the instance is read: constructing a physics component in a level without a
    // world throws, as the next test shows.
    level.CreatePhysicsWorld();
    DataWriter::LayerRecord layer;
    layer.id = PhysicsComponentTest::LayerId;
    TestSupport::ReadLayer(level, layer);
    App::InstanceEntity* instance = TestSupport::ReadInstance(level, record);
    App::PhysicsComponent* physics = instance->GetPhysicsComponent();
    ASSERT_NE(physics, nullptr);
    // The behaviour already exists at this point, before loading finishes, so its factory has to
    // be registered before the instance is read.
    ASSERT_EQ(instance->GetComponents().size(), 2u);
    EXPECT_EQ(instance->GetComponents()[0], physics);

    // Nothing is built while the level is read.
    EXPECT_EQ(physics->GetBody(), nullptr);
    // Until the body exists, both reading and writing through the component throw instead of
    // reaching through a null pointer.
    EXPECT_THROW(physics->GetPosition(), TorvUtil::InvalidOperationException);
    EXPECT_THROW(physics->SetLinearVelocity(b2Vec2(1.0f, 0.0f)), TorvUtil::InvalidOperationException);
    // This step builds the bodies first and activates the behaviours afterwards, an order that
    // behaviours depend on when they use the body in their activation.
    level.FinishLoading();
    ASSERT_NE(physics->GetBody(), nullptr);
    EXPECT_EQ(bodyAtActivation, physics->GetBody());
    // The exact list shows that the behaviour was activated once and that nothing else was logged.
    // "rules" is the name given in its parameters.
    EXPECT_EQ(log, std::vector<std::string>{"activate rules"});
}

TEST(PhysicsComponentBodyTest, ALevelWithoutPhysicsWorldCannotHaveAPhysicsComponent)
{
    TestSupport::FakeLevelHost host(nullptr);
    App::LevelRuntime level(nullptr, &host);
    EXPECT_THROW(App::PhysicsComponent(&level, level.CreateInstance()), TorvUtil::InvalidOperationException);
}

// Data that would stop the process inside the physics library.
struct RefusedCase {
    const char* name;
    DataWriter::Parameters parameters;
    // What the message must name besides the file and the instance.
    const char* named;
    // These defaults let a case stop after the expected text. Cases about position, size or angle
    // override them in this order.
    b2Vec2 centre = Centre;
    b2Vec2 half = Half;
    float angleDegrees = 0.0f;
};

TEST(PhysicsComponentBodyTest, DataThePhysicsLibraryCannotTakeIsRefusedNamingTheInstance)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const DataWriter::Parameters dynamicBox = {{"physics", "Box"}, {"physicsType", "Dynamic"}};
    // Takes the base by value, so dynamicBox stays unchanged for the other cases. Calls can be
    // nested to add two parameters.
    auto with = [&](DataWriter::Parameters base, const char* name, const char* value) {
        base.push_back({name, value});
        return base;
    };
    // Some limits show only in the arithmetic. Width 3e37 * 16 exceeds the float range. Width 10
    // makes a box of 5 by 0.25 m, and 1.25 square metres at density 3e38 overflow as well. The
    // small circle has a radius of 0.01 m about 10000 m from its body: the squared distance, 1e8,
    // swamps its own share of the inertia, 0.00005, which a float cannot keep beside it.
    const std::vector<RefusedCase> cases = {
        {"an offset of nan", with(dynamicBox, "physicsOffsetX", "nan"), "\"physicsOffsetX\""},
        {"an offset of inf on a static box", {{"physics", "Box"}, {"physicsOffsetY", "inf"}}, "\"physicsOffsetY\""},
        {"a width of -inf", with(dynamicBox, "physicsWidth", "-inf"), "\"physicsWidth\""},
        {"a radius of nan", {{"physics", "Circle"}, {"physicsRadius", "nan"}}, "\"physicsRadius\""},
        {"a density of inf", with(dynamicBox, "physicsDensity", "inf"), "\"physicsDensity\""},
        {"a friction of nan", with(dynamicBox, "physicsFriction", "nan"), "\"physicsFriction\""},
        {"a restitution of Infinity", with(dynamicBox, "physicsRestitution", "Infinity"), "\"physicsRestitution\""},
        {"a gravity scale of nan", with(dynamicBox, "physicsGravityScale", "nan"), "\"physicsGravityScale\""},
        {"a moving box of width 0", with(dynamicBox, "physicsWidth", "0"), "\"physicsWidth\""},
        {"a moving circle of negative radius",
         {{"physics", "Circle"}, {"physicsType", "Dynamic"}, {"physicsRadius", "-0.5"}}, "\"physicsRadius\""},
        {"a moving box of negative height", with(dynamicBox, "physicsHeight", "-1"), "\"physicsHeight\""},
        {"a moving box thinner than the library's tolerance", with(dynamicBox, "physicsHeight", "0.03"),
         "\"physicsHeight\""},
        {"a moving box on an instance without size", dynamicBox, "\"physicsWidth\"", Centre, {0.0f, 0.0f}},
        {"a width overflowing the float range", with(dynamicBox, "physicsWidth", "3e37"), "\"physicsWidth\""},
        {"a small box far from its body", with(with(dynamicBox, "physicsWidth", "0.05"), "physicsOffsetX", "1e6"),
         "\"physicsOffsetX\""},
        {"a small circle far from its body, whose inertia cannot be centred",
         {{"physics", "Circle"}, {"physicsType", "Dynamic"}, {"physicsRadius", "0.08"}, {"physicsOffsetX", "20000"}},
         "\"physicsOffsetX\""},
        {"a density whose mass overflows", with(with(dynamicBox, "physicsWidth", "10"), "physicsDensity", "3e38"),
         "\"physicsDensity\""},
        {"a position that is not a number", {{"physics", "Box"}}, "position", {nan, 200.0f}},
        // The record's corners are finite, their distance is not.
        {"an infinite size", {{"physics", "Circle"}}, "size", {0.0f, 200.0f}, {3e38f, 8.0f}},
        {"an angle that is not a number", {{"physics", "Circle"}}, "angle", Centre, Half, nan},
        // The float spacing out there reaches the library's collision tolerance.
        {"a static box reaching past 2^21 pixels", {{"physics", "Box"}}, "reaches", {2097150.0f, 0.0f}},
        {"a circle as large as that", {{"physics", "Circle"}, {"physicsRadius", "1e6"}}, "reaches"},
        {"a sensor box offset as far", with({{"physics", "Box"}, {"physicsDetector", "1"}}, "physicsOffsetY", "3e5"),
         "reaches"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataWriter::InstanceRecord record = PhysicsRecord(Id, c.centre, c.half, c.parameters);
        // The angle is set on the record directly, after the helper has built it from centre, half
        // size and parameters.
        record.object.angleDegrees = c.angleDegrees;
        try {
            // Loading happens in the constructor, so the exception comes from this line. An
            // exception of another type is not caught below and fails the test.
            PhysicsLevel level(LevelWith({record}));
            ADD_FAILURE() << "the level loaded";
        } catch (const TorvUtil::InvalidDataException& e) {
            const std::string message = e.what();
            // The message has to name the file, the instance and the cause, so that faulty data
            // can be found. Parameter names are searched with their quotes, which keeps a longer
            // name from matching.
            EXPECT_NE(message.find("\"physics.plevel\""), std::string::npos) << message;
            EXPECT_NE(message.find("instance 42"), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}

// The counterpart of the refusals above: it keeps the checks from growing too strict. Sizes that a
// moving box may not have are accepted for static and kinematic ones.
TEST(PhysicsComponentBodyTest, ShapesThePhysicsLibraryTakesAreKept)
{
    struct Case {
        const char* name;
        DataWriter::Parameters parameters;
        b2Vec2 half = Half;
    };
    // The smallest moving box has a half size of 0.33 / 64, about 0.0052 m, while the refused
    // height of 0.03 gives 0.24 / 64, about 0.0038 m. The far static box lies (62500.5 - 0.5) * 32
    // = 2000000 pixels from its body and so ends at 2000116, below the limit of 2^21 = 2097152.
    const std::vector<Case> cases = {
        {"a static box without size", {{"physics", "Box"}}, {0.0f, 0.0f}},
        {"a kinematic box of negative width", {{"physics", "Box"}, {"physicsType", "Kinematic"}, {"physicsWidth", "-1"}}},
        {"a moving box of the smallest size", {{"physics", "Box"}, {"physicsType", "Dynamic"}}, {0.33f, 0.33f}},
        {"a moving circle of radius 0", {{"physics", "Circle"}, {"physicsType", "Dynamic"}, {"physicsRadius", "0"}}},
        {"a turning box far from its body but large enough",
         {{"physics", "Box"}, {"physicsType", "Dynamic"}, {"physicsOffsetX", "100"}}},
        {"a static box reaching to 2 million pixels", {{"physics", "Box"}, {"physicsOffsetX", "62500.5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsLevel level(LevelWith({PhysicsRecord(Id, Centre, c.half, c.parameters)}));
        EXPECT_NE(level.Body(Id), nullptr);
        // Loading alone would not show a shape that the library accepts but cannot simulate, so
        // the world is run for two frames too.
        level.RunFrames(2);
    }
}

}  // namespace
