#pragma once

#include <GL/gl.h>

#include <vector>

// The texture names that the code under test made and deleted. The test
// executable defines glGenTextures and glDeleteTextures itself, records each
// call and passes it on to the GL library.
struct TextureGLCalls {
    static std::vector<GLuint>& Generated();
    static std::vector<GLuint>& Deleted();
};
