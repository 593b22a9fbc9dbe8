// Four particle effects of 2,000 live particles each in one level, in their
// steady state: particles die and are replaced every frame while the pools
// stay full. One benchmark updates the level, the other updates and draws it
// through the camera (finishing the GL work, so the time is a whole frame).
// Each reports milliseconds per frame, the live particles and the heap
// allocations per frame, which the effects keep at zero.
//
// Needs an X display for its OpenGL context.
#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/Renderer.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/ILevelHost.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/Runtime.h"
#include "tests/support/AllocationCounter.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int EffectCount = 4;
constexpr int PoolSize = 2000;
constexpr std::uint64_t LayerId = 10;
constexpr std::uint64_t FirstEffectId = 100;
constexpr std::uint64_t AnimationId = 7;
constexpr float FrameStep = 1.0f / 60.0f;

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

DataWriter::AnimationSetFile SparkSet()
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {255, 200, 80, 255});
    DataWriter::AnimationSetFile set;
    set.textures.push_back(
        DataWriter::MakeRawTexture(16, 16, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_LINEAR, GL_LINEAR));
    DataWriter::AnimationRecord animation{AnimationId, {}, "spark", 8, {}};
    for (int frame = 0; frame < 4; ++frame)
        animation.frames.push_back({1, 0, DataWriter::RectangleTexCoords(0.25f * frame, 0, 0.25f * (frame + 1), 1)});
    set.animations.push_back(animation);
    return set;
}

// A fountain that owes twice what its pool holds: every slot that frees is
// refilled in the same pass.
DataWriter::InstanceRecord Fountain(int index)
{
    DataWriter::InstanceRecord record;
    record.object.id = FirstEffectId + static_cast<std::uint64_t>(index);
    record.object.componentKind = 5;
    record.object.animationSet = "Sparks.panim";
    const float x = 40.0f + 80.0f * static_cast<float>(index);
    record.object.rectangle = {{x - 8, 40}, {x + 8, 56}};
    record.object.parameters = {{"maxParticles", std::to_string(PoolSize)}, {"particlesPerSecond", "4000"}};
    record.object.behaviours.push_back({0,
                                        {{"velocityMean", "60"},
                                         {"velocityStddev", "15"},
                                         {"thetaMin", "45"},
                                         {"thetaMax", "135"},
                                         {"gravityY", "-90"},
                                         {"sizeX", "6"},
                                         {"sizeY", "6"},
                                         {"animation", std::to_string(AnimationId)}},
                                        "ParticleDefSettings",
                                        ""});
    record.layerId = LayerId;
    return record;
}

// A level of four fountains seen by a camera, read from a writer-made file
// and run until the pools are full.
class FountainLevel {
public:
    FountainLevel()
        : m_context(sf::ContextSettings(24, 8, 0), 64, 64),
          m_folder(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("particles-%%%%%%"))
    {
        m_previousFolder = boost::filesystem::current_path();
        boost::filesystem::create_directories(m_folder / "Media" / "Anims");
        // The level finds "Media/" under the working folder.
        boost::filesystem::current_path(m_folder);
        DataWriter::WriteAnimationSetFile(m_folder / "Media" / "Anims" / "Sparks.panim", SparkSet());
        m_application.Resize(320, 320);

        DataWriter::LevelFile file;
        file.level.width = 320;
        file.level.height = 320;
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        file.layers.push_back(layer);
        DataWriter::InstanceRecord camera;
        camera.object.componentKind = 4;
        camera.object.rectangle = {{150, 150}, {170, 170}};
        camera.layerId = LayerId;
        file.instances.push_back(camera);
        for (int i = 0; i < EffectCount; ++i)
            file.instances.push_back(Fountain(i));
        DataWriter::WriteLevelFile(m_folder / "Fountains.plevel", file);
        const auto reader = TorvUtil::OpenReader(m_folder / "Fountains.plevel");
        m_level = std::make_unique<App::LevelRuntime>(&m_application, &m_host, *reader);

        for (int frame = 0; frame < 120; ++frame)
            Update();
    }

    ~FountainLevel()
    {
        m_level.reset();
        boost::filesystem::current_path(m_previousFolder);
        boost::filesystem::remove_all(m_folder);
    }

    void Update() { m_level->Update(TorvUtil::TimeStep(FrameStep, 1, FrameStep)); }

    void Draw()
    {
        glViewport(0, 0, 320, 320);
        glClear(GL_COLOR_BUFFER_BIT);
        m_level->Render(&m_renderer);
        glFinish();
    }

    int LiveParticles() const
    {
        int live = 0;
        for (int i = 0; i < EffectCount; ++i) {
            const App::InstanceEntity* instance =
                m_level->FindInstance(App::EntityId(FirstEffectId + static_cast<std::uint64_t>(i)));
            live += instance->GetParticleEffectComponent()->GetLiveCount();
        }
        return live;
    }

private:
    sf::Context m_context;
    boost::filesystem::path m_folder;
    boost::filesystem::path m_previousFolder;
    TorvEngine::Application m_application;
    BenchmarkHost m_host{&m_application};
    TorvRenderer::Renderer m_renderer;
    std::unique_ptr<App::LevelRuntime> m_level;
};

void Report(benchmark::State& state, const FountainLevel& level, long allocationsBefore)
{
    const long allocations = AllocationCounter::Count() - allocationsBefore;
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["live"] = level.LiveParticles();
}

void UpdateFrame(benchmark::State& state)
{
    FountainLevel level;
    const long before = AllocationCounter::Count();
    for (auto _ : state)
        level.Update();
    Report(state, level, before);
}
BENCHMARK(UpdateFrame)->Unit(benchmark::kMillisecond);

void UpdateAndDrawFrame(benchmark::State& state)
{
    FountainLevel level;
    // The first frames grow the renderer's quad index table once and let the
    // GL driver build its code for the draw's state: not the steady frame.
    for (int frame = 0; frame < 30; ++frame) {
        level.Update();
        level.Draw();
    }
    const long before = AllocationCounter::Count();
    for (auto _ : state) {
        level.Update();
        level.Draw();
    }
    Report(state, level, before);
}
BENCHMARK(UpdateAndDrawFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
