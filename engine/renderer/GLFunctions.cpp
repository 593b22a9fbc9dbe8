/*
 * Builds the table of linked OpenGL functions on first use and returns that same table afterwards.
 */
#include "engine/renderer/GLFunctions.h"

namespace TorvRenderer {

const GLFunctions& GLFunctions::System()
{
    // Entries fill the struct's fields by position; swapping two of the same type, such as Enable
    // and Disable, would still compile.
    static const GLFunctions functions{
        &glEnable,
        &glDisable,
        &glEnableClientState,
        &glDisableClientState,
        &glActiveTexture,
        &glClientActiveTexture,
        &glGetIntegerv,
        &glDrawElements,
        &glDrawArrays,
    };
    return functions;
}

} // namespace TorvRenderer
