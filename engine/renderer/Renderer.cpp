/*
 * Remembers the enable state and scissor flag it last set, so that repeated requests cost no
 * OpenGL calls, and issues the quad draws. That memory is not read back from OpenGL: enables
 * switched elsewhere go unnoticed, and ResetGraphics has to follow a re-created context. Quads are
 * drawn from whatever arrays the caller has set.
 */
#include "engine/renderer/Renderer.h"

#include <algorithm>

namespace TorvRenderer {

Renderer::Renderer()
    : Renderer(GLFunctions::System())
{
}

// m_gl is declared first because reading the unit count already calls through it.
Renderer::Renderer(const GLFunctions& gl)
    : m_gl(gl)
    , m_textureUnitCount(ReadTextureUnitCount())
    , m_currentState(*this)
{
    EnsureQuadIndices(100);
}

void Renderer::ApplyState(const GLState& wanted)
{
    wanted.ApplyDifferences(m_currentState, m_gl);
    m_currentState = wanted;
}

void Renderer::DrawQuads(int count)
{
    EnsureQuadIndices(count);
    // The pointer is taken after the table has grown, since growing can move it; 100 quads make
    // 600 indices.
    m_gl.DrawElements(GL_TRIANGLES, 6 * count, GL_UNSIGNED_SHORT, m_quadIndices.GetData());
}

void Renderer::DrawQuad()
{
    m_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Renderer::SetScissorEnabled(bool on)
{
    if (m_scissorEnabled && !on) {
        m_gl.Disable(GL_SCISSOR_TEST);
    } else if (!m_scissorEnabled && on) {
        m_gl.Enable(GL_SCISSOR_TEST);
    }
    m_scissorEnabled = on;
}

void Renderer::ResetGraphics()
{
    m_textureUnitCount = ReadTextureUnitCount();
    m_currentState = GLState(*this);
}

void Renderer::EnsureQuadIndices(int count)
{
    m_quadIndices.Ensure(count);
}

// The state record has room for GLTextureUnits::Capacity units, so a larger
// count is clamped; a failed query leaves 0 behind, and unit 0 always exists.
int Renderer::ReadTextureUnitCount() const
{
    GLint count = 0;
    m_gl.GetIntegerv(GL_MAX_TEXTURE_UNITS, &count);
    return std::clamp(static_cast<int>(count), 1, GLTextureUnits::Capacity);
}

void GLAPIENTRY glOrthof(float left, float right, float bottom, float top, float zNear, float zFar)
{
    ::glOrtho(left, right, bottom, top, zNear, zFar);
}

} // namespace TorvRenderer
