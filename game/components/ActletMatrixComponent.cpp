/*
 * Builds a grid of animated quads over an instance and draws them in one call. The constructor
 * only queues OnActivate and registers Update; activation then fixes the grid and creates the
 * cells, the vertex storage and the render node. After that, Update and OnInstanceEntityChanged
 * merely mark the vertices dirty when a frame advances or the instance moves. Render calls
 * Rebuild, which rewrites the vertices only if that mark is set, so several changes between two
 * draws cost one rewrite.
 */
#include "game/components/ActletMatrixComponent.h"

#include "engine/core/Exceptions.h"
#include "engine/core/FloatMath.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "engine/renderer/RenderNode.h"
#include "engine/renderer/Renderer.h"
#include "game/model/AnimationInstance.h"
#include "game/model/AnimationSet.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/ParameterSet.h"
#include "game/model/SharedObjectData.h"
#include "game/runtime/LevelRuntime.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>

namespace App {

namespace {

constexpr int VerticesPerCell = 4;
constexpr float DegreesToRadians = 0.017453292f;

static_assert(sizeof(ActletVertex) == 16 && offsetof(ActletVertex, u) == 8,
              "the vertex and texture-coordinate pointers take this layout");

// Changes that move the cells, and those that also move the render node.
constexpr int CellChanges = InstanceEntity::ChangedPosition | InstanceEntity::ChangedRotation |
                            InstanceEntity::ChangedSize | InstanceEntity::ChangedScale;
// A depth change reaches the node but not the cells, since the vertices hold only x and y.
constexpr int NodeChanges = CellChanges | InstanceEntity::ChangedDepth;

std::string ObjectName(const InstanceEntity* instance)
{
    const SharedObjectData* data = instance->GetData();
    return data != nullptr ? data->GetId().ToString() : "without record";
}

// Streams the number because std::to_string would print a count of 300 as 300.000000.
std::string FormatNumber(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

[[noreturn]] void ThrowInvalid(const LevelRuntime* level, const InstanceEntity* instance, const std::string& problem)
{
    const LevelEntity* levelEntity = level->GetLevelEntity();
    throw TorvUtil::InvalidDataException("Actlet matrix of object " + ObjectName(instance) + " in level file \"" +
                                         (levelEntity != nullptr ? levelEntity->GetFileName() : "") +
                                         "\": " + problem + ".");
}

// A float parameter; one that converts but is not finite ("inf", "nan")
// throws.
float ReadFinite(const LevelRuntime* level, const InstanceEntity* instance, const char* name, float defaultValue)
{
    const ParameterSet& parameters = instance->GetParameters();
    const float value = parameters.GetFloat(name, defaultValue);
    if (!std::isfinite(value)) {
        ThrowInvalid(level, instance, std::string("parameter '") + name + "' is not a finite number: '" +
                                          parameters.GetString(name, "") + "'");
    }
    return value;
}

// How many cells of half size `cellHalf` fit across `instanceHalf`, rounded,
// at least 1; kept as a float so that a count too large for an int (or
// infinite, for a cell of size 0) can still be refused.
float CellCount(float instanceHalf, float cellHalf)
{
    // Both arguments are halves, so their ratio equals that of the full sizes. An instance 200
    // wide with cells 32 wide gives 100 / 16 = 6.25, hence 6 columns.
    const float count = TorvUtil::Round(instanceHalf / cellHalf);
    // The comparison is also false for a NaN, such as 0 / 0, which therefore becomes 1 like any
    // count below 1.
    return count >= 1.0f ? count : 1.0f;
}

// The texture every cell is drawn with; 0 when the instance's set has none.
GLuint MatrixTexture(const InstanceEntity* instance)
{
    const AnimationSet* set = instance->GetAnimationSet();
    if (set == nullptr || set->GetTextures().empty() || set->GetTextures().front() == nullptr) {
        return 0;
    }
    return set->GetTextures().front()->GetName();
}

}  // namespace

ActletMatrixComponent::ActletMatrixComponent(LevelRuntime* levelRuntime, InstanceEntity* instance)
    : InstanceComponent(levelRuntime, instance), InstanceEntityChangeListener(instance)
{
    levelRuntime->AddDeferredCall([this] { OnActivate(); }, ActivatePriority);
    levelRuntime->AddUpdateHandler([this](const TorvUtil::TimeStep& step) { Update(step); }, UpdatePriority,
                                   false);
}

// Defaulted here rather than in the header, because deleting the node through its unique_ptr needs
// the complete RenderNode type.
ActletMatrixComponent::~ActletMatrixComponent() = default;

// The order matters: the cell rotation and the grid use the parameters, the cells use the grid's
// counts, and the vertex storage uses the number of cells.
void ActletMatrixComponent::OnActivate()
{
    ReadParameters();
    UpdateCellRot();
    LayOutGrid();
    CreateCells();
    // Rebuild writes through a raw pointer and never grows this vector, so it must keep four
    // vertices for every cell.
    m_vertices.assign(static_cast<std::size_t>(VerticesPerCell) * m_cells.size(), ActletVertex());
    m_dirty = true;

    InstanceEntity* instance = GetInstance();
    // Destroys an earlier node before the new one is made; assignment alone would let both exist
    // for a moment.
    m_node.reset();
    m_node = CreateLayerNode(instance->GetBounds(), this);
    m_active = true;
}

void ActletMatrixComponent::ReadParameters()
{
    const LevelRuntime* level = GetLevelRuntime();
    const InstanceEntity* instance = GetInstance();
    m_cellHalfWidth = ReadFinite(level, instance, "actletWidth", 32.0f) * 0.5f;
    m_cellHalfHeight = ReadFinite(level, instance, "actletHeight", 32.0f) * 0.5f;
    m_cellAngle = ReadFinite(level, instance, "actletAngle", 0.0f) * DegreesToRadians;
}

// The grid's shape is fixed here, from the unscaled half size.
void ActletMatrixComponent::LayOutGrid()
{
    const InstanceEntity* instance = GetInstance();
    const float columns = CellCount(instance->GetWidth(), m_cellHalfWidth);
    const float rows = CellCount(instance->GetHeight(), m_cellHalfHeight);
    // Each count is checked on its own first, so that the product below is
    // only ever taken of numbers that fit an int.
    if (!(columns <= MaxCells && rows <= MaxCells && columns * rows <= MaxCells)) {
        ThrowInvalid(GetLevelRuntime(), instance,
                     "parameters 'actletWidth' and 'actletHeight' give a grid of " + FormatNumber(columns) +
                                   " x " + FormatNumber(rows) + " cells, more than " + std::to_string(MaxCells));
    }
    m_columns = static_cast<int>(columns);
    m_rows = static_cast<int>(rows);
}

// Every cell gets its own playback of one animation, all starting at time 0,
// so the cells play in step.
void ActletMatrixComponent::CreateCells()
{
    LevelRuntime* level = GetLevelRuntime();
    Animation* animation = GetInstance()->GetDefaultAnimation();
    // Starting from an empty list keeps a repeated activation from appending a second grid.
    m_cells.clear();
    m_cells.reserve(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
    for (int column = 0; column < m_columns; ++column) {
        for (int row = 0; row < m_rows; ++row) {
            m_cells.push_back({column, row, level->CreateAnimationInstance(animation)});
        }
    }
}

void ActletMatrixComponent::Update(const TorvUtil::TimeStep& step)
{
    // A disabled instance freezes its playbacks, yet moving it still marks the vertices dirty
    // through the change listener.
    if (GetInstance()->IsDisabled()) {
        return;
    }
    // The loop doesn't stop at the first changed cell, because each playback has to advance by
    // this step.
    for (ActletCell& cell : m_cells) {
        if (cell.animation != nullptr && cell.animation->Update(step)) {
            m_dirty = true;
        }
    }
}

// One mask can carry several changes, so the tests are independent. The cached cell rotation is
// refreshed as soon as the instance turns, ready for the next Rebuild.
void ActletMatrixComponent::OnInstanceEntityChanged(int mask)
{
    if (mask & InstanceEntity::ChangedRotation) {
        UpdateCellRot();
    }
    if (mask & CellChanges) {
        m_dirty = true;
    }
    if (mask & NodeChanges) {
        UpdateRenderNode();
    }
}

void ActletMatrixComponent::UpdateCellRot()
{
    m_cellRot.Set(GetInstance()->GetRotation() + m_cellAngle);
}

void ActletMatrixComponent::UpdateRenderNode()
{
    // There is no node before activation or for an instance without a layer, and changes can
    // arrive in both cases.
    if (m_node) {
        m_node->SetBounds(GetInstance()->GetBounds());
        m_node->SetDepth(GetInstance()->GetDepth());
    }
}

void ActletMatrixComponent::Rebuild()
{
    if (!m_dirty) {
        return;
    }
    m_dirty = false;
    m_drawnCells = 0;

    const InstanceEntity* instance = GetInstance();
    // Only the centre is rounded to whole pixels; the cell offsets added to it keep their
    // fractions.
    const b2Vec2 centre = TorvUtil::Round(instance->GetPosition());
    const b2Vec2 half = instance->GetSize();
    const b2Vec2 scale = instance->GetScale();
    // Scale is applied along the instance's own axes before turning, so a stretched instance stays
    // a rectangle at any angle.
    const b2Rot rot = instance->GetRot();
    // The instance's half-extent vectors span the grid...
    const b2Vec2 across(rot.c * scale.x * half.x, rot.s * scale.x * half.x);
    const b2Vec2 up(-rot.s * scale.y * half.y, rot.c * scale.y * half.y);
    // ...and the cell's own, turned by the cell angle, span each quad.
    const b2Vec2 cellAcross(m_cellRot.c * scale.x * m_cellHalfWidth, m_cellRot.s * scale.x * m_cellHalfWidth);
    const b2Vec2 cellUp(-m_cellRot.s * scale.y * m_cellHalfHeight, m_cellRot.c * scale.y * m_cellHalfHeight);
    // Positions run from -1 to 1 across the instance, a span of 2. The counts are at least 1, so
    // the division is valid.
    const float columnStep = 2.0f / static_cast<float>(m_columns);
    const float rowStep = 2.0f / static_cast<float>(m_rows);

    static constexpr float NoTexCoords[8] = {};
    for (const ActletCell& cell : m_cells) {
        // The added 0.5 picks the middle of each part: with 4 columns the step is 0.5, and the
        // centres lie at -0.75, -0.25, 0.25 and 0.75.
        const float fx = (static_cast<float>(cell.column) + 0.5f) * columnStep - 1.0f;
        const float fy = (static_cast<float>(cell.row) + 0.5f) * rowStep - 1.0f;
        const b2Vec2 q = centre + fx * across + fy * up;
        // The corner order must match the order of the pairs in the animation's texture
        // coordinates, since both are indexed by the same corner below.
        const b2Vec2 corners[VerticesPerCell] = {q - cellAcross - cellUp, q + cellAcross - cellUp,
                                                 q - cellAcross + cellUp, q + cellAcross + cellUp};
        const float* texCoords = cell.animation != nullptr ? cell.animation->GetTexCoords() : NoTexCoords;
        // The counter doubles as the index of the next free quad, which keeps the written quads
        // contiguous from the start of the vector.
        ActletVertex* vertices = m_vertices.data() + VerticesPerCell * m_drawnCells;
        for (int corner = 0; corner < VerticesPerCell; ++corner) {
            vertices[corner] = {corners[corner].x, corners[corner].y, texCoords[2 * corner],
                                texCoords[2 * corner + 1]};
        }
        ++m_drawnCells;
    }
}

void ActletMatrixComponent::Render(TorvRenderer::Renderer* renderer)
{
    const InstanceEntity* instance = GetInstance();
    // Returning before Rebuild leaves the dirty mark set, so changes made while hidden are picked
    // up at the next visible draw.
    if (!instance->IsVisible()) {
        return;
    }
    Rebuild();
    // Also protects the front() calls below, which are undefined on an empty vector.
    if (m_drawnCells == 0) {
        return;
    }
    // Only an instance with a layer has a node, so only one with a layer is drawn.
    const float alpha = instance->GetLayer()->GetAlpha();
    const GLuint texture = MatrixTexture(instance);
    TorvRenderer::GLState state(*renderer);
    state.blend = true;
    state.vertexArray = true;
    // Without a texture both texturing and its coordinate array go off, so the quads show the
    // plain white set below with the layer's alpha.
    state.texture2D.unit[0] = texture != 0;
    state.textureCoordArray.unit[0] = texture != 0;
    renderer->ApplyState(state);

    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Both pointers refer into m_vertices, with the vertex size as stride to step over the
    // interleaved values. The vector must therefore not be resized before DrawQuads.
    glVertexPointer(2, GL_FLOAT, sizeof(ActletVertex), &m_vertices.front().x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(ActletVertex), &m_vertices.front().u);
    renderer->DrawQuads(m_drawnCells);
}

}  // namespace App
