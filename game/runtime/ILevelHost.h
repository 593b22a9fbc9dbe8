#pragma once
#include <memory>
#include <string>
#include <vector>

namespace TorvRenderer {
class OpenGLESTexture2D;
}

namespace App {

class BehaviourComponentFactory;
class BufferedKeyboardInput;
class PersistentData;
class Runtime;

// What a level needs from the runtime that loaded it: the project runtime in
// the game, a small fake in tests and tools. The level runtime reaches the
// project only through this.
class ILevelHost {
public:
    virtual ~ILevelHost() = default;

    // The runtime searched after the level's own: the level runtime's parent.
    virtual Runtime* GetHostRuntime() = 0;

    // The factory registered under exactly this behaviour type name, or null.
    virtual BehaviourComponentFactory* FindBehaviourFactory(const std::string& name) = 0;

    // The textures of the texture group stored in `file` under "Media/Texture Groups/",
    // cached under `key` (the most recent group only).
    virtual const std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>& GetTextureGroup(
        const std::string& key, const std::string& file) = 0;

    // The game's key/value store; null where the host has none.
    virtual PersistentData* GetPersistentData() = 0;

    // The per-frame keyboard state the player behaviours read; null where the host has none.
    virtual BufferedKeyboardInput* GetKeyboardInput() = 0;
};

}  // namespace App
