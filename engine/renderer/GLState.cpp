/*
 * Compares two records of OpenGL switches and issues calls only where they differ. Two tables pair
 * each plain flag with its OpenGL name, so one loop serves the server capabilities and another the
 * client arrays; the per-unit texture switches follow in loops of their own. Neither record is
 * changed, so the caller has to remember which state is now in force, and a wrong current record
 * leads to skipped or needless calls.
 */
#include "engine/renderer/GLState.h"

#include "engine/renderer/Renderer.h"

#include <algorithm>

namespace TorvRenderer {

namespace {

struct Capability {
    // A pointer to member, so the same table entry can read its flag from both the wanted and the
    // current state.
    bool GLState::*flag;
    GLenum cap;
};

// Alphabetical by name, the order in which the changes are issued.
constexpr Capability Capabilities[] = {
    {&GLState::alphaTest, GL_ALPHA_TEST},
    {&GLState::blend, GL_BLEND},
    {&GLState::colorLogicOp, GL_COLOR_LOGIC_OP},
    {&GLState::colorMaterial, GL_COLOR_MATERIAL},
    {&GLState::cullFace, GL_CULL_FACE},
    {&GLState::depthTest, GL_DEPTH_TEST},
    {&GLState::dither, GL_DITHER},
    {&GLState::fog, GL_FOG},
    {&GLState::lighting, GL_LIGHTING},
    {&GLState::lineSmooth, GL_LINE_SMOOTH},
    {&GLState::multisample, GL_MULTISAMPLE},
    {&GLState::normalize, GL_NORMALIZE},
    {&GLState::pointSmooth, GL_POINT_SMOOTH},
    {&GLState::polygonOffsetFill, GL_POLYGON_OFFSET_FILL},
    {&GLState::rescaleNormal, GL_RESCALE_NORMAL},
    {&GLState::sampleAlphaToCoverage, GL_SAMPLE_ALPHA_TO_COVERAGE},
    {&GLState::sampleAlphaToOne, GL_SAMPLE_ALPHA_TO_ONE},
    {&GLState::sampleCoverage, GL_SAMPLE_COVERAGE},
    {&GLState::stencilTest, GL_STENCIL_TEST},
};

// Kept apart from the capabilities because client arrays are switched by glEnableClientState and
// glDisableClientState, not glEnable and glDisable.
constexpr Capability ClientArrays[] = {
    {&GLState::colorArray, GL_COLOR_ARRAY},
    {&GLState::normalArray, GL_NORMAL_ARRAY},
    {&GLState::vertexArray, GL_VERTEX_ARRAY},
};

// The units of a table that may be touched: never past its capacity, whatever
// the count says.
int UsableUnits(const GLTextureUnits& units)
{
    // A count of 12 gives 8 and a count of -1 gives 0.
    return std::clamp(units.count, 0, GLTextureUnits::Capacity);
}

} // namespace

GLState::GLState(const Renderer& renderer)
{
    // Only the counts need setting here; the member initialisers have already turned every switch
    // off.
    texture2D.count = renderer.GetTextureUnitCount();
    textureCoordArray.count = renderer.GetTextureUnitCount();
}

void GLState::ApplyDifferences(const GLState& current, const GLFunctions& gl) const
{
    for (const Capability& c : Capabilities) {
        const bool wanted = this->*c.flag;
        if (wanted != current.*c.flag) {
            (wanted ? gl.Enable : gl.Disable)(c.cap);
        }
    }
    for (const Capability& c : ClientArrays) {
        const bool wanted = this->*c.flag;
        if (wanted != current.*c.flag) {
            (wanted ? gl.EnableClientState : gl.DisableClientState)(c.cap);
        }
    }
    for (int i = 0; i < UsableUnits(texture2D); ++i) {
        const bool wanted = texture2D.unit[i];
        if (wanted != current.texture2D.unit[i]) {
            // GL_TEXTURE_2D is switched for the active unit, so the unit has to be selected first.
            // If only unit 1 differs, one ActiveTexture call and one switch are sent.
            gl.ActiveTexture(GL_TEXTURE0 + i);
            (wanted ? gl.Enable : gl.Disable)(GL_TEXTURE_2D);
        }
    }
    for (int i = 0; i < UsableUnits(textureCoordArray); ++i) {
        const bool wanted = textureCoordArray.unit[i];
        if (wanted != current.textureCoordArray.unit[i]) {
            // Coordinate arrays follow the client-active unit, a selector separate from the one
            // ActiveTexture sets.
            gl.ClientActiveTexture(GL_TEXTURE0 + i);
            (wanted ? gl.EnableClientState : gl.DisableClientState)(GL_TEXTURE_COORD_ARRAY);
        }
    }
}

} // namespace TorvRenderer
