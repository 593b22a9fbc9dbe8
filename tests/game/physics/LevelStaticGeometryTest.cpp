// Reading a level's backdrop section: textures, texture groups and tile sets,
// from hand-written bytes and from writer-made sections.
#include "game/physics/LevelStaticGeometry.h"

#include "LevelStaticGeometryTestSupport.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/RenderScene.h"
#include "game/model/LevelLayerEntity.h"
#include "game/physics/TileSet.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/Runtime.h"
#include "support/GlTestContext.h"
#include "support/HandBytes.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace HandBytes;
using App::LevelStaticGeometry;
using BackdropTest::AddLayer;
using BackdropTest::SectionBytes;
using BackdropTest::SolidTexture;
using TileSet = App::LevelStaticGeometry::TileSet;

// Written right after a section, so reading it back proves the loader consumed exactly the
// section's bytes. One byte too few or too many would give another value.
constexpr std::int32_t Sentinel = 0x5EED;
// The fixture registers a layer under this id, and HandTileSet uses it by default.
constexpr std::uint64_t LayerId = 7;
// No test registers a layer under this id, so looking it up must find nothing.
constexpr std::uint64_t NoSuchLayer = 99;

const std::string BackdropSignature = Hex("D5 EE 91 8F 62 28 E1 47 BF C7 70 7A 08 8F 4E 80");

// A 1 x 1 RGBA texture record written out by hand.
std::string HandTexture(const std::string& rgba)
{
    // The count just before the pixels is fixed at 4, so rgba must spell exactly four hex bytes.
    // Any other length would shift everything written after the texture.
    return Hex("DA DA BB D9 7A ED F4 4B 9C 91 B4 4F FA 4B 84 D1") + Int32(0) + Int32(0) + Int32(1) + Int32(1) +
        Int32(1) + Int32(GL_NEAREST) + Int32(GL_NEAREST) + Int32(GL_RGBA) + Int32(GL_UNSIGNED_BYTE) + Int32(4) +
        Hex(rgba);
}

// The fields of one tile set record, written out by hand.
struct HandTileSet {
    // The defaults form a valid record, so a test changes only the field it is about. One quad has
    // four vertices of 16 bytes each, which is exactly the 64 bytes supplied.
    std::int64_t layer = LayerId;
    std::int32_t depth = -3;
    // Deliberately not 1: the tests expect IsBlended() to be true for this value as well.
    std::int32_t blend = 2;
    // Points at the second of HandSection's two textures, so a loader that always took the first
    // would be noticed.
    std::int32_t texture = 1;
    std::int32_t quads = 1;
    // Lower x, lower y, upper x, upper y. They do not follow from the filler vertex bytes, so a
    // matching result must have come from the record.
    float bounds[4] = {1.0f, 2.0f, 30.0f, 40.0f};
    std::int32_t vertexType = GL_FLOAT;
    std::int32_t vertexOffset = 0;
    std::int32_t texCoordType = GL_FLOAT;
    std::int32_t texCoordOffset = 8;
    std::int32_t stride = 16;
    // Kept apart from bytes.size() on purpose, so that a test can write a count that disagrees
    // with the data following it.
    std::int32_t byteCount = 64;
    std::string bytes = std::string(64, '\x11');

    std::string Bytes() const
    {
        // The order of these terms is the record layout itself. Nothing is checked here, which
        // lets the refusal tests write invalid values.
        std::string out = Int64(layer) + Int32(depth) + Int32(blend) + Int32(texture) + Int32(quads);
        for (float value : bounds)
            out += Float(value);
        return out + Int32(vertexType) + Int32(vertexOffset) + Int32(texCoordType) + Int32(texCoordOffset) +
            Int32(stride) + Int32(byteCount) + bytes;
    }
};

// Two inline textures, then the tile sets.
std::string HandSection(const std::vector<HandTileSet>& tileSets)
{
    // The texture count is fixed at two, so valid texture indices in these sections are 0 and 1.
    std::string out = BackdropSignature + Int32(2) + HandTexture("ff 00 00 ff") + HandTexture("00 ff 00 ff");
    out += Int32(static_cast<std::int32_t>(tileSets.size()));
    for (const HandTileSet& tileSet : tileSets)
        out += tileSet.Bytes();
    return out;
}

std::vector<unsigned char> Unsigned(const std::string& bytes)
{
    // The byte helpers build std::string, while tile sets hand out unsigned char vectors.
    // Converting lets the two be compared directly.
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

DataWriter::TileQuad Quad(float lx, float ly, float ux, float uy)
{
    // Takes the lower corner, then the upper corner. The texture coordinates always span the whole
    // unit square, so only positions differ between quads made here.
    return DataWriter::TileQuad{b2AABB{b2Vec2(lx, ly), b2Vec2(ux, uy)}, b2AABB{b2Vec2(0, 0), b2Vec2(1, 1)}};
}

class LevelStaticGeometryTest : public ::testing::Test {
protected:
    // Reading a texture record creates an OpenGL texture, which needs a current context, so one is
    // activated before the first test of the suite.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Reads the section and checks that the reader stopped right after it.
    std::unique_ptr<LevelStaticGeometry> Read(const std::string& section)
    {
        const auto reader = ReaderOver(section + Int32(Sentinel));
        auto geometry = std::make_unique<LevelStaticGeometry>(&runtime, &host, *reader);
        // Fails if the constructor stopped early or read past the section. Tests that go through
        // Read() therefore check the section's length without doing so themselves.
        EXPECT_EQ(reader->ReadInt32(), Sentinel);
        return geometry;
    }

    // Must stay declared before layer: members are initialised in declaration order, and AddLayer
    // needs a constructed runtime.
    App::Runtime runtime{nullptr, nullptr};
    App::LevelLayerEntity* layer = AddLayer(runtime, LayerId);
    // Starts with an empty group and no requests. A test that reads a texture group fills
    // host.group first.
    BackdropTest::TextureGroupHost host;
};

TEST_F(LevelStaticGeometryTest, EmptySectionIsTheSignatureAndTwoZeroCounts)
{
    const std::string empty = BackdropSignature + Int32(0) + Int32(0);
    // Pins the writer to the hand-written format, so later tests may build sections with either.
    // Comparing as hex keeps a mismatch readable.
    EXPECT_EQ(ToHex(SectionBytes({})), ToHex(empty));

    const auto geometry = Read(empty);
    EXPECT_TRUE(geometry->GetTextures().empty());
    EXPECT_TRUE(geometry->GetTileSets().empty());
    // A texture count of 0 means no textures, not a group, so the host must not be asked for one.
    EXPECT_TRUE(host.requests.empty());
}

TEST_F(LevelStaticGeometryTest, HandWrittenTileSetReadsEveryField)
{
    HandTileSet record;
    // Still 64 bytes, but the last four differ from the filler, so a lost or misplaced tail shows
    // up in the byte comparison below.
    record.bytes = std::string(60, '\x22') + Int32(Sentinel);
    const auto geometry = Read(HandSection({record}));

    ASSERT_EQ(geometry->GetTextures().size(), 2u);
    ASSERT_EQ(geometry->GetTileSets().size(), 1u);
    const TileSet& tileSet = *geometry->GetTileSets()[0];
    EXPECT_EQ(tileSet.GetLayer(), layer);
    EXPECT_EQ(tileSet.GetDepth(), -3);
    EXPECT_TRUE(tileSet.IsBlended());
    // Compares the shared pointers, not the pixels: the tile set must use the very texture object
    // in the backdrop's list.
    EXPECT_EQ(tileSet.GetTexture(), geometry->GetTextures()[1]);
    EXPECT_EQ(tileSet.GetQuadCount(), 1);
    EXPECT_EQ(tileSet.GetBounds().lowerBound, b2Vec2(1.0f, 2.0f));
    EXPECT_EQ(tileSet.GetBounds().upperBound, b2Vec2(30.0f, 40.0f));
    const App::TileSetLayout& layout = tileSet.GetLayout();
    EXPECT_EQ(layout.vertexType, GL_FLOAT);
    EXPECT_EQ(layout.vertexOffset, 0);
    EXPECT_EQ(layout.texCoordType, GL_FLOAT);
    EXPECT_EQ(layout.texCoordOffset, 8);
    EXPECT_EQ(layout.stride, 16);
    EXPECT_EQ(tileSet.GetVertexBytes(), Unsigned(record.bytes));

    const TorvRenderer::RenderNode* node = tileSet.GetNode();
    // An assertion rather than an expectation, because the lines below dereference the node.
    ASSERT_NE(node, nullptr);
    // The layer id has to lead to the layer's own render scene, where the node takes over the
    // depth and bounds of the record.
    EXPECT_EQ(node->GetScene(), layer->GetRenderScene());
    EXPECT_EQ(node->GetDepth(), -3);
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(1.0f, 2.0f));
    EXPECT_EQ(node->GetBounds().upperBound, b2Vec2(30.0f, 40.0f));
}

TEST_F(LevelStaticGeometryTest, TileSetsKeepFileOrderAndTheirOwnTexturesLayersAndFlags)
{
    App::LevelLayerEntity* front = AddLayer(runtime, 8);
    DataWriter::BackdropSection section;
    // The tile sets below use textures 2, 0 and 1 in that order, so an index mistaken for the tile
    // set's own position cannot pass.
    section.textures = {SolidTexture(255, 0, 0), SolidTexture(0, 255, 0), SolidTexture(0, 0, 255)};
    section.tileSets = {
        DataWriter::MakeTileSet(LayerId, 2, {Quad(0, 0, 10, 10)}, 4, true),
        DataWriter::MakeTileSet(NoSuchLayer, 0, {Quad(5, 5, 6, 6), Quad(-20, 1, -10, 3)}, -1, false),
        DataWriter::MakeTileSet(8, 1, {Quad(1, 2, 3, 4)}, 0, false),
    };
    // MakeTileSet was told not to blend. Overwriting the field with a negative number shows that
    // such a value also counts as blended.
    section.tileSets[2].blend = -7;

    const auto geometry = Read(SectionBytes(section));
    const auto& tileSets = geometry->GetTileSets();
    ASSERT_EQ(tileSets.size(), 3u);
    const auto& textures = geometry->GetTextures();
    ASSERT_EQ(textures.size(), 3u);

    EXPECT_EQ(tileSets[0]->GetTexture(), textures[2]);
    EXPECT_EQ(tileSets[0]->GetLayer(), layer);
    EXPECT_EQ(tileSets[0]->GetDepth(), 4);
    EXPECT_TRUE(tileSets[0]->IsBlended());

    // A layer id that names no layer: read completely, never drawn.
    EXPECT_EQ(tileSets[1]->GetLayer(), nullptr);
    EXPECT_EQ(tileSets[1]->GetNode(), nullptr);
    EXPECT_EQ(tileSets[1]->GetTexture(), textures[0]);
    EXPECT_EQ(tileSets[1]->GetQuadCount(), 2);
    // The bounds enclose both quads: the lower corner comes from the quad at (-20, 1), the upper
    // corner (6, 6) from the other one.
    EXPECT_EQ(tileSets[1]->GetBounds().lowerBound, b2Vec2(-20.0f, 1.0f));
    EXPECT_EQ(tileSets[1]->GetBounds().upperBound, b2Vec2(6.0f, 6.0f));
    // The vertex data is kept even though the layer is missing. Skipping it would also misalign
    // the third tile set.
    EXPECT_EQ(tileSets[1]->GetVertexBytes(), section.tileSets[1].vertexBytes);
    EXPECT_FALSE(tileSets[1]->IsBlended());

    EXPECT_EQ(tileSets[2]->GetLayer(), front);
    ASSERT_NE(tileSets[2]->GetNode(), nullptr);
    EXPECT_EQ(tileSets[2]->GetNode()->GetScene(), front->GetRenderScene());
    EXPECT_TRUE(tileSets[2]->IsBlended());
}

TEST(BackdropWriter, TileSetOfQuadsListsCornersInTheRenderersOrder)
{
    // Uneven texture coordinates make swapped corners or swapped axes visible, which a full unit
    // square would partly hide.
    const DataWriter::TileQuad first{b2AABB{b2Vec2(1, 2), b2Vec2(3, 4)}, b2AABB{b2Vec2(0.0f, 0.5f), b2Vec2(0.25f, 1)}};
    const DataWriter::TileQuad second{b2AABB{b2Vec2(-8, 0), b2Vec2(0, 9)}, b2AABB{b2Vec2(0, 0), b2Vec2(1, 1)}};
    const DataWriter::TileSetRecord record = DataWriter::MakeTileSet(5, 1, {first, second}, -2, true);

    auto vertex = [](float x, float y, float u, float v) { return Float(x) + Float(y) + Float(u) + Float(v); };
    // Corners run lower left, lower right, upper left, upper right. The first quad gives (1, 2),
    // (3, 2), (1, 4), (3, 4), each followed by its texture coordinates.
    const std::string expected = vertex(1, 2, 0, 0.5f) + vertex(3, 2, 0.25f, 0.5f) + vertex(1, 4, 0, 1) +
        vertex(3, 4, 0.25f, 1) + vertex(-8, 0, 0, 0) + vertex(0, 0, 1, 0) + vertex(-8, 9, 0, 1) + vertex(0, 9, 1, 1);
    EXPECT_EQ(ToHex(std::string(record.vertexBytes.begin(), record.vertexBytes.end())), ToHex(expected));
    EXPECT_EQ(record.quadCount, 2);
    // The union of both quads: x from -8 to 3 and y from 0 to 9, so each quad contributes some of
    // the edges.
    EXPECT_EQ(record.bounds.lowerBound, b2Vec2(-8, 0));
    EXPECT_EQ(record.bounds.upperBound, b2Vec2(3, 9));
    EXPECT_EQ(record.layerId, 5u);
    EXPECT_EQ(record.textureIndex, 1);
    EXPECT_EQ(record.depth, -2);
    EXPECT_EQ(record.blend, 1);
    EXPECT_EQ(record.vertexType, GL_FLOAT);
    EXPECT_EQ(record.vertexOffset, 0);
    EXPECT_EQ(record.texCoordType, GL_FLOAT);
    // Two position floats take 8 bytes, so texture coordinates start at 8 and the next vertex at
    // 16.
    EXPECT_EQ(record.texCoordOffset, 8);
    EXPECT_EQ(record.stride, 16);
}

TEST_F(LevelStaticGeometryTest, TextureGroupIsTakenFromTheHostAndSharedWithIt)
{
    DataWriter::BinaryWriter writer;
    for (const auto& texture : {SolidTexture(1, 2, 3), SolidTexture(4, 5, 6)})
        DataWriter::WriteTexture(writer, texture);
    // Both records lie back to back in one buffer. The loop shares this reader, so the second
    // texture starts where the first one ended.
    const auto textureReader = ReaderOver(writer.GetBytes());
    for (int i = 0; i < 2; ++i)
        host.group.push_back(std::make_shared<TorvRenderer::OpenGLESTexture2D>(*textureReader));

    // By hand: count -1, key, file, and no texture records before the tile sets.
    HandTileSet record;
    // HandSection always writes inline textures, so the group form is put together here. The
    // record's default index 1 must then be resolved against the host's group.
    const std::string section = BackdropSignature + Int32(-1) + String("forest") + String("forest.ptg") + Int32(1) +
        record.Bytes();
    const auto geometry = Read(section);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0], (BackdropTest::TextureGroupHost::Request{"forest", "forest.ptg"}));
    EXPECT_EQ(geometry->GetTextures(), host.group);
    EXPECT_EQ(geometry->GetTileSets()[0]->GetTexture(), host.group[1]);

    // The backdrop holds its own copy of the list: the host may drop its group.
    const auto second = host.group[1];
    host.group.clear();
    EXPECT_EQ(geometry->GetTextures().size(), 2u);
    // The three owners are the backdrop's list, the tile set and the local variable. A count of 2
    // would mean that one of the first two does not keep the texture alive.
    EXPECT_EQ(second.use_count(), 3);

    DataWriter::BackdropSection written;
    written.textureGroup = DataWriter::TextureGroupReference{"forest", "forest.ptg"};
    // With a group reference set, the writer leaves inline textures out: this one must not appear
    // in the expected bytes below.
    written.textures = {SolidTexture(9, 9, 9)};
    EXPECT_EQ(ToHex(SectionBytes(written)), ToHex(BackdropSignature + Int32(-1) + String("forest") +
        String("forest.ptg") + Int32(0)));
}

TEST_F(LevelStaticGeometryTest, InALevelLayersComeFromTheLevelAndTexturesFromItsHost)
{
    App::LevelRuntime level(nullptr, &host);
    DataWriter::LayerRecord layerRecord;
    // Differs from the fixture's layer id, so the layer can only be found through the level and
    // not through the fixture's runtime.
    layerRecord.id = 41;
    DataWriter::BinaryWriter layerBytes;
    DataWriter::WriteLayerRecord(layerBytes, layerRecord);
    App::LevelLayerEntity* levelLayer = level.CreateLayer(*ReaderOver(layerBytes.GetBytes()));
    // Borrows the two textures of a short-lived backdrop. The shared pointers in host.group keep
    // them alive after that backdrop is destroyed at the end of this statement.
    host.group = Read(HandSection({}))->GetTextures();

    HandTileSet record;
    record.layer = 41;
    const std::string section = BackdropSignature + Int32(-1) + String("key") + String("file") + Int32(1) +
        record.Bytes() + Int32(Sentinel);
    const auto reader = ReaderOver(section);
    // This constructor takes no host argument, so the request recorded below must have gone
    // through the host given to the level. Being declared after level, geometry is destroyed
    // before it.
    LevelStaticGeometry geometry(&level, *reader);
    EXPECT_EQ(reader->ReadInt32(), Sentinel);
    EXPECT_EQ(host.requests, (std::vector<BackdropTest::TextureGroupHost::Request>{{"key", "file"}}));
    EXPECT_EQ(geometry.GetTileSets()[0]->GetTexture(), host.group[1]);
    EXPECT_EQ(geometry.GetTileSets()[0]->GetLayer(), levelLayer);
}

TEST_F(LevelStaticGeometryTest, TextureGroupWithoutHostIsAnInvalidOperation)
{
    DataWriter::BackdropSection section;
    section.textureGroup = DataWriter::TextureGroupReference{"k", "f"};
    const auto reader = ReaderOver(SectionBytes(section));
    // The section itself is well formed. What is missing is the caller's host, hence a different
    // exception type from the one for bad data.
    EXPECT_THROW(LevelStaticGeometry(&runtime, nullptr, *reader), TorvUtil::InvalidOperationException);
}

TEST_F(LevelStaticGeometryTest, CountsThatMeanNothingReadNothing)
{
    struct Case {
        const char* name;
        std::int32_t textureCount;
        std::int32_t tileSetCount;
    };
    // Only -1 announces a texture group. Other negative counts act like zero, and INT_MIN guards
    // against code that negates a count or turns it into a size.
    const std::vector<Case> cases = {
        {"no textures, no tile sets", 0, 0},
        {"texture count -2", -2, 0},
        {"lowest texture count", INT_MIN, 0},
        {"tile set count -1", 0, -1},
        {"lowest tile set count", 0, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reader =
            ReaderOver(BackdropSignature + Int32(c.textureCount) + Int32(c.tileSetCount) + Int32(Sentinel));
        LevelStaticGeometry geometry(&runtime, &host, *reader);
        EXPECT_TRUE(geometry.GetTextures().empty());
        EXPECT_TRUE(geometry.GetTileSets().empty());
        EXPECT_TRUE(host.requests.empty());
        // If -2 were taken for a group, the loader would go on to read a key and a file name and
        // would not stop at the sentinel.
        EXPECT_EQ(reader->ReadInt32(), Sentinel);
    }
}

TEST_F(LevelStaticGeometryTest, EveryByteOfTheSignatureIsCompared)
{
    for (std::size_t i = 0; i < BackdropSignature.size(); ++i) {
        SCOPED_TRACE(i);
        std::string section = BackdropSignature + Int32(0) + Int32(0);
        // Flips one bit of one byte and leaves the other fifteen intact, so a comparison that
        // skips any position lets that section through.
        section[i] = static_cast<char>(section[i] ^ 0x01);
        const auto reader = ReaderOver(section);
        // Written as try and catch instead of EXPECT_THROW because the message is checked too.
        // ADD_FAILURE does not stop the loop, so the remaining positions still run.
        try {
            LevelStaticGeometry geometry(&runtime, &host, *reader);
            ADD_FAILURE() << "accepted";
        } catch (const TorvUtil::InvalidDataException& e) {
            EXPECT_STREQ(e.what(), "Supplied file is not a level backdrop for this platform.");
        }
    }
}

TEST_F(LevelStaticGeometryTest, EveryTruncatedSectionRunsOutOfData)
{
    DataWriter::BackdropSection section;
    section.textures = {SolidTexture(255, 0, 0), SolidTexture(0, 255, 0)};
    // One tile set has a layer and the other has none, so the cuts fall inside both kinds of
    // record.
    section.tileSets = {DataWriter::MakeTileSet(LayerId, 1, {Quad(0, 0, 10, 10)}, 2, true),
        DataWriter::MakeTileSet(NoSuchLayer, 0, {Quad(0, 0, 1, 1), Quad(1, 1, 2, 2)})};
    const std::string bytes = SectionBytes(section);
    // Starts with no bytes at all and ends one byte short of the full section, so each cut must be
    // reported as missing data.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const auto reader = ReaderOver(bytes.substr(0, length));
        EXPECT_THROW(LevelStaticGeometry(&runtime, &host, *reader), TorvUtil::UnexpectedEndOfFileException);
    }
    // The uncut section has to load. Otherwise the failures above could come from a bad section
    // rather than from the cut.
    const auto reader = ReaderOver(bytes);
    EXPECT_NO_THROW(LevelStaticGeometry(&runtime, &host, *reader));
}

TEST_F(LevelStaticGeometryTest, TileSetsThatWouldDrawOutsideTheirDataAreRefused)
{
    struct Case {
        const char* name;
        HandTileSet record;
        // A part of the expected message. It ties the refusal to the intended check, since other
        // checks throw the same exception type.
        const char* says;
    };
    // Applies one change to a valid record, so the changed fields alone can be the reason for a
    // refusal.
    auto with = [](auto change) {
        HandTileSet record;
        change(record);
        return record;
    };
    // The bytes needed run to the end of the last vertex. One quad's fourth vertex starts at 3 *
    // 16 = 48; its coordinates at offset 8 take 8 bytes and end at 64. A position offset of 12
    // ends at 48 + 12 + 8 = 68. Two quads need 7 * 16 + 16 = 128. As for the quad limit, 16385
    // quads have 65540 vertices, four more than 16-bit indices can address.
    const std::vector<Case> cases = {
        {"negative texture index", with([](HandTileSet& r) { r.texture = -1; }), "texture index -1 is outside"},
        {"texture index one past the list", with([](HandTileSet& r) { r.texture = 2; }),
            "texture index 2 is outside the backdrop's 2 textures"},
        {"negative quad count", with([](HandTileSet& r) { r.quads = -1; }), "quad count -1"},
        {"more quads than one draw addresses", with([](HandTileSet& r) { r.quads = 16385; }), "quad count 16385"},
        {"positions of a type OpenGL refuses", with([](HandTileSet& r) { r.vertexType = GL_BYTE; }),
            "vertex type 0x1400"},
        {"coordinates of an unknown type", with([](HandTileSet& r) { r.texCoordType = 0; }),
            "texture-coordinate type 0x0"},
        {"negative stride", with([](HandTileSet& r) { r.stride = -16; }), "stride -16"},
        {"negative offset", with([](HandTileSet& r) { r.texCoordOffset = -8; }), "texture-coordinate offset -8"},
        {"no vertex bytes", with([](HandTileSet& r) { r.byteCount = 0; r.bytes.clear(); }),
            "vertex byte count 0 is not positive"},
        {"negative vertex byte count", with([](HandTileSet& r) { r.byteCount = -64; }),
            "vertex byte count -64"},
        {"bytes one short of the last coordinate", with([](HandTileSet& r) { r.byteCount = 63; r.bytes.resize(63); }),
            "1 quads need 64 vertex bytes, the record holds 63"},
        {"offset pushes the last vertex out", with([](HandTileSet& r) { r.vertexOffset = 12; }),
            "need 68 vertex bytes"},
        {"more quads than the bytes hold", with([](HandTileSet& r) { r.quads = 2; }), "2 quads need 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid tile set comes first, so the refusal has to work for a later record too, after
        // one has already been read.
        const auto reader = ReaderOver(HandSection({HandTileSet{}, c.record}));
        try {
            LevelStaticGeometry geometry(&runtime, &host, *reader);
            ADD_FAILURE() << "accepted";
        } catch (const TorvUtil::InvalidDataException& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(LevelStaticGeometryTest, TileSetsThatStayInsideTheirDataAreAccepted)
{
    struct Case {
        const char* name;
        HandTileSet record;
    };
    auto with = [](auto change) {
        HandTileSet record;
        change(record);
        return record;
    };
    // A stride of 0 means tightly packed, as in OpenGL. Four positions of two shorts fill bytes 0
    // to 15, and four coordinates of two floats fill 16 to 47, giving 48. Without quads no vertex
    // is fetched, so offsets past the end do no harm, but at least one byte must still be present.
    const std::vector<Case> cases = {
        {"exactly enough bytes", HandTileSet{}},
        {"more bytes than the quads use", with([](HandTileSet& r) { r.byteCount = 100; r.bytes.resize(100); })},
        {"no quads and one byte", with([](HandTileSet& r) { r.quads = 0; r.byteCount = 1; r.bytes.resize(1); })},
        {"no quads, offsets beyond the bytes",
            with([](HandTileSet& r) { r.quads = 0; r.vertexOffset = 1000; r.byteCount = 4; r.bytes.resize(4); })},
        {"tightly packed shorts then floats",
            with([](HandTileSet& r) { r.vertexType = GL_SHORT; r.texCoordOffset = 16; r.stride = 0; r.byteCount = 48;
                r.bytes.resize(48); })},
        {"layer that does not exist", with([](HandTileSet& r) { r.layer = NoSuchLayer; })},
        {"first texture", with([](HandTileSet& r) { r.texture = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto geometry = Read(HandSection({c.record}));
        ASSERT_EQ(geometry->GetTileSets().size(), 1u);
        // Surplus bytes are kept: the 100-byte record must yield 100 bytes, although its quad uses
        // only 64.
        EXPECT_EQ(geometry->GetTileSets()[0]->GetVertexBytes().size(), c.record.bytes.size());
    }
}

TEST_F(LevelStaticGeometryTest, VertexByteCountBeyondTheDataRunsOutOfDataWithoutTakingItsMemory)
{
    HandTileSet record;
    // Large enough to pass the check against the quad count, while only 64 bytes follow. Reserving
    // the claimed size first would ask for about 2 GB, and a failed allocation would raise a
    // different exception than the one expected.
    record.byteCount = INT_MAX;
    const auto reader = ReaderOver(HandSection({record}));
    EXPECT_THROW(LevelStaticGeometry(&runtime, &host, *reader), TorvUtil::UnexpectedEndOfFileException);
}

TEST_F(LevelStaticGeometryTest, DeletedTileSetsLeaveTheirLayersScene)
{
    auto geometry = Read(HandSection({HandTileSet{}, HandTileSet{}}));
    // The tree belongs to the layer's scene, not to the backdrop, so this reference stays valid
    // after the reset below.
    const TorvRenderer::DynamicTree& tree = layer->GetRenderScene()->GetTree();
    std::vector<int> proxies;
    for (const auto& tileSet : geometry->GetTileSets()) {
        // The ids are collected now because the nodes can no longer be asked once the tile sets
        // are gone.
        proxies.push_back(tileSet->GetNode()->GetProxyId());
        EXPECT_EQ(tree.GetUserData(proxies.back()), tileSet->GetNode());
    }
    // Destroying the backdrop must take both nodes out of the tree. A proxy left behind would keep
    // pointing at a deleted node.
    geometry.reset();
    for (int proxy : proxies)
        EXPECT_EQ(tree.GetUserData(proxy), nullptr);
}

} // namespace
