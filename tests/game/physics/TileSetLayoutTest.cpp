/*
 * Checks the arithmetic and the refusals that stand between a stored tile-set layout and OpenGL
 * reading vertex memory. The tests are tables of plain values and need no GL context. They cover
 * the size of a component, the number of bytes a layout needs for a quad count, and the layouts
 * for which that same calculation throws instead of returning.
 */
#include "game/physics/TileSetLayout.h"

#include "engine/core/Exceptions.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using App::TileSetBytesNeeded;
using App::TileSetLayout;

constexpr std::int32_t GlFixed = 0x140C;

TileSetLayout Layout(std::int32_t vertexType, std::int32_t vertexOffset, std::int32_t texCoordType,
    std::int32_t texCoordOffset, std::int32_t stride)
{
    return TileSetLayout{vertexType, vertexOffset, texCoordType, texCoordOffset, stride};
}

// Two floats of position, then two of texture coordinates: 16 bytes a vertex, so a quad of four
// vertices takes 64.
const TileSetLayout Interleaved = Layout(GL_FLOAT, 0, GL_FLOAT, 8, 16);

TEST(TileSetLayout, ComponentBytesOfTheTypesOpenGLDrawsFrom)
{
    struct Case {
        std::int32_t type;
        int bytes;
    };
    const std::vector<Case> cases = {
        {GL_SHORT, 2}, {GL_INT, 4}, {GL_FLOAT, 4}, {GL_DOUBLE, 8},
        // Desktop OpenGL refuses these for vertex and texture-coordinate arrays.
        {GL_BYTE, 0}, {GlFixed, 0}, {GL_UNSIGNED_BYTE, 0}, {GL_UNSIGNED_SHORT, 0}, {GL_UNSIGNED_INT, 0},
        {0, 0}, {-1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(App::TileSetComponentBytes(c.type), c.bytes);
    }
}

// The need is the larger end of the two arrays, where an end is offset + (4 * quads - 1) * step +
// two components. In the 20-byte stride case with two quads, positions end at 12 + 140 + 8 = 160
// and coordinates at 148, so 160 wins. Padding after the last vertex is not counted.
TEST(TileSetLayout, BytesNeededReachTheEndOfTheLastVertexOfEitherArray)
{
    struct Case {
        const char* name;
        TileSetLayout layout;
        std::int32_t quads;
        std::int64_t bytes;
    };
    // With stride 0 the step is two components of the array's own type: the eight short positions
    // fill bytes 0 to 31 and the coordinates start at 32. The widest case comes to about 1.4e14
    // bytes, far past 32 bits, so the sum has to be done in 64.
    const std::vector<Case> cases = {
        {"no quads need no bytes", Interleaved, 0, 0},
        {"one interleaved quad", Interleaved, 1, 64},
        {"texture coordinates first", Layout(GL_FLOAT, 8, GL_FLOAT, 0, 16), 1, 64},
        {"positions end last when they come later", Layout(GL_FLOAT, 12, GL_FLOAT, 0, 20), 2, 12 + 7 * 20 + 8},
        {"stride 0 packs each array tightly", Layout(GL_SHORT, 0, GL_FLOAT, 32, 0), 2, 32 + 7 * 8 + 8},
        {"stride 0 with positions after the coordinates", Layout(GL_DOUBLE, 16, GL_SHORT, 0, 0), 1, 16 + 3 * 16 + 16},
        {"stride shorter than a vertex overlaps vertices", Layout(GL_FLOAT, 0, GL_FLOAT, 0, 4), 1, 3 * 4 + 8},
        {"offset beyond the stride", Layout(GL_INT, 100, GL_INT, 0, 8), 1, 100 + 3 * 8 + 8},
        {"most quads one draw can address", Interleaved, App::MaxTileSetQuads, 16 * 4 * 16384},
        {"widest stride stays exact", Layout(GL_FLOAT, 0, GL_FLOAT, 0x7fffffff, 0x7fffffff), 16384,
            std::int64_t{0x7fffffff} + (4 * std::int64_t{16384} - 1) * 0x7fffffff + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TileSetBytesNeeded(c.layout, c.quads), c.bytes);
    }
}

TEST(TileSetLayout, LayoutsOpenGLCouldNotDrawSafelyAreRefused)
{
    struct Case {
        const char* name;
        TileSetLayout layout;
        std::int32_t quads;
        const char* says;
    };
    // The limit is 16384 quads, whose 65536 vertices use up the indices 0 to 65535. The last two
    // rows fix that types and strides are checked even when a count of zero would need no bytes.
    const std::vector<Case> cases = {
        {"negative quad count", Interleaved, -1, "quad count -1"},
        {"more quads than 16-bit indices reach", Interleaved, App::MaxTileSetQuads + 1, "quad count 16385"},
        {"ES-only byte positions", Layout(GL_BYTE, 0, GL_FLOAT, 8, 16), 1, "vertex type 0x1400"},
        {"ES-only fixed-point coordinates", Layout(GL_FLOAT, 0, GlFixed, 8, 16), 1, "texture-coordinate type 0x140c"},
        {"unknown position type", Layout(0x1234, 0, GL_FLOAT, 8, 16), 1, "vertex type 0x1234"},
        {"negative vertex offset", Layout(GL_FLOAT, -4, GL_FLOAT, 8, 16), 1, "vertex offset -4"},
        {"negative texture-coordinate offset", Layout(GL_FLOAT, 0, GL_FLOAT, -8, 16), 1,
            "texture-coordinate offset -8"},
        {"negative stride", Layout(GL_FLOAT, 0, GL_FLOAT, 8, -16), 1, "stride -16"},
        {"a bad type is refused even without quads", Layout(GL_BYTE, 0, GL_FLOAT, 8, 16), 0, "vertex type"},
        {"a negative stride is refused even without quads", Layout(GL_FLOAT, 0, GL_FLOAT, 8, -1), 0, "stride -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TileSetBytesNeeded(c.layout, c.quads);
            ADD_FAILURE() << "accepted";
        } catch (const TorvUtil::InvalidDataException& e) {
            // The expected text may sit anywhere in the message, so the wording around it is free
            // to change.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

} // namespace
