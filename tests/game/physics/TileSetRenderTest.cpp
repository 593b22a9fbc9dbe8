// Backdrop tile sets drawn for real into the GL test context and read back.
#include "game/physics/TileSet.h"

#include "LevelStaticGeometryTestSupport.h"
#include "engine/core/BinaryReader.h"
#include "engine/renderer/RenderScene.h"
#include "engine/renderer/Renderer.h"
#include "game/model/LevelLayerEntity.h"
#include "game/physics/LevelStaticGeometry.h"
#include "support/GlTestContext.h"
#include "support/HandBytes.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using App::LevelStaticGeometry;
using App::TileSetLayout;
using BackdropTest::AddLayer;
using BackdropTest::SectionBytes;
using BackdropTest::SolidTexture;
using DataWriter::TileSetRecord;

constexpr int Size = TestSupport::GlTestContextSize;
// Layers that tests add besides this one take the ids that follow it.
constexpr std::uint64_t LayerId = 3;

using Rgba = std::array<int, 4>;
const Rgba Red{255, 0, 0, 255};
const Rgba Green{0, 255, 0, 255};
const Rgba Blue{0, 0, 255, 255};
const Rgba White{255, 255, 255, 255};

b2AABB Box(float lx, float ly, float ux, float uy)
{
    return b2AABB{b2Vec2(lx, ly), b2Vec2(ux, uy)};
}

// The projection maps one world unit to one pixel, so this view covers exactly the context's
// surface.
const b2AABB ScreenView = Box(0, 0, Size, Size);

// Red, green / blue, white: the left-bottom, right-bottom, left-top and
// right-top texels, so a corner out of order shows.
DataWriter::TextureRecord FourColourTexture()
{
    const std::vector<unsigned char> pixels = {
        255, 0, 0, 255, 0, 255, 0, 255, // bottom row
        0, 0, 255, 255, 255, 255, 255, 255, // top row
    };
    // Nearest filtering keeps the four texels as flat blocks, so a probe inside a block reads its
    // pure colour.
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST);
}

// Stores `value` as one component of a GL type at `at`.
void Put(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t type, double value)
{
    // Large enough for a double, the widest type handled here.
    unsigned char component[8] = {};
    std::size_t size = 0;
    if (type == GL_SHORT) {
        const auto v = static_cast<std::int16_t>(value);
        // The assignment inside the call records the component's width, which the resize and the
        // final copy below rely on.
        std::memcpy(component, &v, size = sizeof v);
    } else if (type == GL_INT) {
        const auto v = static_cast<std::int32_t>(value);
        std::memcpy(component, &v, size = sizeof v);
    } else if (type == GL_FLOAT) {
        const auto v = static_cast<float>(value);
        std::memcpy(component, &v, size = sizeof v);
    } else {
        std::memcpy(component, &value, size = sizeof value);
    }
    // Growing on demand fills gaps with zeros, so components can be stored in any order and
    // padding between vertices needs no code.
    if (bytes.size() < at + size)
        bytes.resize(at + size);
    std::memcpy(bytes.data() + at, component, size);
}

// Covers just the types the layouts here use; whatever is neither short nor double counts as 4
// bytes.
std::size_t TypeSize(std::int32_t type)
{
    return type == GL_SHORT ? 2 : type == GL_DOUBLE ? 8 : 4;
}

// The vertex bytes of quads laid out as `layout` says, each quad's texture
// coordinates spanning the whole texture; written independently of the writer.
std::vector<unsigned char> LaidOut(const TileSetLayout& layout, const std::vector<b2AABB>& areas)
{
    std::vector<unsigned char> bytes;
    // A stride of 0 means each array is packed on its own, so the two arrays can advance by
    // different steps: 4 bytes for short positions beside 8 for float coordinates.
    const std::size_t positionStep = layout.stride != 0 ? layout.stride : 2 * TypeSize(layout.vertexType);
    const std::size_t texCoordStep = layout.stride != 0 ? layout.stride : 2 * TypeSize(layout.texCoordType);
    // Runs on across quads, since the vertices of all areas form one sequence.
    std::size_t vertex = 0;
    for (const b2AABB& area : areas) {
        // Corners go left-bottom, right-bottom, left-top, right-top, the same order as the texels
        // of FourColourTexture, so each corner of a quad shows its own colour.
        const float xs[] = {area.lowerBound.x, area.upperBound.x, area.lowerBound.x, area.upperBound.x};
        const float ys[] = {area.lowerBound.y, area.lowerBound.y, area.upperBound.y, area.upperBound.y};
        const int us[] = {0, 1, 0, 1};
        const int vs[] = {0, 0, 1, 1};
        for (int corner = 0; corner < 4; ++corner, ++vertex) {
            // For doubles at offset 8 with stride 32, vertex 3 has its x at 8 + 3 * 32 = 104 and
            // its y at 112. The bytes then end at 120, without the last vertex's padding.
            const std::size_t position = layout.vertexOffset + vertex * positionStep;
            const std::size_t texCoord = layout.texCoordOffset + vertex * texCoordStep;
            Put(bytes, position, layout.vertexType, xs[corner]);
            Put(bytes, position + TypeSize(layout.vertexType), layout.vertexType, ys[corner]);
            Put(bytes, texCoord, layout.texCoordType, us[corner]);
            Put(bytes, texCoord + TypeSize(layout.texCoordType), layout.texCoordType, vs[corner]);
        }
    }
    return bytes;
}

// Gives a record whose count matches its areas and whose bounds cover the screen, so culling does
// not interfere. Tests change single fields afterwards to bring out one behaviour at a time.
TileSetRecord TileSetOf(const TileSetLayout& layout, const std::vector<b2AABB>& areas, std::int32_t texture = 0)
{
    TileSetRecord record;
    record.layerId = LayerId;
    record.textureIndex = texture;
    record.quadCount = static_cast<std::int32_t>(areas.size());
    record.bounds = Box(0, 0, Size, Size);
    record.vertexType = layout.vertexType;
    record.vertexOffset = layout.vertexOffset;
    record.texCoordType = layout.texCoordType;
    record.texCoordOffset = layout.texCoordOffset;
    record.stride = layout.stride;
    record.vertexBytes = LaidOut(layout, areas);
    return record;
}

const TileSetLayout Interleaved{GL_FLOAT, 0, GL_FLOAT, 8, 16};
// Spans 32 pixels each way, so a 2 by 2 texture puts 16 pixels on a texel. The probes at 24 and 40
// hit the middles of those blocks, while 8 and 56 lie outside the quad.
const b2AABB Middle = Box(16, 16, 48, 48);

// Holds the runtime, host and renderer that the drawing tests share. A test adds a layer and
// stores it in layer, loads a section, draws and reads pixels back. The geometry from Load is a
// local of the test, so it is destroyed before the runtime and host whose addresses it was given.
class TileSetRender : public ::testing::Test {
protected:
    TileSetRender()
    {
        // The context has to be current before any GL call, including those of the reset. The
        // constructor runs for each test, so state left by an earlier one is gone.
        TestSupport::ActivateGlTestContext();
        ResetContext();
        renderer = std::make_unique<TorvRenderer::Renderer>();
    }

    // What the renderer assumes of a context: everything off. Other tests in
    // this process share the context.
    static void ResetContext()
    {
        for (GLenum cap : {GL_BLEND, GL_TEXTURE_2D, GL_DITHER, GL_MULTISAMPLE, GL_SCISSOR_TEST, GL_CULL_FACE})
            glDisable(cap);
        for (GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
            glDisableClientState(array);
        glBlendFunc(GL_ONE, GL_ZERO);
        glColor4f(1, 1, 1, 1);
        glViewport(0, 0, Size, Size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Puts the origin at the lower left with one unit per pixel, which lets tests use the same
        // coordinates for quads and for glReadPixels.
        TorvRenderer::glOrthof(0, Size, 0, Size, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Comes after the scissor test is turned off, which would otherwise limit the clear to the
        // scissor box.
        Clear(0.0f, 0.0f, 0.0f);
    }

    static void Clear(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Takes the section through its byte form, as a level load would, instead of handing records
    // over directly. The result must be kept while drawing, because destroying it removes its tile
    // sets from the layer.
    std::unique_ptr<LevelStaticGeometry> Load(const DataWriter::BackdropSection& section)
    {
        const auto reader = HandBytes::ReaderOver(SectionBytes(section));
        return std::make_unique<LevelStaticGeometry>(&runtime, &host, *reader);
    }

    // Needs layer to be set. The view decides what is culled, not where things land on screen;
    // that is the fixed projection's work.
    void Draw(const b2AABB& view = ScreenView) { layer->GetRenderScene()->Render(view, renderer.get()); }

    static Rgba At(int x, int y)
    {
        std::array<GLubyte, 4> pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return Rgba{pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    // Allows a difference of 2 for rounding in blending, where half of 255 may come out as 127 or
    // 128. Alpha is not compared, so the fourth number of an expected colour has no effect.
    static void ExpectNear(const Rgba& actual, const Rgba& expected)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(actual[i] - expected[i]), 2) << "channel " << i << " is " << actual[i];
    }

    App::Runtime runtime{nullptr, nullptr};
    BackdropTest::TextureGroupHost host;
    std::unique_ptr<TorvRenderer::Renderer> renderer;
    App::LevelLayerEntity* layer = nullptr;
};

// Draws the same quad from differently arranged bytes and expects the same picture, so a wrong
// offset, step or type shows as a missing or twisted quad.
TEST_F(TileSetRender, EveryLayoutDrawsItsQuadWithTheTextureCornersInOrder)
{
    struct Case {
        const char* name;
        TileSetRecord record;
    };
    // The packed case starts its coordinates at 16 because four vertices of two shorts fill the
    // bytes before it. In the padded case the data of a vertex ends at 8 + 16 = 24 of its 32
    // bytes.
    const std::vector<Case> cases = {
        {"floats, positions first", TileSetOf(Interleaved, {Middle})},
        {"floats, coordinates first", TileSetOf({GL_FLOAT, 8, GL_FLOAT, 0, 16}, {Middle})},
        {"short positions and float coordinates, each packed", TileSetOf({GL_SHORT, 0, GL_FLOAT, 16, 0}, {Middle})},
        {"int coordinates, then double positions, padded", TileSetOf({GL_DOUBLE, 8, GL_INT, 0, 32}, {Middle})},
        {"the writer's float tile set",
            DataWriter::MakeTileSet(LayerId, 0, {{Middle, Box(0, 0, 1, 1)}})},
    };
    layer = AddLayer(runtime, LayerId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(0, 0, 0);
        DataWriter::BackdropSection section;
        section.textures = {FourColourTexture()};
        section.tileSets = {c.record};
        // Lives for one pass of the loop, so the tile set of one case is gone from the layer
        // before the next is loaded.
        const auto geometry = Load(section);
        Draw();
        ExpectNear(At(24, 24), Red);
        ExpectNear(At(40, 24), Green);
        ExpectNear(At(24, 40), Blue);
        ExpectNear(At(40, 40), White);
        ExpectNear(At(8, 8), Rgba{0, 0, 0, 255});
        ExpectNear(At(56, 56), Rgba{0, 0, 0, 255});

        // Drawing must leave no texture bound and no GL error behind. Starting from -1 keeps a
        // failed query from looking like the expected 0.
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(TileSetRender, OnlyTheQuadCountIsDrawn)
{
    struct Case {
        std::int32_t quads;
        bool left;
        bool right;
    };
    const std::vector<Case> cases = {{0, false, false}, {1, true, false}, {2, true, true}};
    layer = AddLayer(runtime, LayerId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quads);
        Clear(0, 0, 0);
        DataWriter::BackdropSection section;
        section.textures = {SolidTexture(255, 255, 255)};
        section.tileSets = {TileSetOf(Interleaved, {Box(0, 0, 32, 64), Box(32, 0, 64, 64)})};
        // The vertex bytes still hold both quads; only the count changes, so a renderer that went
        // by the size of the data would draw too much.
        section.tileSets[0].quadCount = c.quads;
        const auto geometry = Load(section);
        Draw();
        ExpectNear(At(10, 30), c.left ? White : Rgba{0, 0, 0, 255});
        ExpectNear(At(50, 30), c.right ? White : Rgba{0, 0, 0, 255});
    }
}

TEST_F(TileSetRender, BlendingFollowsTheFlagAndTheLayerAlpha)
{
    struct Case {
        const char* name;
        bool blend;
        float layerAlpha;
        unsigned char textureAlpha;
        std::array<GLenum, 2> blendFuncBefore;
        Rgba pixel; // drawn over blue
        bool blendOn;
        std::array<GLenum, 2> blendFuncAfter;
    };
    // A texture alpha of 128 is about 0.502, so red over blue gives 255 * 0.502 = 128 red and 255
    // * 0.498 = 127 blue. In the third row the destination factor is GL_ONE, so blue stays at 255
    // while red is halved by the layer. The first row would turn magenta if its GL_ONE, GL_ONE
    // function were applied, so plain red shows that blending is off.
    const std::vector<Case> cases = {
        {"opaque layer without blend flag replaces", false, 1.0f, 128, {GL_ONE, GL_ONE}, Red, false,
            {GL_ONE, GL_ONE}},
        {"blend flag sets source-alpha blending", true, 1.0f, 128, {GL_ONE, GL_ONE}, {128, 0, 127, 255}, true,
            {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"layer alpha alone keeps the previous blend function", false, 0.5f, 255, {GL_SRC_ALPHA, GL_ONE},
            {128, 0, 255, 255}, true, {GL_SRC_ALPHA, GL_ONE}},
        {"layer alpha multiplies with the flag's blending", true, 0.5f, 255, {GL_ONE, GL_ONE}, {128, 0, 127, 255},
            true, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
    };
    std::uint64_t layerId = LayerId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a layer with a new id, since the alpha is given when the layer is added
        // and earlier layers stay in the runtime.
        layer = AddLayer(runtime, ++layerId, c.layerAlpha);
        Clear(0, 0, 1);
        // Sets a known function before the draw, so the check afterwards can tell whether the
        // renderer replaced it or left it alone.
        glBlendFunc(c.blendFuncBefore[0], c.blendFuncBefore[1]);

        DataWriter::BackdropSection section;
        section.textures = {SolidTexture(255, 0, 0, c.textureAlpha)};
        section.tileSets = {TileSetOf(Interleaved, {Middle})};
        section.tileSets[0].blend = c.blend ? 1 : 0;
        // TileSetOf fills in the fixed LayerId, which is not this case's layer; without this the
        // quad would not be drawn here.
        section.tileSets[0].layerId = layerId;
        const auto geometry = Load(section);
        Draw();

        ExpectNear(At(32, 32), c.pixel);
        ExpectNear(At(4, 4), Blue);
        // The blend state and function are expected to stay set after the draw, not to be
        // restored.
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blendOn);
        GLint source = 0;
        GLint destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, static_cast<GLint>(c.blendFuncAfter[0]));
        EXPECT_EQ(destination, static_cast<GLint>(c.blendFuncAfter[1]));
        std::array<GLfloat, 4> colour{};
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
        // The layer's alpha reaches the pixels through the current colour, which modulates the
        // texture, and it remains current afterwards.
        EXPECT_EQ(colour, (std::array<GLfloat, 4>{1.0f, 1.0f, 1.0f, c.layerAlpha}));
    }
}

TEST_F(TileSetRender, HigherDepthsAreDrawnInFront)
{
    struct Case {
        std::int32_t redDepth;
        std::int32_t greenDepth;
        Rgba front;
    };
    // The first row has red in front although green comes later in the section, so depth outranks
    // stored order. The last shows that 0 lies in front of a negative depth.
    const std::vector<Case> cases = {{2, -1, Red}, {-1, 2, Green}, {-5, 0, Green}};
    layer = AddLayer(runtime, LayerId);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.redDepth << " against " << c.greenDepth);
        DataWriter::BackdropSection section;
        section.textures = {SolidTexture(255, 0, 0), SolidTexture(0, 255, 0)};
        section.tileSets = {TileSetOf(Interleaved, {Middle}, 0), TileSetOf(Interleaved, {Middle}, 1)};
        section.tileSets[0].depth = c.redDepth;
        section.tileSets[1].depth = c.greenDepth;
        const auto geometry = Load(section);
        Draw();
        ExpectNear(At(32, 32), c.front);
    }
}

TEST_F(TileSetRender, TileSetsAreCulledByTheirStoredBounds)
{
    layer = AddLayer(runtime, LayerId);
    DataWriter::BackdropSection section;
    section.textures = {SolidTexture(255, 255, 255)};
    section.tileSets = {TileSetOf(Interleaved, {Middle})};
    // The quads lie on screen, but the record says the tile set lies far off.
    section.tileSets[0].bounds = Box(500, 500, 510, 510);
    const auto geometry = Load(section);

    // The stored bounds start at 500, beyond this view, so the tile set is skipped even though its
    // quad would be visible.
    Draw(ScreenView);
    ExpectNear(At(32, 32), Rgba{0, 0, 0, 255});
    // The wider view reaches the stored bounds. The quad appears at its usual pixels, because
    // widening the view leaves the projection as it was.
    Draw(Box(0, 0, 600, 600));
    ExpectNear(At(32, 32), White);
}

TEST_F(TileSetRender, TileSetsOnOtherLayersOrOnNoneAreNotDrawnHere)
{
    layer = AddLayer(runtime, LayerId);
    App::LevelLayerEntity* other = AddLayer(runtime, LayerId + 1);
    DataWriter::BackdropSection section;
    section.textures = {SolidTexture(255, 255, 255)};
    section.tileSets = {TileSetOf(Interleaved, {Middle}), TileSetOf(Interleaved, {Middle})};
    section.tileSets[0].layerId = LayerId + 1;
    // No layer has this id. Loading must accept such a tile set, and it must not show up on the
    // layers that do exist.
    section.tileSets[1].layerId = 12345;
    const auto geometry = Load(section);

    Draw();
    ExpectNear(At(32, 32), Rgba{0, 0, 0, 255});
    // Drawing the other layer shows that its tile set was loaded and can be drawn, so the black
    // pixel before was not just a failed load.
    other->GetRenderScene()->Render(ScreenView, renderer.get());
    ExpectNear(At(32, 32), White);
}

TEST_F(TileSetRender, DeletedBackdropDrawsNothing)
{
    layer = AddLayer(runtime, LayerId);
    DataWriter::BackdropSection section;
    section.textures = {SolidTexture(255, 255, 255)};
    section.tileSets = {TileSetOf(Interleaved, {Middle})};
    auto geometry = Load(section);
    // Proves the quad is visible first; otherwise black at the end would say nothing about the
    // deletion.
    Draw();
    ExpectNear(At(32, 32), White);

    // The layer and its render scene outlive the backdrop, so its destruction has to take the tile
    // set out of that scene.
    geometry.reset();
    // Without this the white pixels of the first draw would still be there and hide the result.
    Clear(0, 0, 0);
    Draw();
    ExpectNear(At(32, 32), Rgba{0, 0, 0, 255});
}

} // namespace
