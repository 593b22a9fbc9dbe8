#include "engine/renderer/GLFunctions.h"

namespace TorvRenderer {

const GLFunctions& GLFunctions::System()
{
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
        &glColor4f,
        &glBlendFunc,
        &glVertexPointer,
        &glTexCoordPointer,
        &glBindTexture,
    };
    return functions;
}

} // namespace TorvRenderer
