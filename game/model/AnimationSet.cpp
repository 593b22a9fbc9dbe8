/*
 * Loads a set in one forward pass over the reader: signature, textures, then animations, which
 * receive the finished texture list. Both constructors run the same reading code and differ only
 * in who makes each animation. The map holds plain pointers, so what FindAnimation returns is
 * usable only while the owner keeps the animation alive.
 */
#include "game/model/AnimationSet.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "game/runtime/LevelRuntime.h"

namespace App {

AnimationSet::AnimationSet(LevelRuntime* runtime, TorvUtil::BinaryReader& reader)
    : AnimationSet(
          [runtime](const AnimationTextureList& textures, TorvUtil::BinaryReader& records) {
              return runtime->CreateAnimation(textures, records);
          },
          reader)
{
}

AnimationSet::AnimationSet(const AnimationFactory& createAnimation, TorvUtil::BinaryReader& reader)
{
    TorvUtil::CheckSignature(reader, TorvUtil::AnimationSetFileSignature);
    ReadTextures(reader);
    ReadAnimations(createAnimation, reader);
}

Animation* AnimationSet::FindAnimation(const EntityId& id) const
{
    const auto found = m_animations.find(id);
    return found == m_animations.end() ? nullptr : found->second;
}

void AnimationSet::ReadTextures(TorvUtil::BinaryReader& reader)
{
    // No reserve: the count is believed only as far as records follow it.
    const std::int32_t count = reader.ReadInt32();
    // A zero or negative count reads no textures.
    for (std::int32_t i = 0; i < count; ++i) {
        m_textures.push_back(std::make_shared<TorvRenderer::OpenGLESTexture2D>(reader));
    }
}

void AnimationSet::ReadAnimations(const AnimationFactory& createAnimation, TorvUtil::BinaryReader& reader)
{
    const std::int32_t count = reader.ReadInt32();
    for (std::int32_t i = 0; i < count; ++i) {
        Animation* animation = createAnimation(m_textures, reader);
        // The map orders keys by operator<, so a null id works as a key although it never equals
        // itself.
        m_animations[animation->GetId()] = animation;
    }
}

}  // namespace App
