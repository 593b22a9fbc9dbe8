// The text component: activation and its parameters, the font's pixel size
// against the camera and the atlas, anchoring of lines and blocks, following
// the instance, resizes and refused faces. Drawing is in TextDrawTest.cpp.
#include "game/components/TextComponent.h"

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontAtlas.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextLine.h"
#include "game/components/CameraComponent.h"
#include "game/components/FontPixelSize.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/FontMediaFolder.h"
#include "support/GlTestContext.h"
#include "support/LevelRecords.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using App::InstanceEntity;
using App::TextComponent;

constexpr std::uint64_t LayerId = 500;

// Component kind 3 makes the loaded instance carry a text. Parameters are pairs of strings,
// numbers and flags included, and the list is taken by value so that it can be moved into the
// record.
DataWriter::InstanceRecord TextRecord(b2Vec2 centre, b2Vec2 half, DataWriter::Parameters parameters,
                                      std::uint64_t layer = LayerId)
{
    DataWriter::InstanceRecord record;
    record.object.componentKind = 3;
    record.object.rectangle = {centre - half, centre + half};
    record.object.parameters = std::move(parameters);
    record.layerId = layer;
    return record;
}

// A level built piece by piece, in a folder of its own that holds the default
// face: one layer, optionally a camera, and texts read from writer-made
// instance records.
class TextComponentTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The context must be current before a level
    // rasterises a font or MaxTextureSize asks the driver for its limit.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Reads the layer first, so that texts can name it by id. FinishLoading is left to each test,
    // which makes the time before activation observable.
    TextComponentTest()
    {
        m_application.Resize(800.0f, 600.0f);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        m_layer = TestSupport::ReadLayer(m_level, layer);
    }

    // The window is sized before the camera is made, since the camera's scale follows from its
    // height. The tests add the camera before FinishLoading, because a text picks its pixel size
    // when it activates.
    void AddCamera(float windowHeight)
    {
        m_application.Resize(800.0f, windowHeight);
        m_level.CreateCameraComponent(m_level.CreateInstance());
    }

    // The text returned is not active yet: its font, line and node come with FinishLoading.
    TextComponent* AddText(b2Vec2 centre, b2Vec2 half, DataWriter::Parameters parameters = {},
                           std::uint64_t layer = LayerId)
    {
        return TestSupport::ReadInstance(m_level, TextRecord(centre, half, std::move(parameters), layer))
            ->GetTextComponent();
    }

    // Asks the level for the path, as the text must. Font::Get returns the same font for the same
    // path, pixel size and characters, so comparing with its result proves that the text uses this
    // very file at this size.
    boost::filesystem::path FacePath(const std::string& face) const
    {
        return m_level.GetMediaPath("Media/Font/" + face + ".ttf");
    }

    // Declared first, so the folder with the faces is there before the level is built and goes
    // away after it.
    TestSupport::FontMediaFolder m_media{"text-component"};
    TorvEngine::Application m_application;
    TestSupport::FakeLevelHost m_host{&m_application};
    App::LevelRuntime m_level{&m_application, &m_host};
    App::LevelLayerEntity* m_layer = nullptr;
};

// Compares edge by edge, so that a failure names the edge that is off. EXPECT_FLOAT_EQ allows 4
// units in the last place, which absorbs rounding from the layout arithmetic.
void ExpectBox(const b2AABB& box, const b2AABB& expected)
{
    EXPECT_FLOAT_EQ(box.lowerBound.x, expected.lowerBound.x);
    EXPECT_FLOAT_EQ(box.lowerBound.y, expected.lowerBound.y);
    EXPECT_FLOAT_EQ(box.upperBound.x, expected.upperBound.x);
    EXPECT_FLOAT_EQ(box.upperBound.y, expected.upperBound.y);
}

// Looks at the text before and after loading. Font, line and node are made together at activation,
// after the instance's reset, so the layout already uses the rectangle from the data: (100 - 40,
// 50 - 10) gives the corner (60, 40).
TEST_F(TextComponentTest, ActivatesAfterTheResetWithItsParameters)
{
    TextComponent* text = AddText({100, 50}, {40, 10},
                                  {{"text", "Hello"}, {"colour", "rgba(255, 0, 0, 0)"}, {"fontSize", "12"}});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetInstance()->GetTextComponent(), text);
    EXPECT_FALSE(text->IsActive());
    EXPECT_EQ(text->GetRenderNode(), nullptr);
    EXPECT_EQ(text->GetFont(), nullptr);
    EXPECT_EQ(text->GetPixelSize(), 0);

    m_level.FinishLoading();
    ASSERT_TRUE(text->IsActive());
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(text->GetLine()->GetText(), "Hello");
    EXPECT_FALSE(text->IsMultiline());
    EXPECT_EQ(text->GetPixelSize(), 12);
    // The parameter's alpha is not used: the text starts opaque.
    const TextComponent::Colour red{255, 0, 0, 255};
    EXPECT_EQ(text->GetColour(), red);
    EXPECT_EQ(text->GetLine()->GetColour(), red);

    const TorvRenderer::RenderNode* node = text->GetRenderNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetScene(), m_layer->GetRenderScene());
    ExpectBox(node->GetBounds(), text->GetTextBounds());
    // Anchored at the bottom-left corner of the rectangle the reset gave.
    EXPECT_FLOAT_EQ(text->GetTextBounds().lowerBound.x, 60.0f);
    EXPECT_FLOAT_EQ(text->GetTextBounds().lowerBound.y, 40.0f);
}

// Calls made too early are neither applied nor remembered. The setters, the resize and
// GetTextBounds must all bear a text that has no font, line or node.
TEST_F(TextComponentTest, ChangesBeforeActivationDoNothing)
{
    TextComponent* text = AddText({100, 50}, {40, 10}, {{"text", "From the data"}});
    InstanceEntity* instance = text->GetInstance();
    // A behaviour that activates before the text, and changes of the instance
    // before its reset: nothing is made yet to change.
    text->SetText("Too early");
    text->SetAlpha(0.5f);
    instance->SetPosition(1, 2);
    instance->SetDepth(4);
    instance->SetVisible(false);
    // The application reaches the level's listeners whether they are active or not, and an
    // inactive text has nothing to rasterise again.
    m_application.Resize(800.0f, 640.0f);
    EXPECT_FALSE(text->IsActive());
    EXPECT_EQ(text->GetText(), "");
    const b2AABB early = text->GetTextBounds();
    // Before activation the bounds are a single point, so a caller gets an empty box and not stale
    // or undefined values.
    EXPECT_EQ(early.lowerBound, early.upperBound);

    m_level.FinishLoading();
    EXPECT_EQ(text->GetText(), "From the data");
    // Still opaque: the early SetAlpha(0.5f) left no trace.
    EXPECT_EQ(text->GetColour().a, 255);
    EXPECT_EQ(text->GetRenderNode()->GetDepth(), 0);
}

// Fixes the defaults: face VeraBd, size 9, white, a single line, anchored at the bottom left. An
// empty text still has a box, with no width but the height of a line, starting at the rectangle's
// corner (5, 5).
TEST_F(TextComponentTest, WithoutParametersASmallWhiteLineInTheDefaultFace)
{
    TextComponent* text = AddText({10, 10}, {5, 5});
    m_level.FinishLoading();
    EXPECT_EQ(text->GetFont(), TorvEngine::Font::Get(FacePath("VeraBd"), 9, TorvEngine::FontCharacters));
    EXPECT_EQ(text->GetPixelSize(), 9);
    EXPECT_FALSE(text->IsMultiline());
    EXPECT_EQ(text->GetText(), "");
    EXPECT_EQ(text->GetColour(), (TextComponent::Colour{255, 255, 255, 255}));
    ExpectBox(text->GetTextBounds(), {{5, 5}, {5, 5 + text->GetLine()->GetSize().y}});
}

TEST_F(TextComponentTest, TheFaceNamesAFileInTheFontFolder)
{
    // Takes the face from the machine's font directory, so the test needs that file to be
    // installed.
    m_media.AddFace("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", "Vera");
    TextComponent* text = AddText({10, 10}, {5, 5}, {{"fontFace", "Vera"}});
    m_level.FinishLoading();
    EXPECT_EQ(text->GetFont(), TorvEngine::Font::Get(FacePath("Vera"), 9, TorvEngine::FontCharacters));
}

TEST_F(TextComponentTest, AFaceThatIsAPathIsRefused)
{
    // Covers both kinds of separator, a leading slash and the bare parent name. Each would lead
    // out of the font folder or into a folder below it, while a face may only name a file directly
    // inside.
    for (const char* face : {"../VeraBd", "..", "Sub/VeraBd", "/VeraBd", "Sub\\VeraBd", "..\\Font\\VeraBd"}) {
        SCOPED_TRACE(face);
        TestSupport::FakeLevelHost host(&m_application);
        App::LevelRuntime level(&m_application, &host);
        // The face is checked at activation and not when the record is read, so this line must
        // succeed for each of them. No layer is needed for the check.
        TestSupport::ReadInstance(level, TextRecord({0, 0}, {5, 5}, {{"fontFace", face}}));
        try {
            level.FinishLoading();
            // ADD_FAILURE records the failure without throwing, so the handler below cannot
            // swallow it. An exception of another type is not caught here and fails the test as
            // well.
            ADD_FAILURE() << "accepted";
        } catch (const TorvUtil::InvalidDataException& e) {
            // Searching for the face within its quotes makes sure the message names exactly this
            // value: a bare '..' would also be found inside a longer path.
            EXPECT_NE(std::string(e.what()).find(std::string("'") + face + "'"), std::string::npos) << e.what();
        }
    }
}

// The message must hold the full path that was tried, so that whoever made the data can see which
// file is absent.
TEST_F(TextComponentTest, AMissingFontFileIsNamed)
{
    AddText({10, 10}, {5, 5}, {{"fontFace", "Missing"}});
    try {
        m_level.FinishLoading();
        ADD_FAILURE() << "loaded";
    } catch (const TorvUtil::InvalidDataException& e) {
        EXPECT_NE(std::string(e.what()).find(FacePath("Missing").string()), std::string::npos) << e.what();
    }
}

// The font is rasterised at the font size times the camera's scale, truncated,
// and never below 1.
TEST_F(TextComponentTest, ThePixelSizeIsTheFontSizeTimesTheCameraScale)
{
    // The default size of 9 at zoom 2 gives 18. A height of 1080 is 3.375 times 320, which counts
    // as zoom 3, so size 10 gives 30. Below 320 the zoom is a fraction: 240 gives 0.75 and 6.75,
    // cut to 6, and 8 gives 0.025 and 0.225, which would be 0 and is raised to 1.
    const struct {
        const char* name;
        float windowHeight; // 0: no camera
        const char* fontSize; // null: no parameter
        int pixelSize;
    } cases[] = {
        {"without camera the default size", 0, nullptr, 9},
        {"without camera the font size", 0, "20", 20},
        {"zoom 2 doubles it", 640, nullptr, 18},
        {"zoom 3 triples it", 1080, "10", 30},
        {"zoom 0.75 truncates 6.75 to 6", 240, nullptr, 6},
        {"a window 8 pixels high still gets a 1-pixel font", 8, nullptr, 1},
        {"a font size of 0 gets 1", 0, "0", 1},
        {"a negative font size gets 1", 0, "-5", 1},
        {"an unreadable font size is the default", 0, "big", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeLevelHost host(&m_application);
        App::LevelRuntime level(&m_application, &host);
        // A height of 0 leaves the window as the case before set it. The last three cases thus run
        // in a window 8 pixels high, which does not matter without a camera.
        if (c.windowHeight > 0) {
            m_application.Resize(800.0f, c.windowHeight);
            level.CreateCameraComponent(level.CreateInstance());
        }
        DataWriter::Parameters parameters{{"text", "Hi"}};
        // A null pointer leaves the parameter out altogether, which tests the default. An
        // unreadable value is a different case with the same result.
        if (c.fontSize != nullptr)
            parameters.push_back({"fontSize", c.fontSize});
        TextComponent* text = TestSupport::ReadInstance(level, TextRecord({0, 0}, {5, 5}, parameters))
                                  ->GetTextComponent();
        level.FinishLoading();
        EXPECT_EQ(text->GetPixelSize(), c.pixelSize);
    }
}

// The font is rasterised larger as the zoom grows, 24 pixels at zoom 2 and 36 at zoom 3 for size
// 12, and the layout divides by the scale again. The line's size in level units therefore stays
// near the one measured without a camera.
TEST_F(TextComponentTest, TheTextKeepsItsWorldSizeAtEveryZoom)
{
    TextComponent* plain = AddText({0, 0}, {5, 5}, {{"text", "Nest"}, {"fontSize", "12"}});
    m_level.FinishLoading();
    const b2Vec2 size = plain->GetLine()->GetSize();
    for (const float windowHeight : {640.0f, 960.0f, 1440.0f}) {
        SCOPED_TRACE(windowHeight);
        TestSupport::FakeLevelHost host(&m_application);
        App::LevelRuntime level(&m_application, &host);
        m_application.Resize(800.0f, windowHeight);
        level.CreateCameraComponent(level.CreateInstance());
        TextComponent* text =
            TestSupport::ReadInstance(level, TextRecord({0, 0}, {5, 5}, {{"text", "Nest"}, {"fontSize", "12"}}))
                ->GetTextComponent();
        level.FinishLoading();
        // Hinting at the larger sizes moves the advances by a fraction of a unit.
        EXPECT_NEAR(text->GetLine()->GetSize().x, size.x, 1.5f);
        EXPECT_NEAR(text->GetLine()->GetSize().y, size.y, 1.0f);
    }
}

// Asks the current context for its limit, so the test holds on any driver.
GLint MaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// At zoom 3 the wanted size is 6,000,000,000, more than an int can hold. It has to be limited
// before it is converted, and the load must still succeed.
TEST_F(TextComponentTest, AHugeFontSizeIsHeldToWhatTheAtlasHolds)
{
    AddCamera(960.0f);
    TextComponent* text = AddText({0, 0}, {5, 5}, {{"text", "Hi"}, {"fontSize", "2000000000"}});
    ASSERT_NO_THROW(m_level.FinishLoading());
    const int glyphs = App::FontPixelSize::CountGlyphs(TorvEngine::FontCharacters);
    EXPECT_EQ(glyphs, 92);
    EXPECT_TRUE(App::FontPixelSize::Fits(glyphs, text->GetPixelSize(), MaxTextureSize()));
    // One pixel more would no longer fit, so the size chosen is the largest possible and not
    // merely a small one that works.
    EXPECT_FALSE(App::FontPixelSize::Fits(glyphs, text->GetPixelSize() + 1, MaxTextureSize()));
}

TEST_F(TextComponentTest, AlphaIsTruncatedToAByteAndHeldWithinRange)
{
    TextComponent* text = AddText({0, 0}, {5, 5}, {{"text", "Fade"}, {"colour", "rgba(10, 20, 30, 40)"}});
    m_level.FinishLoading();
    // Alpha is multiplied by 255 and cut: 0.5 gives 127.5 and so 127, 0.999 gives 254.7 and so
    // 254. Values outside 0 to 1 go to the nearer end. Not a number becomes 0, which has to be
    // settled before the conversion, since converting it to an integer is undefined.
    const struct {
        float alpha;
        int byte;
    } cases[] = {
        {0.5f, 127}, {0.0f, 0}, {1.0f, 255}, {0.999f, 254}, {0.25f, 63},
        {1.5f, 255}, {-0.25f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        text->SetAlpha(c.alpha);
        // Red, green and blue stay as the parameter set them; only alpha changes.
        EXPECT_EQ(text->GetColour(), (TextComponent::Colour{10, 20, 30, static_cast<unsigned char>(c.byte)}));
        // The line holds a colour of its own, which must be kept equal to the component's or the
        // change would not be drawn.
        EXPECT_EQ(text->GetLine()->GetColour(), text->GetColour());
    }
}

// The point at fraction (ax, ay) of the line lies on the point at the same
// fraction of the instance's scaled rectangle.
TEST_F(TextComponentTest, ALineLiesOnItsAnchoredPointOfTheRectangle)
{
    const struct {
        const char* name;
        float ax, ay;
    } cases[] = {
        {"bottom-left on bottom-left", 0, 0},
        {"bottom-right on bottom-right", 1, 0},
        {"centred", 0.5f, 0.5f},
        {"top-right on top-right", 1, 1},
        {"top-left on top-left", 0, 1},
        {"a quarter in from the left, three quarters up", 0.25f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeLevelHost host(&m_application);
        App::LevelRuntime level(&m_application, &host);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        TestSupport::ReadLayer(level, layer);
        // The anchors travel as text such as "0.250000", the way a level file holds them.
        TextComponent* text = TestSupport::ReadInstance(level, TextRecord({100, 50}, {40, 10},
                                                                          {{"text", "Anchor"},
                                                                           {"anchorX", std::to_string(c.ax)},
                                                                           {"anchorY", std::to_string(c.ay)}}))
                                  ->GetTextComponent();
        level.FinishLoading();
        // Scaled after loading, so the line has to be placed anew. The half size (40, 10) becomes
        // (60, 20) around (100, 50).
        text->GetInstance()->SetScale(1.5f, 2.0f);
        // The scaled rectangle: 40 to 160 across, 30 to 70 up.
        const b2Vec2 rectPoint(40 + 120 * c.ax, 30 + 40 * c.ay);
        // For anchor (0.25, 0.75) the rectangle's point is (70, 60), and a quarter of the line's
        // width and three quarters of its height lie before it.
        const b2Vec2 size = text->GetLine()->GetSize();
        const b2AABB box = text->GetTextBounds();
        EXPECT_NEAR(box.lowerBound.x + c.ax * size.x, rectPoint.x, 1e-4f);
        EXPECT_NEAR(box.lowerBound.y + c.ay * size.y, rectPoint.y, 1e-4f);
        // The box is as large as the line itself: the instance's scale moves the anchor point but
        // does not stretch the text.
        EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, size.x, 1e-4f);
        EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, size.y, 1e-4f);
        // The line is drawn with that same point at its position.
        EXPECT_NEAR(text->GetLine()->GetPosition().x, rectPoint.x, 1e-4f);
        EXPECT_NEAR(text->GetLine()->GetPosition().y, rectPoint.y, 1e-4f);
        ExpectBox(text->GetRenderNode()->GetBounds(), box);
    }
}

// A block spans the instance's scaled width whatever its anchor; anchor x
// aligns the lines within it and anchor y puts it against the bottom or top.
TEST_F(TextComponentTest, ABlockWrapsAtTheInstanceWidth)
{
    const struct {
        const char* name;
        float ax, ay;
        float scaleX;
    } cases[] = {
        {"left, at the bottom", 0, 0, 1},
        {"centred", 0.5f, 0.5f, 1},
        {"right, at the top", 1, 1, 1},
        {"twice as wide when scaled", 0, 0, 2},
    };
    const std::string words = "Words that need more than a hundred units";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeLevelHost host(&m_application);
        App::LevelRuntime level(&m_application, &host);
        TextComponent* text = TestSupport::ReadInstance(level, TextRecord({200, 100}, {50, 40},
                                                                          {{"text", words},
                                                                           {"multiline", "1"},
                                                                           {"anchorX", std::to_string(c.ax)},
                                                                           {"anchorY", std::to_string(c.ay)}}))
                                  ->GetTextComponent();
        level.FinishLoading();
        // Changing the scale after loading has to wrap the words again at the new width and not
        // only move the block.
        text->GetInstance()->SetScaleX(c.scaleX);
        ASSERT_TRUE(text->IsMultiline());
        const TorvEngine::TextBlock* block = text->GetBlock();
        const float width = 100 * c.scaleX;
        const float left = 200 - width / 2;
        EXPECT_FLOAT_EQ(block->GetSize().x, width);
        // With one line only, neither the wrapping nor the difference between the block's top and
        // bottom line would be tested.
        ASSERT_GT(block->GetLineCount(), 1);
        for (int i = 0; i < block->GetLineCount(); ++i) {
            const TorvEngine::TextLine& line = block->GetLine(i);
            EXPECT_LE(line.GetSize().x, width);
            // The space a line leaves free is shared out by anchor x: none of it to the left at 0,
            // half at 0.5, all of it at 1.
            EXPECT_NEAR(line.GetPosition().x, left + (width - line.GetSize().x) * c.ax, 1e-3f) << "line " << i;
        }
        // The bottom line sits on the block's bottom edge.
        const float bottom = block->GetLine(block->GetLineCount() - 1).GetPosition().y;
        // The rectangle reaches from 60 to 140. At anchor y 0 the block's bottom edge is at 60; at
        // 1 its top is at 140, so its bottom edge lies the block's height below that.
        EXPECT_NEAR(bottom, (1 - c.ay) * 60 + c.ay * (140 - block->GetSize().y), 1e-3f);
        // The bounds are the whole rectangle of the instance, even where the lines fill only part
        // of its height. A single line differs here, since its bounds are the line's own.
        ExpectBox(text->GetTextBounds(), {{left, 60}, {left + width, 140}});
    }
}

// Alignment only shifts finished lines and must not affect where they break. The first round
// stores its line count and the later ones are held to it.
TEST_F(TextComponentTest, ABlockWrapsTheSameAtEveryAlignment)
{
    const std::string words = "Words that need more than a hundred units";
    int lines = 0;
    for (const char* ax : {"0", "0.5", "1"}) {
        SCOPED_TRACE(ax);
        TestSupport::FakeLevelHost host(&m_application);
        App::LevelRuntime level(&m_application, &host);
        TextComponent* text = TestSupport::ReadInstance(
                                  level, TextRecord({0, 0}, {50, 40}, {{"text", words}, {"multiline", "1"}, {"anchorX", ax}}))
                                  ->GetTextComponent();
        level.FinishLoading();
        if (lines == 0)
            lines = text->GetBlock()->GetLineCount();
        EXPECT_EQ(text->GetBlock()->GetLineCount(), lines);
    }
}

TEST_F(TextComponentTest, TheTextAndItsNodeFollowTheInstance)
{
    TextComponent* text = AddText({100, 50}, {40, 10}, {{"text", "Follow"}, {"anchorX", "1"}});
    m_level.FinishLoading();
    InstanceEntity* instance = text->GetInstance();
    const TorvRenderer::RenderNode* node = text->GetRenderNode();
    const b2Vec2 size = text->GetLine()->GetSize();
    // The changes add up. Moved to (200, 100), half size (40, 10) has its right edge at 240 and
    // its bottom at 90. Half size (20, 30) gives 220 and 70. Scale (2, 0.5) makes that (40, 15),
    // so 240 and 85. The turn leaves both edges where they are.
    const struct {
        const char* name;
        void (*change)(InstanceEntity&);
        float right;  // where the text's right edge is then
        float bottom; // and its bottom edge
    } cases[] = {
        {"moved", [](InstanceEntity& i) { i.SetPosition(200, 100); }, 240, 90},
        {"resized", [](InstanceEntity& i) { i.SetSize(20, 30); }, 220, 70},
        {"scaled", [](InstanceEntity& i) { i.SetScale(2, 0.5f); }, 240, 85},
        {"turned: text is not turned", [](InstanceEntity& i) { i.SetPositionAndRotation(b2Vec2(200, 100), 1.0f); },
         240, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*instance);
        const b2AABB box = text->GetTextBounds();
        EXPECT_FLOAT_EQ(box.upperBound.x, c.right);
        EXPECT_FLOAT_EQ(box.lowerBound.y, c.bottom);
        EXPECT_FLOAT_EQ(text->GetLine()->GetPosition().x, c.right);
        EXPECT_FLOAT_EQ(text->GetLine()->GetPosition().y, c.bottom);
        // With anchor x 1 the box hangs to the left of the right edge. The width is the one
        // measured before the first change, since neither size nor scale alters the line.
        ExpectBox(node->GetBounds(), {{c.right - size.x, c.bottom}, {c.right, c.bottom + size.y}});
    }
    instance->SetDepth(-3);
    EXPECT_EQ(node->GetDepth(), -3);
}

// The text is anchored at its left, so longer words push the right edge outward. The node's bounds
// must grow with it, or the node would still stand for the shorter text.
TEST_F(TextComponentTest, SettingTheTextLaysItOutAndMovesTheNode)
{
    TextComponent* text = AddText({100, 50}, {40, 10}, {{"text", "A"}});
    m_level.FinishLoading();
    const float narrow = text->GetTextBounds().upperBound.x;
    text->SetText("A wider text");
    EXPECT_EQ(text->GetLine()->GetText(), "A wider text");
    EXPECT_GT(text->GetTextBounds().upperBound.x, narrow);
    ExpectBox(text->GetRenderNode()->GetBounds(), text->GetTextBounds());
}

TEST_F(TextComponentTest, AControlCharacterInABlockIsRefused)
{
    TextComponent* text = AddText({0, 0}, {50, 10}, {{"text", "fine"}, {"multiline", "1"}});
    m_level.FinishLoading();
    // The refusal comes straight from SetText and not from a later draw.
    EXPECT_THROW(text->SetText("tab\there"), TorvUtil::NotSupportedException);
    // A single line takes any character.
    TextComponent* line = AddText({0, 0}, {50, 10}, {{"text", "fine"}});
    EXPECT_NO_THROW(line->SetText("tab\there"));
}

TEST_F(TextComponentTest, AResizeRasterisesAgainAtTheCamerasNewScale)
{
    // The application tells the text and the camera in an order of its own;
    // the text asks the camera itself.
    TextComponent* text = AddText({100, 50}, {40, 10}, {{"text", "Resize"}, {"anchorX", "0.5"}});
    AddCamera(640.0f);
    m_level.FinishLoading();
    // Size 9 at zoom 2. The camera was added after the text's record, which is early enough
    // because the size is settled in FinishLoading.
    ASSERT_EQ(text->GetPixelSize(), 18);
    // Changed after activation on purpose: a resize makes a new font and line, and these values
    // must be carried over in place of the ones from the data.
    text->SetAlpha(0.5f);
    text->SetText("Kept");
    const b2Vec2 size = text->GetLine()->GetSize();

    m_application.Resize(800.0f, 960.0f);
    EXPECT_EQ(m_level.GetCamera()->GetScale(), 3.0f);
    EXPECT_EQ(text->GetPixelSize(), 27);
    EXPECT_EQ(text->GetFont(), TorvEngine::Font::Get(FacePath("VeraBd"), 27, TorvEngine::FontCharacters));
    EXPECT_EQ(text->GetLine()->GetText(), "Kept");
    EXPECT_EQ(text->GetLine()->GetColour().a, 127);
    EXPECT_NEAR(text->GetLine()->GetSize().x, size.x, 1.5f);
    // The line stays centred on x = 100, although its width may differ slightly at the new pixel
    // size.
    EXPECT_NEAR(text->GetLine()->GetPosition().x, 100.0f, 1e-4f);

    // A minimised window: the camera keeps its zoom, and so does the text.
    m_application.Resize(0.0f, 0.0f);
    EXPECT_EQ(text->GetPixelSize(), 27);
}

// The application tells its listeners in an order of its own. Here the
// camera hears of the resize only after the text: the text passes it to the
// camera first and rasterises at the camera's new scale all the same.
TEST_F(TextComponentTest, AResizeReachesTheCameraThroughTheTextWhenTheCameraWouldHearLater)
{
    TextComponent* text = AddText({100, 50}, {40, 10}, {{"text", "Resize"}});
    AddCamera(640.0f);
    m_level.FinishLoading();
    App::CameraComponent* camera = m_level.GetCamera();
    ASSERT_EQ(camera->GetScale(), 2.0f);
    ASSERT_EQ(text->GetPixelSize(), 18);
    // The camera's listener base is private; a C-style cast reaches it.
    auto* cameraListener = (TorvEngine::ApplicationStateChangeListener*)camera;
    // From here on the application no longer tells the camera of a resize, so a new camera scale
    // can only have come through the text.
    m_application.RemoveStateChangeListener(cameraListener);

    m_application.Resize(800.0f, 960.0f);
    EXPECT_EQ(camera->GetScale(), 3.0f);
    EXPECT_EQ(text->GetPixelSize(), 27);
    EXPECT_EQ(text->GetFont(), TorvEngine::Font::Get(FacePath("VeraBd"), 27, TorvEngine::FontCharacters));
    // Laid out in level units at the new scale: font pixels over 3.
    EXPECT_FLOAT_EQ(text->GetLine()->GetSize().y,
                    (text->GetFont()->GetAscender() - text->GetFont()->GetDescender()) / 3.0f);

    // The late notice, given by hand with the same size. Hearing it a second time must change
    // nothing.
    camera->OnResized({800.0f, 960.0f});
    EXPECT_EQ(text->GetPixelSize(), 27);
    // Puts the registration back, so the level is torn down in the state it was set up in.
    m_application.AddStateChangeListener(cameraListener);
}

// With no camera the scale stays 1 whatever the window's height. The block, its text and its kind
// must survive the resize too.
TEST_F(TextComponentTest, WithoutCameraAResizeKeepsTheFontSize)
{
    TextComponent* text = AddText({0, 0}, {5, 5}, {{"text", "Same"}, {"multiline", "1"}});
    m_level.FinishLoading();
    m_application.Resize(800.0f, 1440.0f);
    EXPECT_EQ(text->GetPixelSize(), 9);
    EXPECT_TRUE(text->IsMultiline());
    EXPECT_EQ(text->GetBlock()->GetLine(0).GetText(), "Same");
}

// The text activates with font and layout but has no scene to stand in. Moving it and setting its
// text lay it out again and must cope with the absent node.
TEST_F(TextComponentTest, WithoutALayerThereIsNoNode)
{
    TextComponent* text = AddText({10, 20}, {4, 2}, {{"text", "Nowhere"}}, 999);
    m_level.FinishLoading();
    EXPECT_TRUE(text->IsActive());
    EXPECT_EQ(text->GetRenderNode(), nullptr);
    text->GetInstance()->SetPosition(1, 2);
    text->SetText("Still nowhere");
}

// The pixel-size rule alone, against a 1024-texel atlas: 92 glyphs fit up to
// 101 pixels (10 columns of 10 rows, 1010 texels tall), not at 102 (1030).
TEST(FontPixelSizeTest, HoldsTheSizeWithinWhatTheAtlasHolds)
{
    // Very large and infinite sizes must be limited while they are still floats, since converting
    // a float beyond an int's range is undefined. The lower bound of 1 also catches sizes below 1,
    // negative ones and not a number, so a font size that can be made always comes out.
    const struct {
        const char* name;
        float size;
        int pixelSize;
    } cases[] = {
        {"truncated toward zero", 6.75f, 6},
        {"whole sizes stay", 40.0f, 40},
        {"the largest that fits", 101.9f, 101},
        {"one more is held back", 102.0f, 101},
        {"far larger", 5000.0f, 101},
        {"larger than an int", 1e20f, 101},
        {"infinite", std::numeric_limits<float>::infinity(), 101},
        {"below 1", 0.5f, 1},
        {"negative", -3.0f, 1},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(App::FontPixelSize::Clamp(c.size, 92, 1024), c.pixelSize);
    }
}

TEST(FontPixelSizeTest, FitsAsTheAtlasLaysItsCellsOut)
{
    // Columns are the texture's width over the pixel size, rounded down, and rows are the glyphs
    // over the columns, rounded up: 1024 / 40 gives 25 columns, and 92 glyphs then take 4 rows. In
    // 8 texels at size 1 there are 8 columns and 12 rows, and the height that needs, 32, is more
    // than the texture has.
    const struct {
        const char* name;
        int glyphs, pixelSize, maxTexture;
        bool fits;
    } cases[] = {
        {"92 at 9 pixels: one row", 92, 9, 1024, true},
        {"92 at 40 pixels: 4 rows of 25, 256 tall", 92, 40, 1024, true},
        {"92 at 101 pixels: 1010 tall", 92, 101, 1024, true},
        {"92 at 102 pixels: 1030 tall", 92, 102, 1024, false},
        {"a cell wider than the texture", 1, 1025, 1024, false},
        {"one glyph as wide as the texture", 1, 1023, 1024, true},
        {"92 at 1 pixel in a 16-texel texture: 6 rows of 16", 92, 1, 16, true},
        {"92 at 1 pixel in an 8-texel texture: 12 rows, 32 tall", 92, 1, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(App::FontPixelSize::Fits(c.glyphs, c.pixelSize, c.maxTexture), c.fits);
    }
}

// The rule is the atlas's own layout: it fits exactly where an atlas can be made.
TEST(FontPixelSizeTest, FitsWhereTheAtlasCanBeMade)
{
    for (const int maxTexture : {64, 256, 1024}) {
        // Goes one past the texture's width, so that sizes where not even one glyph fits across
        // are tried as well.
        for (int size = 1; size <= maxTexture + 1; ++size) {
            bool made = true;
            try {
                TorvEngine::FontAtlas atlas(92, size, maxTexture);
            } catch (const TorvUtil::ArgumentException&) {
                made = false;
            }
            EXPECT_EQ(App::FontPixelSize::Fits(92, size, maxTexture), made) << size << " in " << maxTexture;
        }
    }
}

TEST(FontPixelSizeTest, CountsThePrintableCharactersAndTheQuestionMark)
{
    EXPECT_EQ(App::FontPixelSize::CountGlyphs(TorvEngine::FontCharacters), 92);
    // The repeated a counts once and the space not at all, which leaves a and b. The question mark
    // is added although the string lacks it, so the result is 3, and an empty string still gives
    // 1.
    EXPECT_EQ(App::FontPixelSize::CountGlyphs("aab "), 3);
    EXPECT_EQ(App::FontPixelSize::CountGlyphs(""), 1);
}

}  // namespace
