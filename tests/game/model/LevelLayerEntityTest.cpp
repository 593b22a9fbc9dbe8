/*
 * Builds layer records byte by byte and checks the layer read from them, next to a layer made
 * without a record. The byte helpers fix the id, parameters and sizes, so a test varies just the
 * flags and the alpha. The remaining cases cover the render scene that each layer owns, including
 * a node that lives longer than its scene, and records that end too early.
 */
#include "game/model/LevelLayerEntity.h"

#include "support/HandBytes.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/RenderNode.h"
#include "game/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace HandBytes;

// The order of the parts is the record's layout. Flags and alpha arrive as ready-made bytes so
// that a test can store values that no bool or clamped alpha would produce.
std::string LayerBytes(const std::string& flags, const std::string& alpha = Float(0.5f))
{
    return Int64(21) + Int32(1) + String("name") + Int32(0) + String("back") +
           Hex("00 00 00 3f  00 00 80 3e") +  // parallax (0.5, 0.25)
           Hex("00 00 80 44  00 00 10 44") +  // size (1024, 576)
           Hex("00 00 a0 43  00 00 70 43") +  // view size (320, 240)
           flags + alpha;
}

// Each flag fills a whole 32-bit int in the file. The order here must match the one the layer
// reads in, or the flag table below tests the wrong fields.
std::string Flags(std::int32_t clipped, std::int32_t disabled, std::int32_t visible, std::int32_t usesViewSize)
{
    return Int32(clipped) + Int32(disabled) + Int32(visible) + Int32(usesViewSize);
}

class LevelLayer : public ::testing::Test {
protected:
    // Two null pointers are enough: building and reading layers works with a runtime that has
    // nothing behind it.
    App::Runtime m_runtime{nullptr, nullptr};
};

TEST_F(LevelLayer, DefaultLayerIsDrawnUnclippedWithNullId)
{
    App::LevelLayerEntity layer(&m_runtime);
    EXPECT_TRUE(layer.GetId().IsNull());
    // The fallback comes back because the parameter set is empty.
    EXPECT_EQ(layer.GetParameters().GetString("name", "none"), "none");
    EXPECT_NE(layer.GetRenderScene(), nullptr);
    EXPECT_EQ(layer.GetParallax(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(layer.GetSize(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(layer.GetViewSize(), b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(layer.IsClipped());
    EXPECT_FALSE(layer.IsDisabled());
    EXPECT_TRUE(layer.IsVisible());
    EXPECT_TRUE(layer.UsesViewSize());
    EXPECT_EQ(layer.GetAlpha(), 1.0f);
}

TEST_F(LevelLayer, ReadsEveryFieldInOrder)
{
    // The extra int must still be unread once the layer is built.
    auto reader = ReaderOver(LayerBytes(Flags(1, 0, 1, 0)) + Int32(99));
    App::LevelLayerEntity layer(&m_runtime, *reader);
    EXPECT_EQ(layer.GetId().GetValue(), 21u);
    EXPECT_EQ(layer.GetParameters().GetString("name", ""), "back");
    EXPECT_EQ(layer.GetParallax(), b2Vec2(0.5f, 0.25f));
    EXPECT_EQ(layer.GetSize(), b2Vec2(1024.0f, 576.0f));
    EXPECT_EQ(layer.GetViewSize(), b2Vec2(320.0f, 240.0f));
    EXPECT_EQ(layer.GetAlpha(), 0.5f);
    EXPECT_EQ(reader->ReadInt32(), 99);
}

TEST_F(LevelLayer, FlagsAreTrueWhenNotZero)
{
    struct Case {
        std::int32_t clipped, disabled, visible, usesViewSize;
        bool isClipped, isDisabled, isVisible, doesUseViewSize;
    };
    // The values rule out narrower tests: -1 fails a check for greater than zero, 2 and 7 fail a
    // comparison with 1, and 0x100 would become false if cut down to its low byte.
    const std::vector<Case> cases = {
        {0, 2, 0, 7, false, true, false, true},
        {1, 0, 1, 0, true, false, true, false},
        {-1, 0x100, 0, 0, true, true, false, false},
        {0, 0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipped << ' ' << c.disabled << ' ' << c.visible << ' ' << c.usesViewSize);
        auto reader = ReaderOver(LayerBytes(Flags(c.clipped, c.disabled, c.visible, c.usesViewSize)));
        App::LevelLayerEntity layer(&m_runtime, *reader);
        EXPECT_EQ(layer.IsClipped(), c.isClipped);
        EXPECT_EQ(layer.IsDisabled(), c.isDisabled);
        EXPECT_EQ(layer.IsVisible(), c.isVisible);
        EXPECT_EQ(layer.UsesViewSize(), c.doesUseViewSize);
    }
}

TEST_F(LevelLayer, AlphaIsStoredAsRead)
{
    // -2 and 7.5 lie outside the range from 0 to 1 and must come back unclamped.
    for (const float alpha : {0.0f, 1.0f, -2.0f, 7.5f}) {
        auto reader = ReaderOver(LayerBytes(Flags(0, 0, 1, 1), Float(alpha)));
        EXPECT_EQ(App::LevelLayerEntity(&m_runtime, *reader).GetAlpha(), alpha);
    }
}

TEST_F(LevelLayer, EachLayerHasItsOwnScene)
{
    auto reader = ReaderOver(LayerBytes(Flags(0, 0, 1, 1)));
    App::LevelLayerEntity read(&m_runtime, *reader);
    App::LevelLayerEntity empty(&m_runtime);
    EXPECT_NE(read.GetRenderScene(), nullptr);
    // Both layers are alive here, so different addresses really mean different scenes.
    EXPECT_NE(read.GetRenderScene(), empty.GetRenderScene());
}

TEST_F(LevelLayer, NodesOutliveTheLayersScene)
{
    // Held by pointer so that the test can destroy the layer, and its scene with it, while the
    // node is still in scope.
    auto layer = std::make_unique<App::LevelLayerEntity>(&m_runtime);
    TorvRenderer::RenderNode node(layer->GetRenderScene(), b2AABB{b2Vec2(0.0f, 0.0f), b2Vec2(8.0f, 8.0f)}, 0);
    layer.reset();
    // The node was detached with the scene: moving it only stores the box.
    node.SetBounds(b2AABB{b2Vec2(100.0f, 100.0f), b2Vec2(108.0f, 108.0f)});
    // The new box proves that the node still works alone. Its destructor then also runs without a
    // scene.
    EXPECT_EQ(node.GetBounds().lowerBound, b2Vec2(100.0f, 100.0f));
}

TEST_F(LevelLayer, ShortRecordThrows)
{
    const std::string full = LayerBytes(Flags(0, 0, 1, 1));
    // Each length below the full one cuts the record inside or between fields. A layer must never
    // be built from a partial record with the rest left at defaults.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        auto reader = ReaderOver(full.substr(0, length));
        EXPECT_THROW(App::LevelLayerEntity(&m_runtime, *reader), TorvUtil::UnexpectedEndOfFileException);
    }
}

}  // namespace
