#pragma once

#include "game/model/Entity.h"
#include "game/model/EntityId.h"
#include "game/model/MemObject.h"
#include "game/model/ParameterSet.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TorvRenderer {
class OpenGLESTexture2D;
}

namespace TorvUtil {
class BinaryReader;
}

namespace App {

// The textures of one animation set, in file order.
using AnimationTextureList = std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>;

// One frame of an animation, exactly as stored in an animation record.
struct AnimationFrame {
    // In ticks of the animation's rate.
    std::uint32_t duration;
    // Index into the set's textures; negative for none.
    std::int32_t texture;
    // (u, v) of the quad's corners left-bottom, right-bottom, left-top, right-top.
    float texCoords[8];

    static constexpr std::size_t kStoredSize = 40;
};

// A sequence of frames, each showing part of a texture for a number of ticks.
// Keeps its set's textures alive. Owned by the level runtime that read it.
class Animation : public MemObject, public Entity {
public:
    // What GetFrame gives: the GL texture name (0 for none) and the frame's
    // eight texture coordinates, valid as long as the animation.
    using FrameView = std::pair<GLuint, const float*>;

    // Reads one animation record: id, parameters, name, rate, then the frames.
    // A frame count above BinaryReader::kMaxCount, or negative, throws
    // InvalidDataException. An animation without frames gets one empty frame.
    Animation(const AnimationTextureList& textures, TorvUtil::BinaryReader& reader);

    EntityId GetId() const override;
    const ParameterSet& GetParameters() const override;

    const std::string& GetName() const { return m_name; }
    // Ticks per second; a rate below 1 makes the animation a still of frame 0.
    int GetRate() const { return m_rate; }
    // In seconds; 0 for a still.
    float GetLength() const { return m_length; }
    // Never empty.
    const std::vector<AnimationFrame>& GetFrames() const { return m_frames; }

    // The index of the frame with the greatest start time not above `time`;
    // a time before every start gives the first frame's.
    int GetFrameIndex(float time) const;
    // The frame shown at `time`. A frame whose texture index lies outside the
    // set's textures shows no texture.
    FrameView GetFrame(float time) const;
    // True when every time, NaN included, shows the same frame: the frames
    // have a single start time (or the animation is a still).
    bool IsStill() const { return m_timeMap.size() == 1; }

private:
    void ReadFrames(TorvUtil::BinaryReader& reader);
    void BuildTimeMap();
    GLuint TextureName(std::int32_t index) const;

    EntityId m_id;
    ParameterSet m_parameters;
    AnimationTextureList m_textures;
    std::string m_name;
    std::int32_t m_rate = 0;
    std::vector<AnimationFrame> m_frames;
    float m_length = 0.0f;
    // Start time in seconds -> frame index.
    std::map<float, int> m_timeMap;
};

}  // namespace App
