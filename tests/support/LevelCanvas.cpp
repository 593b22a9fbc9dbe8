/*
 * Draws a level into the test framebuffer with matrices and viewport set afresh for each call.
 */
#include "support/LevelCanvas.h"

#include "engine/renderer/GLState.h"
#include "game/runtime/LevelRuntime.h"
#include "support/GlTestContext.h"

#include <GL/gl.h>

namespace TestSupport {

LevelCanvas::CurrentContext::CurrentContext()
{
    ActivateGlTestContext();
}

LevelCanvas::LevelCanvas() = default;

LevelCanvas::~LevelCanvas()
{
    // The renderer is still alive here: members are destroyed only after the destructor's body.
    m_renderer.ApplyState(TorvRenderer::GLState(m_renderer));
}

void LevelCanvas::Draw(App::LevelRuntime& level, int window)
{
    // With a window of 128, only its lower-left 64 by 64 pixels fall on the framebuffer.
    glViewport(0, 0, window, window);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    level.Render(&m_renderer);
    glFinish();
}

}  // namespace TestSupport
