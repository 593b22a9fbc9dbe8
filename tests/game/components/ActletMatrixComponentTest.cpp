// The actlet matrix: the grid laid out at activation, the cell quads it writes,
// their animation and render node, the parameters it refuses, then drawing
// through the level camera read back from a real context.
#include "game/components/ActletMatrixComponent.h"

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/RenderNode.h"
#include "game/model/AnimationInstance.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/LevelCanvas.h"
#include "support/LevelRecords.h"
#include "support/MediaFolder.h"
#include "support/PixelReadback.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"

#include <boost/filesystem.hpp>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using App::ActletMatrixComponent;
using App::ActletVertex;
using App::InstanceEntity;
using TestSupport::Rgba;

// Ids of the two layers that NewLevel makes. Tests that need an instance without a layer use 999,
// which neither of them has.
constexpr std::uint64_t LayerId = 500;
constexpr std::uint64_t FaintLayerId = 501;
constexpr std::uint64_t ObjectId = 4242;
// Pi / 2 rounded to a float, so a turn by it leaves tiny errors in the corners. ExpectCorners
// allows for them.
constexpr float HalfPi = 1.5707964f;

// Animation ids of the test sets.
constexpr std::uint64_t RedThenGreen = 77;

TorvUtil::TimeStep Step(float seconds)
{
    return TorvUtil::TimeStep(seconds, 1, seconds);
}

constexpr Rgba Black{0, 0, 0, 255};
constexpr Rgba Red{255, 0, 0, 255};
constexpr Rgba Green{0, 255, 0, 255};
constexpr Rgba White{255, 255, 255, 255};

// Two texels wide, red then green: each frame of the flashing animation shows
// one half of this one texture, as every cell draws the set's first texture.
DataWriter::TextureRecord RedGreen()
{
    // Two equal rows of red then green, so the colour depends on u alone: below 0.5 is red, above
    // it green.
    std::vector<unsigned char> pixels;
    for (int row = 0; row < 2; ++row) {
        pixels.insert(pixels.end(), Red.begin(), Red.end());
        pixels.insert(pixels.end(), Green.begin(), Green.end());
    }
    // Nearest filtering keeps the halves apart. Blending across u = 0.5 would mix red and green
    // and break the exact pixel comparisons.
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST);
}

// Red for half a second, then green for half a second. The second frame names
// a texture index the cells ignore.
DataWriter::AnimationRecord Flash()
{
    // The frames differ in where u starts, 0 or 0.5, so tests can tell the current frame from the
    // first vertex alone. One whole run takes a second.
    return {RedThenGreen,
            {},
            "flash",
            2,
            {{1, 0, DataWriter::RectangleTexCoords(0, 0, 0.5f, 1)}, {1, 5, DataWriter::RectangleTexCoords(0.5f, 0, 1, 1)}}};
}

// A level built piece by piece in a folder of the test's own, which holds the
// animation sets: "Actlets.panim" with the red-green texture and
// "Bare.panim" with the same animation and no texture. A 320 x 320 window at
// zoom 1 whose lower-left 64 x 64 pixels are the test context's framebuffer;
// the camera stands at (160, 160), so world points (0..64, 0..64) are the
// pixels read back.
class ActletMatrixTest : public ::testing::Test {
protected:
    static constexpr int Window = 320;

    ActletMatrixTest()
    {
        const boost::filesystem::path anims = m_media.MakeMediaFolder("Anims");
        DataWriter::AnimationSetFile set;
        set.textures = {RedGreen()};
        set.animations = {Flash()};
        DataWriter::WriteAnimationSetFile(anims / "Actlets.panim", set);
        // Only the textures go; the animations stay in the set for the second file.
        set.textures.clear();
        DataWriter::WriteAnimationSetFile(anims / "Bare.panim", set);

        m_application.Resize(Window, Window);
        // Every test starts with a level that is still loading. Table tests call NewLevel again
        // for each case, which drops this one.
        NewLevel();
    }

    // A level still loading, with its record, the two layers and the camera.
    // Tables start a new one for each case: instances made after loading
    // activate before their reset, on an instance of no size.
    void NewLevel()
    {
        // The new level is built before the assignment destroys the old one. Matrix and instance
        // pointers taken from the old level must not be used after this.
        m_level = std::make_unique<App::LevelRuntime>(&m_application, &m_host);
        DataWriter::LevelRecord level;
        level.width = 64;
        level.height = 64;
        // The refusal test looks for this name in the error message.
        level.fileName = "Actlets.plevel";
        TestSupport::ReadLevelEntity(*m_level, level);
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        DataWriter::LayerRecord faint;
        faint.id = FaintLayerId;
        faint.alpha = 0.5f;
        TestSupport::ReadLayer(*m_level, layer);
        TestSupport::ReadLayer(*m_level, faint);
        DataWriter::InstanceRecord camera;
        camera.object.componentKind = 4;
        // The rectangle's middle is (160, 160), half the window on both axes, which puts world (0,
        // 0) at the window's lower-left corner.
        camera.object.rectangle = {{150, 150}, {170, 170}};
        camera.layerId = LayerId;
        TestSupport::ReadInstance(*m_level, camera);
    }

    // An instance of the actlet-matrix kind centred on `centre` with half size
    // `half`, playing the flashing animation unless `animation` is 0.
    ActletMatrixComponent* AddMatrix(b2Vec2 centre, b2Vec2 half, DataWriter::Parameters parameters = {},
                                     std::uint64_t animation = RedThenGreen, std::uint64_t layer = LayerId,
                                     const std::string& set = "Actlets.panim")
    {
        DataWriter::InstanceRecord record;
        // Every matrix gets the same id, so a test adds at most one to a level. The refusal test
        // expects this number in the message.
        record.object.id = ObjectId;
        record.object.componentKind = 7;
        record.object.animationSet = set;
        // `half` is half the extent: a centre of (100, 50) with a half size of (32, 16) gives a
        // rectangle of 68..132 by 34..66.
        record.object.rectangle = {centre - half, centre + half};
        record.object.parameters = std::move(parameters);
        // For 0 the parameter is left out altogether instead of being written as "0".
        if (animation != 0)
            record.object.parameters.push_back({"defaultAnimation", std::to_string(animation)});
        record.layerId = layer;
        InstanceEntity* instance = TestSupport::ReadInstance(*m_level, record);
        // The component is not active yet: its grid and render node appear in FinishLoading. The
        // pointer is good only while this level lives.
        return instance->GetActletMatrixComponent();
    }

    // Clears to black and lets the level draw.
    void Draw() { m_canvas.Draw(*m_level, Window); }

    TestSupport::MediaFolder m_media{"actlet-matrix"};
    TorvEngine::Application m_application;
    // Takes the address of m_application, so it has to be declared after it.
    TestSupport::FakeLevelHost m_host{&m_application};
    TestSupport::LevelCanvas m_canvas;
    // Declared last and so destroyed first, while the application, the host and the media folder
    // it was built on still exist.
    std::unique_ptr<App::LevelRuntime> m_level;
};

// The centre of cell `index`'s quad: the mean of its four corners.
b2Vec2 CellCentre(const ActletMatrixComponent& matrix, int index)
{
    // The mean of the corners is the centre at any turn or scale, as a quad stays a parallelogram.
    // Corners (68, 34), (100, 34), (68, 66) and (100, 66) give (84, 50).
    b2Vec2 sum(0, 0);
    for (int corner = 0; corner < 4; ++corner) {
        // Vertices lie in one flat array, four to a cell: cell 1 owns 4 to 7. Positions are
        // current only after Rebuild.
        const ActletVertex& v = matrix.GetVertices()[4 * index + corner];
        sum += b2Vec2(v.x, v.y);
    }
    return 0.25f * sum;
}

// Corners come in the order lower left, lower right, upper left, upper right of the unturned cell,
// not around its outline. Call it after Rebuild.
void ExpectCorners(const ActletMatrixComponent& matrix, int index, const std::array<b2Vec2, 4>& corners)
{
    for (int corner = 0; corner < 4; ++corner) {
        const ActletVertex& v = matrix.GetVertices()[4 * index + corner];
        EXPECT_NEAR(v.x, corners[corner].x, 1e-4f) << "cell " << index << " corner " << corner;
        EXPECT_NEAR(v.y, corners[corner].y, 1e-4f) << "cell " << index << " corner " << corner;
    }
}

// Each axis takes size / cell size, rounded, and never less than 1. Cells default to 32, so 64 x
// 32 gives 2 x 1, and 10 / 32 rounds to 0 but is raised to 1. Negative cells, as in 64 / -8 = -8,
// also end at 1, and so does 0 / 0.
TEST_F(ActletMatrixTest, TheGridIsTheInstanceSizeInCellsRounded)
{
    const struct {
        const char* name;
        // Half extents, so {50, 16} stands for an instance 100 wide and 32 high.
        b2Vec2 half;
        DataWriter::Parameters parameters;
        int columns;
        int rows;
    } cases[] = {
        {"64 x 32 with default cells", {32, 16}, {}, 2, 1},
        {"100 wide with cells of 32: 3.125 gives 3", {50, 16}, {{"actletWidth", "32"}}, 3, 1},
        {"112 wide: 3.5 rounds up to 4", {56, 16}, {}, 4, 1},
        {"10 wide: at least one column", {5, 5}, {}, 1, 1},
        {"an instance of no size: one cell", {0, 0}, {}, 1, 1},
        {"rows from the height", {8, 40}, {{"actletWidth", "16"}, {"actletHeight", "8"}}, 1, 10},
        {"a negative cell size: one cell", {32, 32}, {{"actletWidth", "-8"}, {"actletHeight", "-8"}}, 1, 1},
        {"cells of size 0 on an instance of size 0", {0, 0}, {{"actletWidth", "0"}, {"actletHeight", "0"}}, 1, 1},
        {"an unreadable size takes the default", {32, 32}, {{"actletWidth", "wide"}}, 2, 2},
        {"the largest grid", {64, 64}, {{"actletWidth", "1"}, {"actletHeight", "1"}}, 128, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewLevel();
        ActletMatrixComponent* matrix = AddMatrix({0, 0}, c.half, c.parameters);
        // Activation happens here and fixes the grid. The counts below need no Rebuild.
        m_level->FinishLoading();
        EXPECT_EQ(matrix->GetColumns(), c.columns);
        EXPECT_EQ(matrix->GetRows(), c.rows);
        EXPECT_EQ(matrix->GetCells().size(), static_cast<std::size_t>(c.columns * c.rows));
        // Room for four vertices per cell is made at activation, before any quad has been written.
        EXPECT_EQ(matrix->GetVertices().size(), static_cast<std::size_t>(4 * c.columns * c.rows));
    }
}

TEST_F(ActletMatrixTest, CellsGoColumnByColumnEachWithItsOwnPlayback)
{
    // 96 x 64 with default cells of 32 gives 3 columns and 2 rows.
    ActletMatrixComponent* matrix = AddMatrix({0, 0}, {48, 32});
    m_level->FinishLoading();
    ASSERT_EQ(matrix->GetColumns(), 3);
    ASSERT_EQ(matrix->GetRows(), 2);
    const std::vector<App::ActletCell>& cells = matrix->GetCells();
    const App::Animation* animation = matrix->GetInstance()->GetDefaultAnimation();
    ASSERT_NE(animation, nullptr);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        // The index is column * rows + row. With 2 rows, cell 5 is column 5 / 2 = 2 and row 5 % 2
        // = 1.
        EXPECT_EQ(cells[i].column, static_cast<int>(i) / 2);
        EXPECT_EQ(cells[i].row, static_cast<int>(i) % 2);
        ASSERT_NE(cells[i].animation, nullptr);
        // The cells share one animation but each has a playback of its own. The inner loop
        // compares every pair, so a playback used twice would be found.
        EXPECT_EQ(cells[i].animation->GetAnimation(), animation);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(cells[i].animation, cells[j].animation);
    }
    // The cells lie where their column and row say.
    matrix->Rebuild();
    // Cells 0 and 2 are the bottom cells of the first two columns; cells 0 and 1 are stacked in
    // the first column and so share their x.
    EXPECT_LT(CellCentre(*matrix, 0).x, CellCentre(*matrix, 2).x);
    EXPECT_LT(CellCentre(*matrix, 0).y, CellCentre(*matrix, 1).y);
    EXPECT_EQ(CellCentre(*matrix, 0).x, CellCentre(*matrix, 1).x);
}

TEST_F(ActletMatrixTest, WithoutDefaultAnimationCellsHaveNoPlaybackAndTexCoordsZero)
{
    ActletMatrixComponent* matrix = AddMatrix({0, 0}, {32, 16}, {}, 0);
    m_level->FinishLoading();
    matrix->Rebuild();
    // Makes sure that both quads were really written before their texture coordinates are checked.
    ASSERT_EQ(matrix->GetDrawnCells(), 2);
    for (const App::ActletCell& cell : matrix->GetCells())
        EXPECT_EQ(cell.animation, nullptr);
    // With all four corners at (0, 0), a quad shows a single texel of the texture.
    for (const ActletVertex& v : matrix->GetVertices()) {
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
}

// Quads and their centres for an instance as it stands after each change.
TEST_F(ActletMatrixTest, CellQuadsFollowTheInstanceAndTheCellAngle)
{
    // Half the diagonal of a 32 x 32 cell, about 22.63: how far a corner lies from the cell's
    // centre. At 45 degrees the lower-left corner swings to straight below the centre, hence (84,
    // 50 - d).
    const float d = 16.0f * std::sqrt(2.0f);
    const struct {
        const char* name;
        // The grid's centre is this position rounded: (10.4, -2.5) becomes (10, -3), halves going
        // away from zero. The cell centres then lie 16 to either side, at x = -6 and x = 26.
        b2Vec2 position;
        // In radians, unlike the cell angle below, which is a parameter in degrees.
        float angle;
        // Scales offsets and quads alike. With (2, 0.5) the first centre moves from 100 - 16 to
        // 100 - 32 = 68, and its quad becomes 64 x 16: 36..100 by 42..58.
        b2Vec2 scale;
        b2Vec2 half; // 0: as read (32 x 16)
        // Turns each cell about its own centre and leaves the centres where they are.
        float cellAngleDegrees;
        // In the order of ExpectCorners. After a quarter turn the first centre's offset (-16, 0)
        // becomes (0, -16), giving (100, 34), and the corner offset (-16, -16) becomes (16, -16),
        // giving (116, 18).
        std::array<b2Vec2, 4> firstCell;
        b2Vec2 secondCentre;
    } cases[] = {
        {"64 x 32 with default cells: centres 16 either side", {100, 50}, 0, {1, 1}, {0, 0}, 0,
         {{{68, 34}, {100, 34}, {68, 66}, {100, 66}}}, {116, 50}},
        {"the grid's centre is rounded to whole pixels", {10.4f, -2.5f}, 0, {1, 1}, {0, 0}, 0,
         {{{-22, -19}, {10, -19}, {-22, 13}, {10, 13}}}, {26, -3}},
        {"scaled: centres and quads stretch", {100, 50}, 0, {2, 0.5f}, {0, 0}, 0,
         {{{36, 42}, {100, 42}, {36, 58}, {100, 58}}}, {132, 50}},
        {"resized after activation: the grid keeps its shape, centres spread", {100, 50}, 0, {1, 1}, {64, 16}, 0,
         {{{52, 34}, {84, 34}, {52, 66}, {84, 66}}}, {132, 50}},
        {"a quarter turn turns the grid and the cells", {100, 50}, HalfPi, {1, 1}, {0, 0}, 0,
         {{{116, 18}, {116, 50}, {84, 18}, {84, 50}}}, {100, 66}},
        {"cells turned by 45 degrees on an upright grid", {100, 50}, 0, {1, 1}, {0, 0}, 45,
         {{{84, 50 - d}, {84 + d, 50}, {84 - d, 50}, {84, 50 + d}}}, {116, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewLevel();
        ActletMatrixComponent* matrix =
            AddMatrix({100, 50}, {32, 16}, {{"actletAngle", std::to_string(c.cellAngleDegrees)}});
        m_level->FinishLoading();
        InstanceEntity* instance = matrix->GetInstance();
        instance->SetPositionAndRotation(c.position, c.angle);
        instance->SetScale(c.scale.x, c.scale.y);
        // The size is set after activation, so the grid stays 2 x 1. At 128 wide each column takes
        // 64, so the centres lie 32 to either side of 100 while the quads remain 32 wide.
        if (c.half.x != 0)
            instance->SetSize(c.half.x, c.half.y);
        // Changes to the instance only mark the cells as out of date; Rebuild writes the quads and
        // clears the mark.
        EXPECT_TRUE(matrix->IsDirty());
        matrix->Rebuild();
        EXPECT_FALSE(matrix->IsDirty());
        ASSERT_EQ(matrix->GetDrawnCells(), 2);
        ExpectCorners(*matrix, 0, c.firstCell);
        EXPECT_NEAR(CellCentre(*matrix, 1).x, c.secondCentre.x, 1e-4f);
        EXPECT_NEAR(CellCentre(*matrix, 1).y, c.secondCentre.y, 1e-4f);
    }
}

TEST_F(ActletMatrixTest, CentresDivideTheInstanceIntoEqualParts)
{
    // 100 wide with cells of 32: three 32-pixel quads centred 33.3 pixels apart.
    ActletMatrixComponent* matrix = AddMatrix({0, 0}, {50, 16}, {{"actletWidth", "32"}});
    m_level->FinishLoading();
    matrix->Rebuild();
    ASSERT_EQ(matrix->GetDrawnCells(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The columns divide the 100 pixels by 3, which puts the centres at -33.3, 0 and 33.3.
        EXPECT_NEAR(CellCentre(*matrix, i).x, (i - 1) * 100.0f / 3.0f, 1e-4f);
        // Vertices 0 and 1 of a cell are its two lower corners, so their distance is its width. It
        // stays 32 and is not stretched to the 33.3 between centres.
        EXPECT_NEAR(matrix->GetVertices()[4 * i + 1].x - matrix->GetVertices()[4 * i].x, 32.0f, 1e-4f);
    }
}

TEST_F(ActletMatrixTest, ActivatesOnlyAfterLoadingWithANodeOnItsLayer)
{
    ActletMatrixComponent* matrix = AddMatrix({10, 20}, {4, 2});
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->GetInstance()->GetComponents().front(), matrix);
    EXPECT_FALSE(matrix->IsActive());
    EXPECT_EQ(matrix->GetRenderNode(), nullptr);
    // Changes before activation reach no node and lay out no cells.
    matrix->GetInstance()->SetDepth(3);
    // Rebuild may be called before activation; it then finds no cells and draws none.
    matrix->Rebuild();
    EXPECT_EQ(matrix->GetDrawnCells(), 0);

    m_level->FinishLoading();
    ASSERT_TRUE(matrix->IsActive());
    const TorvRenderer::RenderNode* node = matrix->GetRenderNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetScene(), m_level->FindLevelLayer(App::EntityId(LayerId))->GetRenderScene());
    // The bounds are the instance's rectangle, 10 - 4 by 20 - 2, not the cell's quad, which is 32
    // wide here.
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(6, 18));
    EXPECT_EQ(node->GetBounds().upperBound, b2Vec2(14, 22));
    // The depth of 3 set while loading did not carry over to the node.
    EXPECT_EQ(node->GetDepth(), 0);
}

TEST_F(ActletMatrixTest, WithoutALayerThereIsNoNode)
{
    // No layer has the id 999, so there is no render scene to put a node in.
    ActletMatrixComponent* matrix = AddMatrix({10, 20}, {4, 2}, {}, RedThenGreen, 999);
    m_level->FinishLoading();
    EXPECT_TRUE(matrix->IsActive());
    EXPECT_EQ(matrix->GetRenderNode(), nullptr);
    // These calls have no expectations: the test passes if moving, reordering and updating get by
    // without a node.
    matrix->GetInstance()->SetPosition(1, 2);
    matrix->GetInstance()->SetDepth(4);
    m_level->Update(Step(0.25f));
}

TEST_F(ActletMatrixTest, TheNodeFollowsTheInstance)
{
    ActletMatrixComponent* matrix = AddMatrix({10, 20}, {4, 2});
    m_level->FinishLoading();
    InstanceEntity* instance = matrix->GetInstance();
    const TorvRenderer::RenderNode* node = matrix->GetRenderNode();
    instance->SetPosition(100, 200);
    // Bounds change at once, without a Rebuild: 100 - 4 = 96. Doubling the x scale below gives 100
    // - 8 = 92, and a half size of 1 then reaches up to 100 + 2 = 102.
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(96, 198));
    instance->SetScale(2, 1);
    EXPECT_EQ(node->GetBounds().lowerBound, b2Vec2(92, 198));
    instance->SetSize(1, 1);
    EXPECT_EQ(node->GetBounds().upperBound, b2Vec2(102, 201));
    // Clears the mark left by the moves above, so the check at the end tells what the depth change
    // alone does.
    matrix->Rebuild();
    // The depth moves the node without touching the cells.
    instance->SetDepth(-7);
    EXPECT_EQ(node->GetDepth(), -7);
    EXPECT_FALSE(matrix->IsDirty());
}

TEST_F(ActletMatrixTest, CellsAnimateWhileTheInstanceIsEnabled)
{
    ActletMatrixComponent* matrix = AddMatrix({0, 0}, {32, 16});
    m_level->FinishLoading();
    matrix->Rebuild();
    // Reads the quads as last rebuilt, so a new frame shows up here only after Rebuild.
    const auto firstU = [matrix] { return matrix->GetVertices()[0].u; };
    EXPECT_EQ(firstU(), 0.0f);

    m_level->Update(Step(0.5f));
    EXPECT_TRUE(matrix->IsDirty());
    matrix->Rebuild();
    // 0.5 seconds is exactly the border between the frames, and the border belongs to the second
    // one.
    EXPECT_EQ(firstU(), 0.5f);
    for (const App::ActletCell& cell : matrix->GetCells())
        EXPECT_FLOAT_EQ(cell.animation->GetTime(), 0.5f);

    // A step that moves no clock leaves the quads as they are.
    m_level->Update(Step(0.0f));
    EXPECT_FALSE(matrix->IsDirty());

    matrix->GetInstance()->SetDisabled(true);
    m_level->Update(Step(0.25f));
    // A disabled instance stops its cells' clocks, so there is nothing to rebuild and the times
    // stay at 0.5.
    EXPECT_FALSE(matrix->IsDirty());
    for (const App::ActletCell& cell : matrix->GetCells())
        EXPECT_FLOAT_EQ(cell.animation->GetTime(), 0.5f);

    matrix->GetInstance()->SetDisabled(false);
    m_level->Update(Step(0.5f));
    EXPECT_TRUE(matrix->IsDirty());
    matrix->Rebuild();
    // 0.5 + 0.5 reaches the end of the animation at 1 second, and it starts again with the first
    // frame.
    EXPECT_EQ(firstU(), 0.0f);
}

TEST_F(ActletMatrixTest, RefusesCellSizesAndGridsItCannotDraw)
{
    // Infinities and NaN are read as numbers and refused, whereas unreadable text such as "wide"
    // takes the default. The grid limit is 16384 cells, or 128 x 128: a width of 129 gives 129 *
    // 128 = 16512 and fails. A cell width of 0 makes 64 / 0 infinite, which the message prints as
    // such.
    const struct {
        const char* name;
        b2Vec2 half;
        DataWriter::Parameters parameters;
        // Only a part of the message, searched for as a substring.
        const char* named;
    } cases[] = {
        {"an infinite width", {32, 32}, {{"actletWidth", "inf"}}, "'actletWidth' is not a finite number"},
        {"a width that is not a number", {32, 32}, {{"actletWidth", "nan"}}, "'actletWidth' is not a finite number"},
        {"a height of minus infinity", {32, 32}, {{"actletHeight", "-inf"}},
         "'actletHeight' is not a finite number"},
        {"one cell more than a draw can hold", {64.5f, 64}, {{"actletWidth", "1"}, {"actletHeight", "1"}},
         "'actletWidth' and 'actletHeight' give a grid of 129 x 128 cells, more than 16384"},
        {"too many columns on one row", {10000, 0}, {{"actletWidth", "1"}}, "give a grid of 20000 x 1 cells"},
        {"cells of width 0 on a wide instance", {32, 32}, {{"actletWidth", "0"}}, "give a grid of inf x 2 cells"},
        {"an infinite cell angle", {32, 32}, {{"actletAngle", "inf"}}, "'actletAngle' is not a finite number"},
        {"a cell angle that is not a number", {32, 32}, {{"actletAngle", "nan"}},
         "'actletAngle' is not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewLevel();
        // Reading the record succeeds even with bad parameters; the refusal comes at activation,
        // in FinishLoading.
        AddMatrix({0, 0}, c.half, c.parameters);
        // Caught by hand because the text matters too: it must name the object, the level file and
        // the parameter. An exception of another type still fails the test.
        try {
            m_level->FinishLoading();
            ADD_FAILURE() << "loaded";
        } catch (const TorvUtil::InvalidDataException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Actlet matrix of object 4242"), std::string::npos) << message;
            EXPECT_NE(message.find("\"Actlets.plevel\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}

// No tolerance: these tests draw pure colours at full alpha, so nothing is blended or rounded.
#define EXPECT_PIXEL(x, y, colour) EXPECT_PIXEL_NEAR(x, y, colour, 0)

TEST_F(ActletMatrixTest, CellsDrawTheirFramesFromTheFirstTexture)
{
    // Two cells of 16 over a 32 x 16 instance at (32, 32): world 16..48 by 24..40.
    AddMatrix({32, 32}, {16, 8}, {{"actletWidth", "16"}, {"actletHeight", "16"}});
    m_level->FinishLoading();
    Draw();
    // Pixel n covers world n to n + 1, so an extent of 16..48 lights pixels 16 to 47 and leaves 15
    // and 48 black.
    EXPECT_PIXEL(16, 24, Red);
    EXPECT_PIXEL(31, 32, Red);
    // Pixels 31 and 32 lie on either side of the edge the two cells share; both being red shows
    // there is no seam.
    EXPECT_PIXEL(32, 32, Red);
    EXPECT_PIXEL(47, 39, Red);
    EXPECT_PIXEL(15, 32, Black);
    EXPECT_PIXEL(48, 32, Black);
    EXPECT_PIXEL(32, 23, Black);
    EXPECT_PIXEL(32, 40, Black);

    // The second frame names texture 5, which the set lacks: the cells still
    // show its part of the first texture.
    m_level->Update(Step(0.5f));
    // No Rebuild is called here: drawing brings cells that are out of date up to date itself.
    Draw();
    EXPECT_PIXEL(16, 24, Green);
    EXPECT_PIXEL(47, 39, Green);
}

TEST_F(ActletMatrixTest, CellsLeaveGapsWhenTheInstanceIsNotWholeCellsWide)
{
    // 38 wide with cells of 16: two columns centred 9.5 either side of x = 32,
    // so the quads cover 14.5..30.5 and 33.5..49.5.
    AddMatrix({32, 32}, {19, 8}, {{"actletWidth", "16"}, {"actletHeight", "16"}});
    m_level->FinishLoading();
    Draw();
    // The pixel centres tested, 29.5 and 34.5, lie well inside the quads. Pixels 30 and 33 are
    // left out because their centres fall exactly on the edges at 30.5 and 33.5.
    EXPECT_PIXEL(29, 32, Red);
    EXPECT_PIXEL(31, 32, Black);
    EXPECT_PIXEL(32, 32, Black);
    EXPECT_PIXEL(34, 32, Red);
}

TEST_F(ActletMatrixTest, WhatEachInstanceStateDraws)
{
    const struct {
        const char* name;
        std::uint64_t animation;
        std::uint64_t layer;
        const char* set;
        // Applied after activation and before the half second passes. Lambdas without captures
        // convert to this plain function pointer.
        void (*change)(InstanceEntity&);
        // An enabled instance shows green by then and a disabled one is still red. At half alpha,
        // green over black is 255 * 0.5 = 127.5, expected as 128. The moved instance covers x
        // 40..56, which leaves this pixel black.
        Rgba after; // at (20, 20), after half a second
    } cases[] = {
        {"a disabled instance keeps its current frame", RedThenGreen, LayerId, "Actlets.panim",
         [](InstanceEntity& i) { i.SetDisabled(true); }, Red},
        {"an invisible instance draws nothing", RedThenGreen, LayerId, "Actlets.panim",
         [](InstanceEntity& i) { i.SetVisible(false); }, Black},
        {"moved away, the cells go with it", RedThenGreen, LayerId, "Actlets.panim",
         [](InstanceEntity& i) { i.SetPosition(48, 20); }, Black},
        {"without animation one texel of the first texture", 0, LayerId, "Actlets.panim", [](InstanceEntity&) {},
         Red},
        {"a layer at half alpha blends the cells", RedThenGreen, FaintLayerId, "Actlets.panim",
         [](InstanceEntity&) {}, {0, 128, 0, 255}},
        {"a set without texture draws white cells", RedThenGreen, LayerId, "Bare.panim", [](InstanceEntity&) {},
         White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewLevel();
        // A 16 x 16 instance over 12..28 with cells of 8, so 2 x 2 cells, and pixel (20, 20)
        // belongs to the upper-right one.
        ActletMatrixComponent* matrix = AddMatrix({20, 20}, {8, 8}, {{"actletWidth", "8"}, {"actletHeight", "8"}},
                                                  c.animation, c.layer, c.set);
        m_level->FinishLoading();
        c.change(*matrix->GetInstance());
        m_level->Update(Step(0.5f));
        Draw();
        // A tolerance of 1 lets the blended 127.5 round either way.
        EXPECT_PIXEL_NEAR(20, 20, c.after, 1);
    }
}

TEST_F(ActletMatrixTest, TheLargestGridDrawsEveryCellInOneCall)
{
    // 128 x 128 cells of one pixel over world -64..64: the framebuffer shows
    // the last quarter of the cells, the very last one at its top-right pixel.
    AddMatrix({0, 0}, {64, 64}, {{"actletWidth", "1"}, {"actletHeight", "1"}});
    m_level->FinishLoading();
    Draw();
    const std::vector<unsigned char> pixels = TestSupport::ReadFramebuffer();
    int unlit = 0;
    // Four bytes to a pixel. Red at 255 with no green rules out both the black background and the
    // second frame.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        if (pixels[i] != 255 || pixels[i + 1] != 0)
            ++unlit;
    }
    // Counting first gives one failure with a total instead of up to 4096 separate ones.
    EXPECT_EQ(unlit, 0);
    // This is column 127, row 127: cell 127 * 128 + 127 = 16383, the last in the vertex array.
    EXPECT_PIXEL(63, 63, Red);
}

}  // namespace
