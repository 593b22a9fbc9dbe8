// Texts of a writer-made level drawn through its camera into a real context
// and read back: where the glyphs land against their bounds and anchors, their
// colour and fade, lines of a block, and their size on screen at two zooms.
#include "game/components/TextComponent.h"

#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/FontMediaFolder.h"
#include "support/GlTestContext.h"
#include "support/LevelCanvas.h"
#include "support/PixelReadback.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using App::InstanceEntity;
using App::TextComponent;
using TestSupport::GlTestContextSize;

constexpr std::uint64_t LayerId = 500;
constexpr std::uint64_t CameraId = 900;
constexpr std::uint64_t TextId = 1000;

// What was drawn into the test context's framebuffer.
class Frame {
public:
    // Reads the framebuffer back.
    Frame() : m_pixels(TestSupport::ReadFramebuffer()) {}

    // Channel 0 red, 1 green, 2 blue.
    int Channel(int x, int y, int channel) const
    {
        return m_pixels[static_cast<std::size_t>((y * GlTestContextSize + x) * 4 + channel)];
    }

    bool IsLit(int x, int y) const
    {
        return std::max({Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2)}) > 64;
    }

    // The pixels that show something: columns min x to max x, rows min y to
    // max y, inclusive. Empty when nothing does.
    struct Box {
        int minX = GlTestContextSize, minY = GlTestContextSize, maxX = -1, maxY = -1;
        bool Empty() const { return maxX < 0; }
        int Height() const { return maxY - minY + 1; }
    };
    Box Lit() const
    {
        Box box;
        ForEach([&](int x, int y) {
            if (IsLit(x, y)) {
                box.minX = std::min(box.minX, x);
                box.maxX = std::max(box.maxX, x);
                box.minY = std::min(box.minY, y);
                box.maxY = std::max(box.maxY, y);
            }
        });
        return box;
    }

    // The largest value of the channel anywhere.
    int Brightest(int channel) const
    {
        int brightest = 0;
        ForEach([&](int x, int y) { brightest = std::max(brightest, Channel(x, y, channel)); });
        return brightest;
    }

    // Runs of rows, bottom first, that hold lit pixels: the lines of a text.
    int CountLitBands() const
    {
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < GlTestContextSize; ++y) {
            bool lit = false;
            for (int x = 0; x < GlTestContextSize; ++x)
                lit = lit || IsLit(x, y);
            bands += lit && !inBand ? 1 : 0;
            inBand = lit;
        }
        return bands;
    }

private:
    template <class F>
    void ForEach(F f) const
    {
        for (int y = 0; y < GlTestContextSize; ++y)
            for (int x = 0; x < GlTestContextSize; ++x)
                f(x, y);
    }

    std::vector<unsigned char> m_pixels;
};

// A square window, by default 320 pixels (zoom 1), whose lower-left 64 x 64
// pixels are the test context's framebuffer. The camera stands at (160, 160),
// so at zoom 1 world points (0..64, 0..64) are the pixels read back, and at
// zoom 2 world points (0..32, 0..32).
class TextDrawTest : public ::testing::Test {
protected:
    TextDrawTest()
    {
        m_file.level.width = 64;
        m_file.level.height = 64;
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        m_file.layers = {layer};
        DataWriter::InstanceRecord camera;
        camera.object.id = CameraId;
        camera.object.componentKind = 4;
        camera.object.rectangle = {{150, 150}, {170, 170}};
        camera.layerId = LayerId;
        m_file.instances.push_back(camera);
    }

    // The level's one text instance.
    void SetText(b2Vec2 lower, b2Vec2 upper, DataWriter::Parameters parameters)
    {
        DataWriter::InstanceRecord record;
        record.object.id = TextId;
        record.object.componentKind = 3;
        record.object.rectangle = {lower, upper};
        record.object.parameters = std::move(parameters);
        record.layerId = LayerId;
        m_file.instances.push_back(record);
    }

    // Reads the level from its writer-made file, in a window `window` pixels square.
    void Load(float window = 320.0f)
    {
        m_window = window;
        m_application.Resize(window, window);
        const boost::filesystem::path path = m_media.GetPath() / "Test.plevel";
        DataWriter::WriteLevelFile(path, m_file);
        const auto reader = TorvUtil::OpenReader(path);
        m_level = std::make_unique<App::LevelRuntime>(&m_application, &m_host, *reader);
        ASSERT_NE(m_level->GetCamera(), nullptr);
        ASSERT_NE(Text(), nullptr);
    }

    TextComponent* Text() { return m_level->FindInstance(App::EntityId(TextId))->GetTextComponent(); }

    // Clears to black, lets the level draw and reads the pixels back.
    Frame Draw()
    {
        m_canvas.Draw(*m_level, static_cast<int>(m_window));
        return Frame();
    }

    TestSupport::FontMediaFolder m_media{"text-draw"};
    TorvEngine::Application m_application;
    TestSupport::FakeLevelHost m_host{&m_application};
    TestSupport::LevelCanvas m_canvas;
    DataWriter::LevelFile m_file;
    std::unique_ptr<App::LevelRuntime> m_level;
    float m_window = 320.0f;
};

// At zoom 1 a world unit is a pixel. A glyph's ink lies inside its line's box
// (a pixel of rounding either way), and the side the anchor names lies close
// to that side of the rectangle: only the glyphs' bearings, or the gap above
// the capitals and the descender below them, lie between.
TEST_F(TextDrawTest, ALineIsDrawnInItsBoxAtItsAnchor)
{
    const struct {
        const char* name;
        float ax, ay;
    } cases[] = {
        {"bottom-left", 0, 0},
        {"bottom-right", 1, 0},
        {"top-right", 1, 1},
        {"top-left", 0, 1},
        {"centred", 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_file.instances.resize(1);
        SetText({4, 4}, {60, 60},
                {{"text", "HI"}, {"fontSize", "16"}, {"anchorX", std::to_string(c.ax)},
                 {"anchorY", std::to_string(c.ay)}});
        Load();
        const b2AABB box = Text()->GetTextBounds();
        const Frame::Box lit = Draw().Lit();
        ASSERT_FALSE(lit.Empty());
        EXPECT_GE(lit.minX, std::floor(box.lowerBound.x) - 1);
        EXPECT_LE(lit.maxX + 1, std::ceil(box.upperBound.x) + 1);
        EXPECT_GE(lit.minY, std::floor(box.lowerBound.y) - 1);
        EXPECT_LE(lit.maxY + 1, std::ceil(box.upperBound.y) + 1);
        if (c.ax == 0) {
            EXPECT_LE(lit.minX - 4, 3);
        }
        if (c.ax == 1) {
            EXPECT_LE(60 - (lit.maxX + 1), 3);
        }
        if (c.ay == 0) {
            EXPECT_LE(lit.minY - 4, 6);
        }
        if (c.ay == 1) {
            EXPECT_LE(60 - (lit.maxY + 1), 6);
        }
        if (c.ax == 0.5f) {
            EXPECT_LE(std::abs((lit.minX + lit.maxX + 1) - 64), 3);
        }
    }
}

TEST_F(TextDrawTest, TheColourIsOpaqueUntilFaded)
{
    SetText({4, 4}, {60, 60}, {{"text", "HI"}, {"fontSize", "16"}, {"colour", "rgba(255, 0, 0, 0)"}});
    Load();
    const Frame opaque = Draw();
    // The stems are fully covered: there the red is the colour's own.
    EXPECT_GE(opaque.Brightest(0), 250);
    EXPECT_EQ(opaque.Brightest(1), 0);
    EXPECT_EQ(opaque.Brightest(2), 0);

    Text()->SetAlpha(0.5f);
    const Frame half = Draw();
    EXPECT_NEAR(half.Brightest(0), 127, 3);
    EXPECT_EQ(half.Brightest(1), 0);

    Text()->SetAlpha(0.0f);
    EXPECT_TRUE(Draw().Lit().Empty());
}

TEST_F(TextDrawTest, AnInvisibleTextDrawsNothingAndAMovedOneIsDrawnWhereItIsNow)
{
    SetText({4, 4}, {30, 30}, {{"text", "HI"}, {"fontSize", "16"}});
    Load();
    const Frame::Box before = Draw().Lit();
    ASSERT_FALSE(before.Empty());
    InstanceEntity* instance = Text()->GetInstance();
    instance->SetVisible(false);
    EXPECT_TRUE(Draw().Lit().Empty());

    instance->SetVisible(true);
    instance->SetPosition(instance->GetPosition() + b2Vec2(20, 25));
    const Frame::Box after = Draw().Lit();
    EXPECT_EQ(after.minX, before.minX + 20);
    EXPECT_EQ(after.maxX, before.maxX + 20);
    EXPECT_EQ(after.minY, before.minY + 25);
    EXPECT_EQ(after.maxY, before.maxY + 25);
}

TEST_F(TextDrawTest, TheTextSetByABehaviourIsDrawn)
{
    SetText({4, 4}, {60, 60}, {{"text", "I"}, {"fontSize", "16"}});
    Load();
    const Frame::Box narrow = Draw().Lit();
    Text()->SetText("IIII");
    const Frame::Box wide = Draw().Lit();
    EXPECT_EQ(wide.minX, narrow.minX);
    EXPECT_GT(wide.maxX, narrow.maxX + 10);
}

TEST_F(TextDrawTest, ABlockDrawsItsLinesUnderEachOtherWithinTheInstance)
{
    SetText({4, 4}, {60, 60},
            {{"text", "HI\nHI"}, {"fontSize", "12"}, {"multiline", "1"}, {"anchorX", "1"}, {"anchorY", "1"}});
    Load();
    const Frame frame = Draw();
    EXPECT_EQ(frame.CountLitBands(), 2);
    const Frame::Box lit = frame.Lit();
    // Both lines right-aligned, the block against the top edge.
    EXPECT_LE(60 - (lit.maxX + 1), 3);
    EXPECT_GE(lit.minX, 30);
    EXPECT_LE(60 - (lit.maxY + 1), 6);
    EXPECT_GT(lit.minY, 28);
}

// Rasterised at the font size times the zoom and laid out in world units, a
// text covers twice the screen pixels at zoom 2, in a font of twice the size.
TEST_F(TextDrawTest, AtZoomTwoTheTextCoversTwiceThePixels)
{
    SetText({2, 2}, {30, 30}, {{"text", "HI"}, {"fontSize", "10"}});
    Load(320.0f);
    const Frame::Box one = Draw().Lit();
    ASSERT_EQ(Text()->GetPixelSize(), 10);
    m_level.reset();
    Load(640.0f);
    ASSERT_EQ(Text()->GetPixelSize(), 20);
    const Frame::Box two = Draw().Lit();
    ASSERT_FALSE(one.Empty());
    ASSERT_FALSE(two.Empty());
    const float ratio = static_cast<float>(two.Height()) / static_cast<float>(one.Height());
    EXPECT_NEAR(ratio, 2.0f, 0.3f) << one.Height() << " then " << two.Height();
    // The bottom-left of the ink stays on the same world point.
    EXPECT_NEAR(two.minX, 2 * one.minX, 2);
    EXPECT_NEAR(two.minY, 2 * one.minY, 2);
}

}  // namespace
