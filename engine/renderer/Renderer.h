#pragma once

#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/QuadBatch.h"
#include "engine/renderer/QuadIndexTable.h"

namespace TorvRenderer {

// The program's one drawing context over fixed-function OpenGL: it caches the
// enable state, holds the quad index table, filters scissor switches and
// queues runs of quads of one look to draw them as one call.
// Vertex, texture-coordinate and colour arrays, colours, blend functions,
// texture bindings and matrices are set by the callers through OpenGL, after
// ApplyState: that is where the queued quads are drawn, so every draw must
// apply its state before it touches anything else.
// Must be constructed, reset and used with the window's context current.
class Renderer {
public:
    // Reads the texture-unit count and assumes everything off in the context.
    Renderer();
    // As above, with every OpenGL call going through `gl`.
    explicit Renderer(const GLFunctions& gl);
    ~Renderer() = default;

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // GL_MAX_TEXTURE_UNITS as read at construction or the last reset, kept
    // within 1..GLTextureUnits::Capacity.
    int GetTextureUnitCount() const { return m_textureUnitCount; }

    // Draws the queued quads, then makes OpenGL's enable state match
    // `wanted`, issuing only the differences.
    void ApplyState(const GLState& wanted);

    // Draws a quad of `look` from its four corners (x, y pairs) and, when
    // textured, its eight texture coordinates, both copied. It is queued
    // behind the quads before it when they share its look and is drawn with
    // them in one call; a quad of another look first draws the queue.
    // ApplyState, a scissor switch and FlushQuads draw it too, so every
    // other draw keeps its place in the order. The state, colour, blend
    // function, arrays and texture binding it leaves are those of the last
    // quad drawn.
    void QueueQuad(const QuadLook& look, const float* corners, const float* texCoords);
    // Draws the queued quads now. The end of a scene's render and of a frame
    // call it.
    void FlushQuads();
    // Off: every quad is drawn at once on its own, as one triangle strip, so
    // that tests can compare the two ways of drawing. On by default.
    void SetQuadBatching(bool on);

    // Draws `count` (0..16384) quads from the arrays the caller has set, as one
    // indexed triangle draw.
    void DrawQuads(int count);

    // Draws the caller's first four vertices as one quad (a triangle strip).
    void DrawQuad();

    // Draws the queued quads, then switches GL_SCISSOR_TEST; calls OpenGL
    // only on a change.
    void SetScissorEnabled(bool on);

    // After the context was re-created: reads the texture-unit count again and
    // assumes everything off; quads still queued are dropped. The scissor flag
    // and the index table are kept.
    void ResetGraphics();

private:
    void EnsureQuadIndices(int count);
    void SendState(const GLState& wanted);
    void DrawQueuedQuads();
    int ReadTextureUnitCount() const;

    GLFunctions m_gl;
    int m_textureUnitCount;
    GLState m_currentState;
    QuadIndexTable m_quadIndices;
    // For the queued quads: the same pixels as each quad drawn alone.
    QuadIndexTable m_queuedQuadIndices{QuadIndexOrder::Strip};
    bool m_scissorEnabled = false;
    QuadBatch m_quadBatch;
    bool m_quadBatching = true;
};

// glOrtho in floats, as OpenGL ES names it.
void GLAPIENTRY glOrthof(float left, float right, float bottom, float top, float zNear, float zFar);

} // namespace TorvRenderer
