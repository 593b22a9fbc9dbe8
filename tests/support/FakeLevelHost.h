#pragma once

#include "game/runtime/ILevelHost.h"
#include "game/runtime/Runtime.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TorvEngine {
class Application;
}

namespace App {
class ClassEntity;
}

namespace DataWriter {
struct SharedObjectRecord;
}

namespace TestSupport {

// Stands in for the project runtime under a level: a runtime of its own as
// the level's parent (where tests put classes), a table of behaviour
// factories, texture groups read from "Media/Texture Groups/" under the
// application's resource folder, and no persistent data or keyboard.
class FakeLevelHost : public App::ILevelHost {
public:
    explicit FakeLevelHost(TorvEngine::Application* application);
    ~FakeLevelHost() override;

    App::Runtime* GetHostRuntime() override { return &m_runtime; }
    App::BehaviourComponentFactory* FindBehaviourFactory(const std::string& name) override;
    // Caches the most recent group only, as the game does.
    const std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>& GetTextureGroup(
        const std::string& key, const std::string& file) override;
    App::PersistentData* GetPersistentData() override { return nullptr; }
    App::BufferedKeyboardInput* GetKeyboardInput() override { return nullptr; }

    App::Runtime& GetRuntime() { return m_runtime; }

    // Registers the factory under the name, replacing any earlier one.
    void AddBehaviourFactory(const std::string& name, std::unique_ptr<App::BehaviourComponentFactory> factory);

    // Reads the class record, as the project file holds it, into the host's
    // runtime and registers it.
    App::ClassEntity* AddClass(const DataWriter::SharedObjectRecord& record);

    // How many texture-group files have been opened.
    int GetTextureGroupLoads() const { return m_textureGroupLoads; }

private:
    App::Runtime m_runtime;
    std::map<std::string, std::unique_ptr<App::BehaviourComponentFactory>> m_factories;
    std::string m_textureGroupKey;
    std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>> m_textureGroup;
    int m_textureGroupLoads = 0;
};

}  // namespace TestSupport
