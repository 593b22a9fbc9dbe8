/*
 * Checks how a level's static-physics section becomes Box2D geometry, first from bytes built by
 * hand, then through the data writer, then inside a whole level file. The hand-made bytes pin the
 * stored layout independently of the writer, and one test compares the two byte for byte. Most
 * tests read a section into a scene of their own, then walk the resulting body's fixtures and
 * compare their vertices, converted from stored pixels to metres. Solid chains must give two chain
 * fixtures each and one-way chains a slab and an edge for each segment. The refusal tests expect
 * bad data to end in a typed exception whose message names the file and the chain.
 */
#include "game/physics/LevelStaticPhysics.h"

#include "PhysicsTestScene.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/StaticChainBuilder.h"
#include "game/model/InstanceEntity.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using App::LevelStaticPhysics;
using DataWriter::StaticPhysicsChain;
using DataWriter::StaticPhysicsSection;
using HandBytes::Int32;
using PhysicsTest::PhysicsScene;

// The bytes that must open every section, as hex text. The refusal cases use the same bytes with
// only the last one changed, so a near match has to fail too.
const char* const kSignature = "AB 37 D2 EC B6 12 F2 40 BE 43 D9 E2 9E 56 0A 24";

// One chain as it is stored, in plain integers, so a test can write values the format does not
// define, such as kind 3 or a loop flag of 5. Kind 1 is a solid chain and kind 2 a one-way chain;
// the vertices are in pixels.
struct HandChain {
    std::int32_t kind;
    std::int32_t loop;
    std::vector<std::pair<std::int32_t, std::int32_t>> vertices;
};

// The section written byte by byte.
std::string HandSection(const std::vector<HandChain>& chains)
{
    // The order is the signature, the chain count, then for each chain its kind, loop flag, vertex
    // count and x, y pairs. A section without chains is therefore the signature and a zero count.
    std::string bytes = HandBytes::Hex(kSignature) + Int32(static_cast<std::int32_t>(chains.size()));
    for (const HandChain& chain : chains) {
        bytes += Int32(chain.kind) + Int32(chain.loop) + Int32(static_cast<std::int32_t>(chain.vertices.size()));
        for (const auto& [x, y] : chain.vertices) {
            bytes += Int32(x) + Int32(y);
        }
    }
    return bytes;
}

// The static physics read from the bytes into a fresh scene.
struct Loaded {
    // Meant for bytes that load. If the geometry's constructor throws, the language frees its
    // memory, Add is not reached and the exception leaves through this constructor into the test.
    explicit Loaded(const std::string& bytes)
    {
        // The reader dies at the end of this constructor while the tests go on using the geometry,
        // so the geometry has to finish reading while it is being constructed.
        const auto reader = HandBytes::ReaderOver(bytes);
        geometry = new LevelStaticPhysics(&scene.GetPhysics(), scene.AddInstance(), *reader, "Levels/test.plevel");
        scene.GetLevel().Add(geometry);
    }

    // Gives the fixtures in the order they were created. The tests depend on it: index 0 of a
    // solid chain is the stored direction and index 1 the reversed one, and slab i belongs to
    // segment i.
    std::vector<b2Fixture*> Fixtures() const
    {
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = geometry->GetBody()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            fixtures.insert(fixtures.begin(), f);  // the library lists the newest first
        }
        return fixtures;
    }

    // The scene holds the world that the geometry's body lives in, so the body and fixtures handed
    // out here are good only as long as this object.
    PhysicsScene scene;
    LevelStaticPhysics* geometry = nullptr;
};

// The cast is unchecked, so the fixture must hold a chain shape. For a loop the library's count
// includes the closing vertex, which is why expected loops repeat their first vertex.
std::vector<b2Vec2> ChainVertices(const b2Fixture* fixture)
{
    const auto* chain = static_cast<const b2ChainShape*>(fixture->GetShape());
    return std::vector<b2Vec2>(chain->m_vertices, chain->m_vertices + chain->m_count);
}

// There are 64 pixels to a metre: the stored vertex (64, 32) becomes (1, 0.5).
std::vector<b2Vec2> Metres(const std::vector<std::pair<float, float>>& pixels)
{
    std::vector<b2Vec2> metres;
    for (const auto& [x, y] : pixels) {
        metres.emplace_back(x / 64.0f, y / 64.0f);
    }
    return metres;
}

// The sizes are compared first because the loop indexes both lists by the actual size. A failed
// ASSERT returns only from this helper, so the calling test carries on.
void ExpectVertices(const std::vector<b2Vec2>& actual, const std::vector<b2Vec2>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << "vertex " << i;
    }
}

// The platform leaves its loop flag and the loop its kind at the defaults, so this also pins those
// defaults to 0 and to kind 1.
TEST(StaticPhysicsWriterTest, WritesTheSectionAsTheReaderExpectsIt)
{
    StaticPhysicsChain loop;
    loop.loop = true;
    loop.vertices = {{0, 0}, {64, 0}, {64, 64}, {0, 0}};
    StaticPhysicsChain platform;
    platform.kind = StaticPhysicsChain::kOneWay;
    platform.vertices = {{-5, 10}, {300, -7}};

    // Both sides are turned into hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(HandBytes::ToHex(PhysicsTest::SectionBytes(StaticPhysicsSection{})),
              HandBytes::ToHex(HandSection({})));
    EXPECT_EQ(HandBytes::ToHex(PhysicsTest::SectionBytes(StaticPhysicsSection{{loop, platform}})),
              HandBytes::ToHex(HandSection({{1, 1, {{0, 0}, {64, 0}, {64, 64}, {0, 0}}},
                                            {2, 0, {{-5, 10}, {300, -7}}}})));
}

// The body has to exist even when there is nothing to put on it, because callers reach the
// instance through it.
TEST(LevelStaticPhysicsTest, ASectionWithoutChainsGivesAStaticBodyWithoutFixturesCarryingItsInstance)
{
    // A negative chain count is taken as no chains at all, without an error. A negative vertex
    // count, by contrast, is refused further down.
    for (const std::int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        Loaded loaded(HandBytes::Hex(kSignature) + Int32(count));
        b2Body* body = loaded.geometry->GetBody();
        EXPECT_EQ(body->GetType(), b2_staticBody);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(body->GetPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(body->GetAngle(), 0.0f);
        EXPECT_TRUE(loaded.Fixtures().empty());
        EXPECT_NE(loaded.geometry->GetInstance(), nullptr);
        // The body keeps its instance as a plain integer, so the cast back has to name the same
        // type that was stored.
        EXPECT_EQ(reinterpret_cast<App::InstanceEntity*>(body->GetUserData().pointer), loaded.geometry->GetInstance());
    }
}

// Each solid chain is built in both directions; a loop leaves out its
// stored closing vertex, and repeated vertices are dropped.
TEST(LevelStaticPhysicsTest, BuildsEachSolidChainInBothDirections)
{
    struct Case {
        const char* what;
        HandChain chain;
        std::vector<std::pair<float, float>> expected;  // pixels; a loop repeats its first
    };
    // A loop's last stored vertex is dropped without looking at it, then neighbouring repeats go.
    // Stored (0,0), (64,0), (64,64), (0,0), (0,0) first loses its last vertex, then the remaining
    // (0,0) that equals the start, leaving three corners. When the first vertex was not repeated,
    // the same rule costs a real corner, here (0,64). The flag 5 shows that any nonzero value
    // tested here means a loop.
    const Case cases[] = {
        {"an open chain", {1, 0, {{0, 0}, {64, 32}, {128, 32}}}, {{0, 0}, {64, 32}, {128, 32}}},
        {"a loop stored with its first vertex repeated", {1, 1, {{0, 0}, {64, 0}, {64, 64}, {0, 64}, {0, 0}}},
         {{0, 0}, {64, 0}, {64, 64}, {0, 64}, {0, 0}}},
        {"a loop whose closing vertex is stored twice", {1, 5, {{0, 0}, {64, 0}, {64, 64}, {0, 0}, {0, 0}}},
         {{0, 0}, {64, 0}, {64, 64}, {0, 0}}},
        {"a loop stored without repeating its first vertex loses its last",
         {1, 1, {{0, 0}, {64, 0}, {64, 64}, {0, 64}}}, {{0, 0}, {64, 0}, {64, 64}, {0, 0}}},
        {"an open chain with repeated vertices", {1, 0, {{0, 0}, {0, 0}, {64, 0}, {64, 0}, {64, 0}, {128, 64}}},
         {{0, 0}, {64, 0}, {128, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded(HandSection({c.chain}));
        const std::vector<b2Fixture*> fixtures = loaded.Fixtures();
        // Box2D chains collide from one side only, so a chain that must be solid from both sides
        // needs a second fixture running the other way.
        ASSERT_EQ(fixtures.size(), 2u);
        std::vector<b2Vec2> expected = Metres(c.expected);
        ExpectVertices(ChainVertices(fixtures[0]), expected);
        // A loop is reversed from its last distinct vertex, then closed again.
        const bool loop = c.chain.loop != 0;
        // For a loop the closing vertex stays out of the reversal: (0,0), (64,0), (64,64), (0,0)
        // becomes (64,64), (64,0), (0,0), and the last entry is then set to (64,64) to close it.
        // An open chain is simply reversed whole.
        std::reverse(expected.begin(), expected.end() - (loop ? 1 : 0));
        if (loop) {
            expected.back() = expected.front();
        }
        ExpectVertices(ChainVertices(fixtures[1]), expected);
        for (const b2Fixture* fixture : fixtures) {
            EXPECT_EQ(fixture->GetType(), b2Shape::e_chain);
            // Of the values checked here only the category differs from the library's defaults for
            // a new fixture, which are category 1, full mask, friction 0.2, no restitution and no
            // sensor.
            EXPECT_EQ(fixture->GetFilterData().categoryBits, 2);
            EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
            EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
            EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.0f);
            EXPECT_FALSE(fixture->IsSensor());
        }
        // Only one-way chains may register edges; an entry here would let bodies pass through
        // solid ground.
        EXPECT_TRUE(loaded.geometry->GetOneWayEdges().empty());
    }
}

// A chain of n distinct vertices gives n - 1 segments. Unlike a solid chain, a one-way chain with
// fewer than two vertices is accepted and simply builds nothing.
TEST(LevelStaticPhysicsTest, GivesEachOneWaySegmentASlabAndAnEdge)
{
    struct Case {
        const char* what;
        HandChain chain;
        std::vector<std::pair<std::pair<float, float>, std::pair<float, float>>> segments;  // pixels, left end first
    };
    // The loop flag has no effect on this kind: the chain stored right to left carries flag 1, yet
    // keeps its last vertex and gets no closing segment. Its ends (128,64) and (0,0) come back
    // swapped, left end first. The repeated (64,0) would make a segment of no length and is
    // skipped.
    const Case cases[] = {
        {"three vertices", {2, 0, {{0, 0}, {64, 0}, {128, 64}}}, {{{0, 0}, {64, 0}}, {{64, 0}, {128, 64}}}},
        {"a segment stored right to left", {2, 1, {{128, 64}, {0, 0}}}, {{{0, 0}, {128, 64}}}},
        {"one vertex", {2, 0, {{5, 5}}}, {}},
        {"no vertex", {2, 0, {}}, {}},
        {"a repeated vertex", {2, 0, {{0, 0}, {64, 0}, {64, 0}, {128, 0}}}, {{{0, 0}, {64, 0}}, {{64, 0}, {128, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded(HandSection({c.chain}));
        const std::vector<b2Fixture*> fixtures = loaded.Fixtures();
        // One fixture for each segment, with no reversed twin as solid chains have.
        ASSERT_EQ(fixtures.size(), c.segments.size());
        ASSERT_EQ(loaded.geometry->GetOneWayEdges().size(), c.segments.size());
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "segment " << i);
            // The edges are keyed by the slab's fixture, so the fixture in a contact is enough to
            // find the edge that decides about it.
            const auto found = loaded.geometry->GetOneWayEdges().find(fixtures[i]);
            ASSERT_NE(found, loaded.geometry->GetOneWayEdges().end());
            const auto& [left, right] = c.segments[i];
            const std::vector<b2Vec2> ends = Metres({left, right});
            ExpectVertices({found->second.GetP1(), found->second.GetP2()}, ends);
            EXPECT_EQ(fixtures[i]->GetFilterData().categoryBits, 2);
            EXPECT_FLOAT_EQ(fixtures[i]->GetFriction(), 0.2f);
            // The slab: the segment and the segment 8 pixels lower.
            ASSERT_EQ(fixtures[i]->GetType(), b2Shape::e_polygon);
            const auto* slab = static_cast<const b2PolygonShape*>(fixtures[i]->GetShape());
            ASSERT_EQ(slab->m_count, 4);
            // 8 pixels at 64 to the metre are 0.125 m.
            const b2Vec2 depth(0.0f, 0.125f);
            // The library orders a polygon's corners by its own hull computation, so each expected
            // corner is searched for instead of compared by index. The limit on the squared
            // distance, 1e-10, allows about 0.00001 m of rounding.
            for (const b2Vec2& corner : {ends[0], ends[1], ends[0] - depth, ends[1] - depth}) {
                bool present = false;
                for (int k = 0; k < slab->m_count; ++k) {
                    present = present || b2DistanceSquared(slab->m_vertices[k], corner) < 1e-10f;
                }
                EXPECT_TRUE(present) << "no corner at (" << corner.x << ", " << corner.y << ")";
            }
        }
    }
}

TEST(LevelStaticPhysicsTest, ReadsTheWritersSection)
{
    StaticPhysicsChain floor;
    floor.vertices = {{0, 0}, {640, 0}};
    StaticPhysicsChain platform;
    platform.kind = StaticPhysicsChain::kOneWay;
    platform.vertices = {{0, 128}, {64, 128}, {128, 160}};
    Loaded loaded(PhysicsTest::SectionBytes(StaticPhysicsSection{{floor, platform}}));
    // The floor gives two fixtures, one for each direction, and the platform's three vertices give
    // two slabs. Only the slabs have edges, hence 2 below.
    EXPECT_EQ(loaded.Fixtures().size(), 4u);
    EXPECT_EQ(loaded.geometry->GetOneWayEdges().size(), 2u);
}

// A section that fails leaves the load with the program's own exception,
// never with the physics library's abort.
TEST(LevelStaticPhysicsTest, RefusesDataItCannotBuild)
{
    // As a coordinate this is beyond what a float holds exactly: it and the integer below it both
    // round to 2147483648, so two different stored vertices become one point in metres.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::string bytes;
        enum { Invalid, NotSupported, EndOfFile } error;
        std::string message;  // "" when any message will do
    };
    const std::string sig = HandBytes::Hex(kSignature);
    // Chains are counted from zero in the messages.
    const std::string chain0 = "level file \"Levels/test.plevel\", static-physics chain 0: ";
    const std::string chain1 = "level file \"Levels/test.plevel\", static-physics chain 1: ";
    // The far one-way segment lies at y = 33554432 m, where subtracting 0.125 gives the same float
    // back, so its slab would have no depth. In the last case floats near y = -3650852 m are 0.25
    // apart, too coarse for the slab's depth. The huge vertex count has to end as end of file once
    // the data runs out. A loop is counted after its last vertex is dropped, so (0,0), (64,0),
    // (0,0) has only two corners.
    const Case cases[] = {
        {"a wrong signature", HandBytes::Hex("AB 37 D2 EC B6 12 F2 40 BE 43 D9 E2 9E 56 0A 25") + Int32(0),
         Case::Invalid, "Supplied file is not a level for this platform."},
        {"a file that ends in the signature", HandBytes::Hex("AB 37 D2"), Case::EndOfFile, ""},
        {"a file that ends before the chain count", sig, Case::EndOfFile, ""},
        {"a file that ends in a vertex", sig + Int32(1) + Int32(1) + Int32(0) + Int32(2) + Int32(0) + Int32(0) +
                                             Int32(64), Case::EndOfFile, ""},
        {"a vertex count far beyond the data", sig + Int32(1) + Int32(1) + Int32(0) + Int32(kMax) + Int32(0) +
                                                   Int32(0), Case::EndOfFile, ""},
        {"an unknown chain kind after a good chain", HandSection({{1, 0, {{0, 0}, {64, 0}}}, {3, 0, {{0, 0}, {64, 0}}}}),
         Case::NotSupported, chain1 + "unknown chain kind 3"},
        {"chain kind 0", HandSection({{0, 0, {}}}), Case::NotSupported, chain0 + "unknown chain kind 0"},
        {"a negative vertex count", sig + Int32(1) + Int32(1) + Int32(0) + Int32(-1), Case::Invalid,
         chain0 + "negative vertex count -1"},
        {"a solid chain without vertices", HandSection({{1, 0, {}}}), Case::Invalid,
         chain0 + "a solid chain needs at least two distinct vertices"},
        {"a solid chain of one vertex", HandSection({{1, 0, {{3, 4}}}}), Case::Invalid,
         chain0 + "a solid chain needs at least two distinct vertices"},
        {"a solid chain of one vertex repeated", HandSection({{1, 0, {{3, 4}, {3, 4}, {3, 4}}}}), Case::Invalid,
         chain0 + "a solid chain needs at least two distinct vertices"},
        {"two vertices that are one point in metres", HandSection({{1, 0, {{kMax, 0}, {kMax - 1, 0}}}}),
         Case::Invalid, chain0 + "a solid chain needs at least two distinct vertices"},
        {"a loop of two vertices", HandSection({{1, 1, {{0, 0}, {64, 0}, {0, 0}}}}), Case::Invalid,
         chain0 + "a solid loop needs at least three distinct vertices"},
        {"a loop that comes back to its start too soon", HandSection({{1, 1, {{0, 0}, {64, 0}, {0, 0}, {0, 0}}}}),
         Case::Invalid, chain0 + "a solid loop needs at least three distinct vertices"},
        {"a loop without vertices", HandSection({{1, 1, {}}}), Case::Invalid,
         chain0 + "a solid loop needs at least three distinct vertices"},
        {"a vertical one-way segment", HandSection({{2, 0, {{0, 0}, {64, 0}, {64, 64}}}}), Case::Invalid,
         chain0 + "a one-way segment is vertical or too short"},
        {"a one-way segment too high to be lowered", HandSection({{2, 0, {{0, kMax}, {64, kMax}}}}),
         Case::Invalid, chain0 + "a one-way segment lies too far from the origin"},
        {"a long one-way segment whose slab rounds to no hull",
         HandSection({{2, 0, {{0, 0}, {48, 0}, {-768103680, -233654548}}}}), Case::Invalid,
         chain0 + "a one-way segment makes no slab the physics library can take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh scene, because a failed load can leave its body in the world.
        PhysicsScene scene;
        const auto reader = HandBytes::ReaderOver(c.bytes);
        const auto load = [&] {
            LevelStaticPhysics geometry(&scene.GetPhysics(), scene.AddInstance(), *reader, "Levels/test.plevel");
        };
        // An exception of any other type is not caught here and fails the test through the
        // framework. For an early end of file only the type is checked, since its message is not
        // part of the table.
        try {
            load();
            ADD_FAILURE() << "loaded";
        } catch (const TorvUtil::UnexpectedEndOfFileException&) {
            EXPECT_EQ(c.error, Case::EndOfFile);
        } catch (const TorvUtil::InvalidDataException& e) {
            EXPECT_EQ(c.error, Case::Invalid);
            EXPECT_EQ(e.what(), c.message);
        } catch (const TorvUtil::NotSupportedException& e) {
            EXPECT_EQ(c.error, Case::NotSupported);
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// A failed load is not rolled back: the good chain's two fixtures remain although the constructor
// threw. Code that catches the exception must therefore not go on using the world as if nothing
// had been added.
TEST(LevelStaticPhysicsTest, ChainsBeforeAFailingOneStayOnTheBody)
{
    PhysicsScene scene;
    const auto reader = HandBytes::ReaderOver(HandSection({{1, 0, {{0, 0}, {64, 0}}}, {3, 0, {}}}));
    EXPECT_THROW(LevelStaticPhysics(&scene.GetPhysics(), scene.AddInstance(), *reader, "x"),
                 TorvUtil::NotSupportedException);
    // The geometry object never came to exist, so its body can be reached only through the world's
    // list.
    const b2Body* body = scene.GetWorld()->GetBodyList();
    ASSERT_NE(body, nullptr);
    int fixtures = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ++fixtures;
    }
    EXPECT_EQ(fixtures, 2);
}

// Stored vertices are integers and cannot be NaN or infinite, so this rule can be tested only by
// calling the builder directly.
TEST(StaticChainBuilderTest, RefusesCoordinatesThatAreNotFiniteNumbers)
{
    PhysicsScene scene;
    const b2BodyDef def;
    App::StaticChainBuilder builder(scene.GetWorld()->CreateBody(&def));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN compares unequal to everything, itself included, so a check for distinct vertices alone
    // would let it through.
    EXPECT_THROW(builder.AddSolidChain({{0.0f, 0.0f}, {nan, 1.0f}}, false, "chain"), TorvUtil::InvalidDataException);
    EXPECT_THROW(builder.AddSolidChain({{0.0f, 0.0f}, {1.0f, 0.0f}, {inf, 1.0f}}, true, "loop"),
                 TorvUtil::InvalidDataException);
    EXPECT_THROW(builder.AddOneWaySlab({0.0f, 0.0f}, {1.0f, nan}, "slab"), TorvUtil::InvalidDataException);
    EXPECT_THROW(builder.AddOneWaySlab({-inf, 0.0f}, {1.0f, 0.0f}, "slab"), TorvUtil::InvalidDataException);
    // The builder refuses neighbouring repeats, whereas repeats in a section are dropped and the
    // chain still loads. Code that calls the builder directly has to remove them first.
    EXPECT_THROW(builder.AddSolidChain({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}, false, "repeats"),
                 TorvUtil::InvalidDataException);
}

}  // namespace

namespace {

// Read as part of a whole level file, the geometry makes its instance through
// the level, builds in the level's world and names the level's file when it
// fails.
class StaticPhysicsInALevelTest : public ::testing::Test {
protected:
    // Takes the section through a complete written level file and back. The reader is gone when
    // this returns, so the level must have read all it needs by then.
    std::unique_ptr<App::LevelRuntime> Load(const StaticPhysicsSection& section)
    {
        DataWriter::LevelFile file;
        file.level.fileName = "Levels/cave.plevel";
        file.staticPhysics = section;
        DataWriter::BinaryWriter writer;
        DataWriter::WriteLevelFile(writer, file);
        const auto reader = HandBytes::ReaderOver(writer.GetBytes());
        return std::make_unique<App::LevelRuntime>(nullptr, &host, *reader);
    }

    // The level keeps working with this host after loading. As a fixture member it outlives the
    // level, which is a local of the test body.
    TestSupport::FakeLevelHost host{nullptr};
};

TEST_F(StaticPhysicsInALevelTest, BuildsInTheLevelsWorldWithAnInstanceOfTheLevel)
{
    StaticPhysicsChain floor;
    floor.vertices = {{-640, 0}, {640, 0}};
    const auto level = Load(StaticPhysicsSection{{floor}});
    const LevelStaticPhysics* geometry = level->GetStaticPhysics();
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->GetInstance(), nullptr);
    EXPECT_EQ(geometry->GetInstance()->GetLevelRuntime(), level.get());
    EXPECT_EQ(geometry->GetBody()->GetWorld(), level->GetPhysicsWorld()->GetWorld());

    // A real body shows that the geometry is in the world the level steps. Its underside starts at
    // 0.75 m and must come to rest on the floor at y = 0, which puts the centre at its half
    // height, 0.25 m. The tolerance leaves room for the library's contact skins.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0.0f, 1.0f);
    b2Body* box = level->GetPhysicsWorld()->GetWorld()->CreateBody(&def);
    const b2PolygonShape shape = PhysicsTest::Box(0.25f, 0.25f);
    box->CreateFixture(&shape, 1.0f);
    for (int frame = 0; frame < 60; ++frame) {
        level->Update(PhysicsTest::FrameStep());
    }
    EXPECT_NEAR(box->GetPosition().y, 0.25f, 0.02f);
}

// Both chains are bad. Chain 0 has no vertices at all and chain 1 would fail with the message
// about loops, so the expected text also shows that chains are built in order and that the first
// failure ends the load.
TEST_F(StaticPhysicsInALevelTest, AFailureNamesTheLevelFile)
{
    StaticPhysicsChain loop;
    loop.loop = true;
    loop.vertices = {{0, 0}, {64, 0}, {0, 0}};
    try {
        Load(StaticPhysicsSection{{StaticPhysicsChain{}, loop}});
        ADD_FAILURE() << "loaded";
    } catch (const TorvUtil::InvalidDataException& e) {
        EXPECT_STREQ(e.what(), "level file \"Levels/cave.plevel\", static-physics chain 0: "
                               "a solid chain needs at least two distinct vertices");
    }
}

}  // namespace
