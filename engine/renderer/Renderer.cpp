/*
 * Keeps OpenGL enable-state changes and draws in order around a queue of quads. QueueQuad gathers
 * quads of equal look, and FlushQuads sends their state, colour, arrays and texture before it
 * draws them. ApplyState and the scissor and batching switches flush first, so queued quads are
 * drawn before anything changes under them. m_currentState mirrors what was last sent, which lets
 * SendState issue only the differences.
 */
#include "engine/renderer/Renderer.h"

#include <algorithm>

namespace TorvRenderer {

namespace {

// Room for the quads of a busy layer, so that a steady frame queues them
// without allocating.
constexpr int QueuedQuadsReserve = 1024;

} // namespace

Renderer::Renderer()
    : Renderer(GLFunctions::System())
{
}

// ReadTextureUnitCount calls through m_gl, so m_gl has to stay declared before m_textureUnitCount.
Renderer::Renderer(const GLFunctions& gl)
    : m_gl(gl)
    , m_textureUnitCount(ReadTextureUnitCount())
    , m_currentState(*this)
    , m_quadBatch(QueuedQuadsReserve)
{
    EnsureQuadIndices(100);
    m_queuedQuadIndices.Ensure(QueuedQuadsReserve);
}

void Renderer::ApplyState(const GLState& wanted)
{
    FlushQuads();
    SendState(wanted);
}

// Does not flush, because FlushQuads calls it while the batch still holds its quads; going through
// ApplyState there would recurse without end.
void Renderer::SendState(const GLState& wanted)
{
    wanted.ApplyDifferences(m_currentState, m_gl);
    m_currentState = wanted;
}

void Renderer::QueueQuad(const QuadLook& look, const float* corners, const float* texCoords)
{
    if (!m_quadBatch.Accepts(look)) {
        FlushQuads();
    }
    m_quadBatch.Add(look, corners, texCoords);
    if (!m_quadBatching) {
        FlushQuads();
    }
}

void Renderer::FlushQuads()
{
    if (m_quadBatch.IsEmpty()) {
        return;
    }
    const QuadLook& look = m_quadBatch.GetLook();
    GLState state(*this);
    state.vertexArray = true;
    state.blend = look.blend;
    state.texture2D.unit[0] = look.textured;
    state.textureCoordArray.unit[0] = look.textured;
    SendState(state);

    m_gl.Color4f(look.colour[0], look.colour[1], look.colour[2], look.colour[3]);
    // Set for every run, whatever the draw before left.
    m_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_gl.VertexPointer(2, GL_FLOAT, 0, m_quadBatch.GetCorners());
    if (look.textured) {
        m_gl.TexCoordPointer(2, GL_FLOAT, 0, m_quadBatch.GetTexCoords());
        m_gl.BindTexture(GL_TEXTURE_2D, look.texture);
    }
    if (m_quadBatching) {
        DrawQueuedQuads();
    } else {
        DrawQuad();
    }
    // The array pointers lead into the batch's own vectors and are read during the draw, so the
    // batch is emptied only afterwards.
    m_quadBatch.Clear();
}

void Renderer::DrawQueuedQuads()
{
    const int count = m_quadBatch.GetCount();
    m_queuedQuadIndices.Ensure(count);
    m_gl.DrawElements(GL_TRIANGLES, 6 * count, GL_UNSIGNED_SHORT, m_queuedQuadIndices.GetData());
}

void Renderer::SetQuadBatching(bool on)
{
    // Must come before the flag changes: with batching off FlushQuads draws four vertices only, so
    // a queued run of 10 quads would lose nine.
    FlushQuads();
    m_quadBatching = on;
}

void Renderer::DrawQuads(int count)
{
    EnsureQuadIndices(count);
    m_gl.DrawElements(GL_TRIANGLES, 6 * count, GL_UNSIGNED_SHORT, m_quadIndices.GetData());
}

void Renderer::DrawQuad()
{
    m_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Renderer::SetScissorEnabled(bool on)
{
    FlushQuads();
    if (m_scissorEnabled && !on) {
        m_gl.Disable(GL_SCISSOR_TEST);
    } else if (!m_scissorEnabled && on) {
        m_gl.Enable(GL_SCISSOR_TEST);
    }
    m_scissorEnabled = on;
}

void Renderer::ResetGraphics()
{
    // Cleared without drawing, since a flush here would work out its differences from the old
    // context's state.
    m_quadBatch.Clear();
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
