#pragma once

#include "engine/renderer/IRenderNodeDelegate.h"
#include "game/components/InstanceComponent.h"
#include "game/model/InstanceEntityChangeListener.h"
#include "game/model/MemObject.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace TorvRenderer {
class RenderNode;
}

namespace TorvUtil {
class TimeStep;
}

namespace App {

class AnimationInstance;

// One tile of the grid: its column and row and its own playback of the
// instance's default animation (null when the instance names none; owned by
// the level runtime).
struct ActletCell {
    std::int32_t column = 0;
    std::int32_t row = 0;
    AnimationInstance* animation = nullptr;
};

// One corner of a cell's quad as OpenGL reads it: world pixels, then texture
// coordinates.
struct ActletVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// Fills an instance's rectangle with a grid of small animated tiles. Each
// cell is a quad of the "actletWidth" x "actletHeight" parameters (scaled with
// the instance) turned by "actletAngle" on top of the instance's rotation; the
// cell centres divide the instance's rectangle into equal parts and follow its
// position, rotation, size and scale. The grid's shape is fixed when the
// component activates. All cells are drawn in one call with the first texture
// of the instance's animation set; without one they are white. An instance
// without a layer gets no node and is never drawn.
class ActletMatrixComponent : public InstanceComponent,
                              public MemObject,
                              private InstanceEntityChangeListener,
                              private TorvRenderer::IRenderNodeDelegate {
public:
    // The most cells one grid may hold: every quad of the single draw must be
    // reachable through the renderer's 16-bit quad index table.
    static constexpr int MaxCells = 16384;

    // Registers with the instance, queues the activation and adds the
    // per-frame update.
    ActletMatrixComponent(LevelRuntime* levelRuntime, InstanceEntity* instance);
    // Deletes the node (which leaves its scene); not the animations.
    ~ActletMatrixComponent() override;

    // Rewrites the vertices from the instance and the cells' frames when
    // anything moved or animated since the last rewrite; the draw calls it.
    void Rebuild();

    bool IsActive() const { return m_active; }
    bool IsDirty() const { return m_dirty; }
    // Half the cell parameters, in pixels before scaling.
    float GetCellHalfWidth() const { return m_cellHalfWidth; }
    float GetCellHalfHeight() const { return m_cellHalfHeight; }
    // Radians added to the instance's rotation for every cell.
    float GetCellAngle() const { return m_cellAngle; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    // Column by column, and within a column from the bottom row up.
    const std::vector<ActletCell>& GetCells() const { return m_cells; }
    // Four a cell, left-bottom, right-bottom, left-top, right-top in the cell's
    // own frame; the first 4 x GetDrawnCells() were written by the last rebuild.
    const std::vector<ActletVertex>& GetVertices() const { return m_vertices; }
    int GetDrawnCells() const { return m_drawnCells; }
    TorvRenderer::RenderNode* GetRenderNode() const { return m_node.get(); }

private:
    // Reads the parameters, lays out the grid, starts one playback a cell and
    // joins the layer's scene. A cell size or angle that is not finite, or a
    // grid of more than MaxCells cells, throws TorvUtil::InvalidDataException
    // naming the parameter, the object and the level file.
    void OnActivate();
    void ReadParameters();
    void LayOutGrid();
    void CreateCells();
    void Update(const TorvUtil::TimeStep& step);
    void OnInstanceEntityChanged(int mask) override;
    void UpdateCellRot();
    void UpdateRenderNode();
    void Render(TorvRenderer::Renderer* renderer) override;

    std::unique_ptr<TorvRenderer::RenderNode> m_node;
    float m_cellHalfWidth = 0.0f;
    float m_cellHalfHeight = 0.0f;
    float m_cellAngle = 0.0f;
    // The sine and cosine of the instance's rotation plus the cell angle.
    b2Rot m_cellRot{0.0f};
    int m_columns = 1;
    int m_rows = 1;
    std::vector<ActletCell> m_cells;
    bool m_dirty = true;
    bool m_active = false;
    std::vector<ActletVertex> m_vertices;
    int m_drawnCells = 0;
};

}  // namespace App
