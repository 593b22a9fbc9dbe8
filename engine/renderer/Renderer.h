#pragma once

#include "engine/renderer/GLFunctions.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/QuadIndexTable.h"

namespace TorvRenderer {

// The program's one drawing context over fixed-function OpenGL: it caches the
// enable state, holds the quad index table and filters scissor switches.
// Vertex, texture-coordinate and colour arrays, colours, blend functions,
// texture bindings and matrices are set by the callers through OpenGL.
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

    // Makes OpenGL's enable state match `wanted`, issuing only the differences.
    void ApplyState(const GLState& wanted);

    // Draws `count` (0..16384) quads from the arrays the caller has set, as one
    // indexed triangle draw.
    void DrawQuads(int count);

    // Draws the caller's first four vertices as one quad (a triangle strip).
    void DrawQuad();

    // Switches GL_SCISSOR_TEST; calls OpenGL only on a change.
    void SetScissorEnabled(bool on);

    // After the context was re-created: reads the texture-unit count again and
    // assumes everything off. The scissor flag and the index table are kept.
    void ResetGraphics();

private:
    void EnsureQuadIndices(int count);
    int ReadTextureUnitCount() const;

    GLFunctions m_gl;
    int m_textureUnitCount;
    GLState m_currentState;
    QuadIndexTable m_quadIndices;
    bool m_scissorEnabled = false;
};

// glOrtho in floats, as OpenGL ES names it.
void GLAPIENTRY glOrthof(float left, float right, float bottom, float top, float zNear, float zFar);

} // namespace TorvRenderer
