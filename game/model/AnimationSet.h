#pragma once

#include "game/model/Animation.h"
#include "game/model/EntityId.h"
#include "game/model/MemObject.h"

#include <functional>
#include <map>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

class LevelRuntime;

// The textures and animations of one animation-set file. The animations are
// owned by the runtime that created them; the set only finds them by id.
class AnimationSet : public MemObject {
public:
    // Reads one animation record and returns the animation made from it.
    using AnimationFactory = std::function<Animation*(const AnimationTextureList&, TorvUtil::BinaryReader&)>;

    // Reads the file: signature, textures, then animations, each created
    // through LevelRuntime::CreateAnimation. Needs a current OpenGL context.
    AnimationSet(LevelRuntime* runtime, TorvUtil::BinaryReader& reader);
    // The same, with animations made by `createAnimation`.
    AnimationSet(const AnimationFactory& createAnimation, TorvUtil::BinaryReader& reader);

    // The animation stored under the id (the null id included), or null. Of two
    // animations with one id, the later in the file.
    Animation* FindAnimation(const EntityId& id) const;

    const AnimationTextureList& GetTextures() const { return m_textures; }

private:
    void ReadTextures(TorvUtil::BinaryReader& reader);
    void ReadAnimations(const AnimationFactory& createAnimation, TorvUtil::BinaryReader& reader);

    AnimationTextureList m_textures;
    std::map<EntityId, Animation*> m_animations;
};

}  // namespace App
