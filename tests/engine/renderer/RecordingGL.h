#pragma once

#include "engine/renderer/GLFunctions.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace RendererTest {

// One OpenGL call as the renderer issued it.
struct GLCall {
    std::string name;
    GLenum arg = 0;

    bool operator==(const GLCall&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const GLCall& c)
    {
        return out << c.name << "(0x" << std::hex << c.arg << std::dec << ")";
    }
};

// Records every call made through Functions(); one recorder at a time (tests
// run on one thread).
class RecordingGL {
public:
    RecordingGL() { Current() = this; }
    ~RecordingGL() { Current() = nullptr; }
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    static const TorvRenderer::GLFunctions& Functions()
    {
        static const TorvRenderer::GLFunctions functions{
            [](GLenum cap) { Record("Enable", cap); },
            [](GLenum cap) { Record("Disable", cap); },
            [](GLenum array) { Record("EnableClientState", array); },
            [](GLenum array) { Record("DisableClientState", array); },
            [](GLenum unit) { Record("ActiveTexture", unit); },
            [](GLenum unit) { Record("ClientActiveTexture", unit); },
            [](GLenum name, GLint* value) {
                Record("GetIntegerv", name);
                if (Current()->textureUnits) {
                    *value = *Current()->textureUnits;
                }
            },
            [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
                Record("DrawElements", mode);
                Current()->lastDrawCount = count;
                Current()->lastDrawType = type;
                Current()->lastIndices = static_cast<const GLushort*>(indices);
            },
            [](GLenum mode, GLint first, GLsizei count) {
                Record("DrawArrays", mode);
                Current()->lastDrawFirst = first;
                Current()->lastDrawCount = count;
            },
            [](GLfloat, GLfloat, GLfloat, GLfloat alpha) {
                Record("Color4f", 0);
                Current()->lastAlpha = alpha;
            },
            [](GLenum source, GLenum destination) {
                Record("BlendFunc", source);
                Current()->lastBlendDestination = destination;
            },
            [](GLint, GLenum type, GLsizei, const void* pointer) {
                Record("VertexPointer", type);
                Current()->lastVertices = static_cast<const GLfloat*>(pointer);
            },
            [](GLint, GLenum type, GLsizei, const void* pointer) {
                Record("TexCoordPointer", type);
                Current()->lastTexCoords = static_cast<const GLfloat*>(pointer);
            },
            [](GLenum target, GLuint texture) {
                Record("BindTexture", target);
                Current()->lastTexture = texture;
            },
        };
        return functions;
    }

    // Forgets the calls recorded so far.
    void Clear() { calls.clear(); }

    std::vector<GLCall> calls;
    // What GetIntegerv reports; empty leaves the value untouched, as a failed query does.
    std::optional<GLint> textureUnits = 8;
    GLsizei lastDrawCount = -1;
    GLint lastDrawFirst = -1;
    GLenum lastDrawType = 0;
    const GLushort* lastIndices = nullptr;
    GLfloat lastAlpha = -1.0f;
    GLenum lastBlendDestination = 0;
    const GLfloat* lastVertices = nullptr;
    const GLfloat* lastTexCoords = nullptr;
    GLuint lastTexture = 0;

private:
    // Returns a reference so that the constructor and destructor can assign to the pointer.
    static RecordingGL*& Current()
    {
        static RecordingGL* current = nullptr;
        return current;
    }
    static void Record(const char* name, GLenum arg) { Current()->calls.push_back({name, arg}); }
};

} // namespace RendererTest
