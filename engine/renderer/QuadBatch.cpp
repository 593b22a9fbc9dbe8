#include "engine/renderer/QuadBatch.h"

#include <algorithm>

namespace TorvRenderer {

QuadBatch::QuadBatch(int quads)
{
    m_corners.reserve(static_cast<std::size_t>(FloatsPerQuad * quads));
    m_texCoords.reserve(static_cast<std::size_t>(FloatsPerQuad * quads));
}

bool QuadBatch::Accepts(const QuadLook& look) const
{
    return m_count == 0 || (m_count < MaxQuads && look == m_look);
}

void QuadBatch::Add(const QuadLook& look, const float* corners, const float* texCoords)
{
    if (m_count == 0) {
        m_look = look;
    }
    m_corners.insert(m_corners.end(), corners, corners + FloatsPerQuad);
    // Kept in step with the corners even for plain quads, so that a quad's
    // coordinates are always at the same place as its corners.
    if (look.textured) {
        m_texCoords.insert(m_texCoords.end(), texCoords, texCoords + FloatsPerQuad);
    } else {
        m_texCoords.resize(m_texCoords.size() + FloatsPerQuad, 0.0f);
    }
    ++m_count;
}

void QuadBatch::Clear()
{
    m_count = 0;
    m_corners.clear();
    m_texCoords.clear();
}

} // namespace TorvRenderer
