/*
 * Stands in for two GL texture functions, logging the names that pass through and forwarding each
 * call to the next definition in the library search order, so that tests can compare textures
 * created with textures deleted.
 */
#include "TextureGLCalls.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

template <typename Function>
Function NextSymbol(const char* name)
{
    // RTLD_NEXT skips this definition; an ordinary lookup could find the wrapper itself and
    // recurse without end.
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr)
        std::abort();
    return reinterpret_cast<Function>(symbol);
}

} // namespace

std::vector<GLuint>& TextureGLCalls::Generated()
{
    // Built on first use, so the log exists however early a GL call arrives.
    static std::vector<GLuint> names;
    return names;
}

std::vector<GLuint>& TextureGLCalls::Deleted()
{
    static std::vector<GLuint> names;
    return names;
}

extern "C" void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures)
{
    static const auto next = NextSymbol<void(GLAPIENTRY*)(GLsizei, GLuint*)>("glGenTextures");
    // Must come before the logging, because this call fills in the names.
    next(n, textures);
    for (GLsizei i = 0; i < n; ++i)
        TextureGLCalls::Generated().push_back(textures[i]);
}

extern "C" void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures)
{
    static const auto next = NextSymbol<void(GLAPIENTRY*)(GLsizei, const GLuint*)>("glDeleteTextures");
    for (GLsizei i = 0; i < n; ++i)
        TextureGLCalls::Deleted().push_back(textures[i]);
    next(n, textures);
}
