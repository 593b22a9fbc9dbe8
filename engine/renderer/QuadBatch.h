#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

namespace TorvRenderer {

// What a queued quad is drawn with besides its own corners and texture
// coordinates. Quads queued one after the other with equal looks are drawn
// as one call.
struct QuadLook {
    // Texturing on unit 0 with `texture` bound (0 when the quad's frame has
    // none); off for a plain quad, whose texture coordinates are not read.
    bool textured = false;
    GLuint texture = 0;
    // GL_BLEND, with GL_SRC_ALPHA / GL_ONE_MINUS_SRC_ALPHA.
    bool blend = false;
    // The current colour (glColor4f) that every vertex takes.
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};

    bool operator==(const QuadLook&) const = default;
};

// A run of quads of one look waiting to be drawn: four corners (x, y) each,
// left-bottom, right-bottom, left-top, right-top, and the texture
// coordinates in the same order. Holds at most MaxQuads, the most that one
// indexed draw of 16-bit indices can reach.
class QuadBatch {
public:
    static constexpr int MaxQuads = 16384;
    static constexpr int FloatsPerQuad = 8;

    // Room for `quads` quads, so that runs up to that length never allocate.
    explicit QuadBatch(int quads);

    // Whether a quad of `look` can join the run: the run is empty, or of
    // that look and not full.
    bool Accepts(const QuadLook& look) const;
    // Appends a quad; the run takes `look` when it was empty. `texCoords` is
    // read only for a textured look. Call only when Accepts(look).
    void Add(const QuadLook& look, const float* corners, const float* texCoords);
    // Empties the run; the room stays.
    void Clear();

    bool IsEmpty() const { return m_count == 0; }
    int GetCount() const { return m_count; }
    const QuadLook& GetLook() const { return m_look; }
    const float* GetCorners() const { return m_corners.data(); }
    const float* GetTexCoords() const { return m_texCoords.data(); }

private:
    QuadLook m_look;
    int m_count = 0;
    std::vector<float> m_corners;
    std::vector<float> m_texCoords;
};

} // namespace TorvRenderer
