#pragma once

#include <GL/gl.h>

namespace TorvRenderer {

// The OpenGL entry points through which the renderer changes state and draws.
// Everything goes through this table so that tests can record the calls that
// actually reach the driver; the program itself always uses System().
struct GLFunctions {
    void (GLAPIENTRY* Enable)(GLenum cap);
    void (GLAPIENTRY* Disable)(GLenum cap);
    void (GLAPIENTRY* EnableClientState)(GLenum array);
    void (GLAPIENTRY* DisableClientState)(GLenum array);
    void (GLAPIENTRY* ActiveTexture)(GLenum unit);
    void (GLAPIENTRY* ClientActiveTexture)(GLenum unit);
    void (GLAPIENTRY* GetIntegerv)(GLenum name, GLint* value);
    void (GLAPIENTRY* DrawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void (GLAPIENTRY* DrawArrays)(GLenum mode, GLint first, GLsizei count);
    // What the renderer sets itself to draw the quads queued with it.
    void (GLAPIENTRY* Color4f)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void (GLAPIENTRY* BlendFunc)(GLenum source, GLenum destination);
    void (GLAPIENTRY* VertexPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (GLAPIENTRY* TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (GLAPIENTRY* BindTexture)(GLenum target, GLuint texture);

    // The entry points of the current OpenGL context (libGL).
    static const GLFunctions& System();
};

} // namespace TorvRenderer
