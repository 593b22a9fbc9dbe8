#pragma once

// What the level benchmarks share: counting heap allocations, a level host
// with nothing behind it, a folder with "Media/" for the files a level reads,
// and a writer-made level of sprites.
#include "support/AllocationCounter.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/ILevelHost.h"
#include "game/runtime/Runtime.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


namespace LevelBenchmark {

constexpr float FrameStep = 1.0f / 60.0f;
constexpr std::uint64_t LayerId = 10;
constexpr std::uint64_t SpriteAnimationId = 7;
// The game's default window.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

inline long Allocations()
{
    return AllocationCounter::Count();
}

// The allocations made since `before`, per iteration.
inline void ReportAllocations(benchmark::State& state, long before, const char* name = "allocations")
{
    state.counters[name] =
        benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}

// The level's parent: nothing but a runtime of its own.
class BenchmarkHost : public App::ILevelHost {
public:
    explicit BenchmarkHost(TorvEngine::Application* application) : m_runtime(application, nullptr) {}

    App::Runtime* GetHostRuntime() override { return &m_runtime; }
    App::BehaviourComponentFactory* FindBehaviourFactory(const std::string&) override { return nullptr; }
    const std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>& GetTextureGroup(const std::string&,
                                                                                          const std::string&) override
    {
        return m_noTextures;
    }
    App::PersistentData* GetPersistentData() override { return nullptr; }
    App::BufferedKeyboardInput* GetKeyboardInput() override { return nullptr; }

private:
    App::Runtime m_runtime;
    std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>> m_noTextures;
};

// A temporary folder made the working folder while it lives: a level made
// by an application without resource folder finds "Media/" there.
class BenchmarkFolder {
public:
    BenchmarkFolder()
        : m_previous(boost::filesystem::current_path()),
          m_path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("level-bench-%%%%%%"))
    {
        boost::filesystem::create_directories(m_path / "Media" / "Anims");
        boost::filesystem::current_path(m_path);
    }
    ~BenchmarkFolder()
    {
        boost::filesystem::current_path(m_previous);
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_path, ignored);
    }
    BenchmarkFolder(const BenchmarkFolder&) = delete;
    BenchmarkFolder& operator=(const BenchmarkFolder&) = delete;

    const boost::filesystem::path& GetPath() const { return m_path; }

private:
    boost::filesystem::path m_previous;
    boost::filesystem::path m_path;
};

inline DataWriter::LevelFile EmptyLevel(float width, float height)
{
    DataWriter::LevelFile file;
    file.level.id = 1;
    file.level.fileName = "Bench.plevel";
    file.level.width = width;
    file.level.height = height;
    DataWriter::LayerRecord layer;
    layer.id = LayerId;
    file.layers.push_back(layer);
    return file;
}

inline DataWriter::InstanceRecord Placed(std::uint64_t id, float x, float y, float halfWidth, float halfHeight)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.rectangle = {{x - halfWidth, y - halfHeight}, {x + halfWidth, y + halfHeight}};
    record.layerId = LayerId;
    return record;
}

// Two frames of a 16 x 16 texture, four ticks a second.
inline DataWriter::AnimationSetFile SpriteSet()
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16 * 32; ++i)
        pixels.insert(pixels.end(), {200, static_cast<unsigned char>(i), 80, 255});
    DataWriter::AnimationSetFile set;
    set.textures.push_back(
        DataWriter::MakeRawTexture(16, 32, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST));
    DataWriter::AnimationRecord animation{SpriteAnimationId, {}, "walk", 4, {}};
    animation.frames.push_back({1, 0, DataWriter::RectangleTexCoords(0, 0, 1, 0.5f)});
    animation.frames.push_back({1, 0, DataWriter::RectangleTexCoords(0, 0.5f, 1, 1)});
    set.animations.push_back(animation);
    return set;
}

// A camera and `count` animated 8 x 8 sprites in a grid that the camera sees
// whole in the game's default window (at zoom 2 it shows 512 x 384 pixels of
// the level), each with its own record. Writes the sprites' animation set
// under "Media/Anims/" of the folder and returns the level's path.
inline boost::filesystem::path WriteSpriteLevel(const BenchmarkFolder& folder, int count)
{
    DataWriter::WriteAnimationSetFile(folder.GetPath() / "Media" / "Anims" / "Sprites.panim", SpriteSet());
    DataWriter::LevelFile file = EmptyLevel(512, 384);
    DataWriter::InstanceRecord camera = Placed(1, 256, 192, 8, 8);
    camera.object.componentKind = 4;
    file.instances.push_back(camera);
    constexpr int Columns = 50;
    for (int i = 0; i < count; ++i) {
        const float x = 8.0f + 10.0f * static_cast<float>(i % Columns);
        const float y = 8.0f + 10.0f * static_cast<float>((i / Columns) % 37);
        DataWriter::InstanceRecord sprite = Placed(100 + static_cast<std::uint64_t>(i), x, y, 4, 4);
        sprite.object.componentKind = 1;
        sprite.object.animationSet = "Sprites.panim";
        sprite.object.depth = i % 10;
        sprite.object.parameters = {{"defaultAnimation", std::to_string(SpriteAnimationId)}};
        file.instances.push_back(sprite);
    }
    const boost::filesystem::path path = folder.GetPath() / "Sprites.plevel";
    DataWriter::WriteLevelFile(path, file);
    return path;
}

}  // namespace LevelBenchmark
