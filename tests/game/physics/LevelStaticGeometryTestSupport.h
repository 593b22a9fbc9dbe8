#pragma once

// What the backdrop tests share: a runtime that holds layers, a host that
// hands out one texture group, and section bytes made by the writer.

#include "game/runtime/ILevelHost.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/BackdropWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace App {
class LevelLayerEntity;
}

namespace BackdropTest {

using TextureList = std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>;

// A host whose only service is one texture group, given out under any key and
// file; it notes every request.
class TextureGroupHost : public App::ILevelHost {
public:
    struct Request {
        std::string key;
        std::string file;
        bool operator==(const Request&) const = default;
    };

    App::Runtime* GetHostRuntime() override { return nullptr; }
    App::BehaviourComponentFactory* FindBehaviourFactory(const std::string&) override { return nullptr; }
    const TextureList& GetTextureGroup(const std::string& key, const std::string& file) override;
    App::PersistentData* GetPersistentData() override { return nullptr; }
    App::BufferedKeyboardInput* GetKeyboardInput() override { return nullptr; }

    TextureList group;
    std::vector<Request> requests;
};

// Reads a layer with this id and alpha from a writer-made record and registers
// it in the runtime, which owns it.
App::LevelLayerEntity* AddLayer(App::Runtime& runtime, std::uint64_t id, float alpha = 1.0f);

// The section as the writer stores it.
std::string SectionBytes(const DataWriter::BackdropSection& section);

// A tiny RGBA texture record of one colour, read back with nearest filtering.
DataWriter::TextureRecord SolidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255);

} // namespace BackdropTest
