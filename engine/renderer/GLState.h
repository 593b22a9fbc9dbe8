#pragma once

#include "engine/renderer/GLFunctions.h"

namespace TorvRenderer {

class Renderer;

// Per-texture-unit switches: the first `count` slots are in use.
struct GLTextureUnits {
    static constexpr int Capacity = 8;

    int count = 0;
    bool unit[Capacity] = {};
};

// The OpenGL enable state that one draw needs. Every draw builds a fresh record
// (everything off), switches on what it uses and hands it to
// Renderer::ApplyState, which sends only the differences to OpenGL.
struct GLState {
    // Everything off; both unit counts are the renderer's texture-unit count.
    explicit GLState(const Renderer& renderer);

    // Issues the OpenGL calls that turn `current` into this state. The active and
    // client-active texture units are left at the last unit changed.
    void ApplyDifferences(const GLState& current, const GLFunctions& gl = GLFunctions::System()) const;

    bool alphaTest = false;             // GL_ALPHA_TEST
    bool blend = false;                 // GL_BLEND
    bool colorLogicOp = false;          // GL_COLOR_LOGIC_OP
    bool colorMaterial = false;         // GL_COLOR_MATERIAL
    bool cullFace = false;              // GL_CULL_FACE
    bool depthTest = false;             // GL_DEPTH_TEST
    bool dither = false;                // GL_DITHER
    bool fog = false;                   // GL_FOG
    bool lighting = false;              // GL_LIGHTING
    bool lineSmooth = false;            // GL_LINE_SMOOTH
    bool multisample = false;           // GL_MULTISAMPLE
    bool normalize = false;             // GL_NORMALIZE
    bool pointSmooth = false;           // GL_POINT_SMOOTH
    bool polygonOffsetFill = false;     // GL_POLYGON_OFFSET_FILL
    bool rescaleNormal = false;         // GL_RESCALE_NORMAL
    bool sampleAlphaToCoverage = false; // GL_SAMPLE_ALPHA_TO_COVERAGE
    bool sampleAlphaToOne = false;      // GL_SAMPLE_ALPHA_TO_ONE
    bool sampleCoverage = false;        // GL_SAMPLE_COVERAGE
    bool stencilTest = false;           // GL_STENCIL_TEST

    bool colorArray = false;  // GL_COLOR_ARRAY (client state)
    bool normalArray = false; // GL_NORMAL_ARRAY (client state)
    bool vertexArray = false; // GL_VERTEX_ARRAY (client state)

    GLTextureUnits texture2D;         // GL_TEXTURE_2D per texture unit
    GLTextureUnits textureCoordArray; // GL_TEXTURE_COORD_ARRAY per texture unit (client state)
};

} // namespace TorvRenderer
