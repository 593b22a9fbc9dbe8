/*
 * Keeps one OpenGL context for the process and makes it current, on request also with pixel
 * coordinates set up.
 */
#include "support/GlTestContext.h"

#include "engine/renderer/Renderer.h"

#include <SFML/Window/Context.hpp>

#include <GL/gl.h>

namespace TestSupport {

void ActivateGlTestContext()
{
    // A function-local static, so later calls only make the same context current again.
    static sf::Context* const context =
        new sf::Context(sf::ContextSettings(24, 8, 0), GlTestContextSize, GlTestContextSize);
    context->setActive(true);
}

void ActivateGlTestContextInPixels()
{
    // OpenGL calls act on the current context, so this comes first.
    ActivateGlTestContext();
    glViewport(0, 0, GlTestContextSize, GlTestContextSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    TorvRenderer::glOrthof(0, GlTestContextSize, 0, GlTestContextSize, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace TestSupport
