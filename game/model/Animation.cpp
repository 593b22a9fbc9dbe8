#include "game/model/Animation.h"

#include "engine/core/BinaryReader.h"
#include "engine/renderer/OpenGLESTexture2D.h"

namespace App {

Animation::Animation(const AnimationTextureList& textures, TorvUtil::BinaryReader& reader) : m_textures(textures)
{
    m_id.Read(reader);
    m_parameters.Read(reader);
    reader.ReadString(m_name);
    m_rate = reader.ReadInt32();
    ReadFrames(reader);
    if (m_frames.empty()) {
        m_frames.push_back(AnimationFrame{0, -1, {}});
    }
    BuildTimeMap();
}

EntityId Animation::GetId() const
{
    return m_id;
}

const ParameterSet& Animation::GetParameters() const
{
    return m_parameters;
}

void Animation::ReadFrames(TorvUtil::BinaryReader& reader)
{
    // Refuses a count above kMaxCount or below 0, and grows the frames only as
    // far as the data behind the count goes.
    reader.ReadArray(m_frames);
}

void Animation::BuildTimeMap()
{
    if (m_rate < 1) {
        m_length = 0.0f;
        m_timeMap = {{0.0f, 0}};
        return;
    }
    const float rate = static_cast<float>(m_rate);
    // The sum of ticks is a 32-bit number that wraps around; kept unsigned so
    // that the wrap is arithmetic rather than an overflow.
    std::uint32_t ticks = 0;
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        // A later frame starting at the same time replaces an earlier one.
        m_timeMap[static_cast<float>(static_cast<std::int32_t>(ticks)) / rate] = static_cast<int>(i);
        ticks += m_frames[i].duration;
    }
    m_length = static_cast<float>(static_cast<std::int32_t>(ticks)) / rate;
}

int Animation::GetFrameIndex(float time) const
{
    auto entry = m_timeMap.upper_bound(time);
    if (entry != m_timeMap.begin()) {
        --entry;
    }
    return entry->second;
}

Animation::FrameView Animation::GetFrame(float time) const
{
    const AnimationFrame& frame = m_frames[static_cast<std::size_t>(GetFrameIndex(time))];
    return {TextureName(frame.texture), frame.texCoords};
}

GLuint Animation::TextureName(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_textures.size() || !m_textures[index]) {
        return 0;
    }
    return m_textures[static_cast<std::size_t>(index)]->GetName();
}

}  // namespace App
