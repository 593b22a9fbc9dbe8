// The stress level's whole frame as the game runs it, beside the least the
// same scene could cost, in the same iterations: the game's frame is the
// application's update (the level's update list, its physics world with the
// behaviours' pre-step, contact and post-step handlers, the components, the
// particles) and its draw through the camera, layer by layer; the bare frame
// is one Box2D step of copies of the same bodies and one batched draw of the
// same quads (the sprites at their bodies' poses, the particles, the glyphs)
// with one texture. Reports both times, their ratio (goal: at most 1.25),
// the main thread's processor time and the heap allocations per game frame,
// the resident memory of the process (now and at its peak) and what was
// drawn and stepped.
//
// Each benchmark measures one fixed window of frames, counted from the first
// frame in which the level is current, so that every run measures the same
// frames: "falling" while the 500 crates drop onto the floor and onto each
// other, "resting" once they have come to rest and fallen asleep (no crate
// moves after about frame 510). The bare world is a copy of the level's
// bodies as they are when the window starts.
//
// The level is the content tool's stress level in the build's Media (the
// folder above this executable's, or TORV_BUILD_DIR), played through the
// real application and game: the game starts as it always does, then
// changes to the stress level. Needs an X display for its OpenGL context.
#include "BareWorld.h"
#include "support/AllocationCounter.h"

#include "engine/core/Application.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextLine.h"
#include "engine/renderer/TextVertex.h"
#include "game/components/CameraComponent.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/components/PhysicsComponent.h"
#include "game/components/SpriteComponent.h"
#include "game/components/TextComponent.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/GameHooks.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"

#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <boost/filesystem.hpp>

#include <GL/gl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The game's default window.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr float FrameStep = 1.0f / 60.0f;
// The frames from the one in which the stress level was asked for to the
// one in which it is current are at most these.
constexpr int LoadFrames = 10;
const char* const StressLevelFile = "Media/Levels/stress.plevel";

// A window of measured frames: the first frame's number and how many.
struct FrameWindow {
    int first;
    int frames;
};
// The crates fall from frame 0; by frame 90 most have landed, and the pile
// is still settling.
constexpr FrameWindow Falling{30, 60};
// Every crate at rest and asleep; the fountains' pools long full.
constexpr FrameWindow Resting{600, 120};

// The build folder, which holds the Media that the content tool wrote.
boost::filesystem::path BuildFolder()
{
    if (const char* folder = std::getenv("TORV_BUILD_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    return boost::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The stress level played by the real application and game, over the
// build's Media with a user folder of its own; the context's surface is the
// game's window.
class StressGame {
public:
    StressGame()
        : m_context(sf::ContextSettings(24, 8, 0), ScreenWidth, ScreenHeight),
          m_resources(BuildFolder()),
          m_user(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("stress-bench-%%%%%%"))
    {
        const boost::filesystem::path level = m_resources / StressLevelFile;
        if (!boost::filesystem::exists(level))
            throw std::runtime_error("no stress level at " + level.string() + ": build the game's Media first");
        boost::filesystem::create_directories(m_user);
        m_application.Initialise(static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight),
                                 m_resources.string(), m_user.string());
        m_application.Activate();
        // Once the fade task has started (its start ends any fade asked for
        // before), no fade: the level that the game started with goes, and
        // the stress level is read two frames later.
        Frame();
        App::GetStartedProject()->ChangeLevel(level, true, 0.0f, 0.0f, App::ProjectRuntime::Colour(0, 0, 0, 1));
        for (int frame = 0; frame < LoadFrames && !IsStressLevelCurrent(level); ++frame)
            Frame();
        if (!IsStressLevelCurrent(level))
            throw std::runtime_error("the stress level did not load");
        m_levelFrame = 0;
    }

    ~StressGame()
    {
        m_application.Deactivate();
        m_application.Shutdown();
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_user, ignored);
    }

    StressGame(const StressGame&) = delete;
    StressGame& operator=(const StressGame&) = delete;

    // As the frame loop runs one pass, finishing the GL work so that the
    // time is the whole frame's; returns when the update ended.
    std::chrono::steady_clock::time_point Frame()
    {
        m_application.Update(TorvUtil::TimeStep(FrameStep, 1, FrameStep));
        const auto updated = std::chrono::steady_clock::now();
        glViewport(0, 0, ScreenWidth, ScreenHeight);
        m_application.Render();
        glFinish();
        ++m_levelFrame;
        return updated;
    }

    // Plays on until `frame` frames of the level have been played.
    void PlayTo(int frame)
    {
        while (m_levelFrame < frame)
            Frame();
    }

    // The game's own: its cache of the GL state is the context's.
    TorvRenderer::Renderer& GetRenderer() const { return *m_application.GetRenderer(); }

    App::LevelRuntime* GetLevel() const
    {
        const App::ProjectRuntime* project = App::GetStartedProject();
        return project != nullptr ? project->GetCurrentLevel().get() : nullptr;
    }

private:
    bool IsStressLevelCurrent(const boost::filesystem::path& level) const
    {
        return GetLevel() != nullptr && GetLevel()->GetLevelEntity()->GetFileName() == level.filename().string();
    }

    sf::Context m_context;
    int m_levelFrame = 0;
    boost::filesystem::path m_resources;
    boost::filesystem::path m_user;
    TorvEngine::Application m_application;
};

struct QuadVertex {
    float x, y, u, v;
    unsigned char r, g, b, a;
};

// The least work the level's frame could do: step the same bodies, move a
// quad to each sprite body's pose, and draw every quad in one call.
class BareScene {
public:
    BareScene(const App::LevelRuntime& level, TorvRenderer::Renderer& renderer)
        : m_world(level.GetPhysicsWorld()->GetWorld()->GetGravity()), m_renderer(renderer)
    {
        const App::LevelPhysicsWorld& physics = *level.GetPhysicsWorld();
        m_pixelsPerMetre = physics.GetPixelsPerMetre();
        std::map<const b2Body*, b2Body*> copies;
        for (const b2Body* body = physics.GetWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
            copies[body] = CopyBody(*body, m_world);
        for (const App::InstanceEntity* instance : level.GetInstances())
            AddQuadsOf(*instance, copies);
        m_vertices.resize(m_staticVertices.size() + 4 * m_bodyQuads.size());
        std::copy(m_staticVertices.begin(), m_staticVertices.end(), m_vertices.begin());
        if (level.GetCamera() != nullptr && !level.GetLayers().empty())
            m_view = level.GetCamera()->GetViewRect(level.GetLayers().front());
        else
            m_view = {{0.0f, 0.0f}, {static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight)}};
        MakeTexture();
    }

    ~BareScene() { glDeleteTextures(1, &m_texture); }

    BareScene(const BareScene&) = delete;
    BareScene& operator=(const BareScene&) = delete;

    void Frame()
    {
        m_world.Step(FrameStep, App::LevelPhysicsWorld::kVelocityIterations,
                     App::LevelPhysicsWorld::kPositionIterations);
        m_world.ClearForces();
        PlaceBodyQuads();
        Draw();
        glFinish();
    }

    // The GL driver builds its code for each new draw state on first use:
    // draws without stepping, so that the bare world stays at the game's
    // frame.
    void WarmUp()
    {
        PlaceBodyQuads();
        for (int frame = 0; frame < 30; ++frame) {
            Draw();
            glFinish();
        }
    }

    int QuadCount() const { return static_cast<int>(m_vertices.size() / 4); }
    int BodyCount() const { return m_world.GetBodyCount(); }
    int AwakeBodyCount() const
    {
        int awake = 0;
        for (const b2Body* body = m_world.GetBodyList(); body != nullptr; body = body->GetNext())
            awake += body->GetType() == b2_dynamicBody && body->IsAwake() ? 1 : 0;
        return awake;
    }

private:
    struct BodyQuad {
        const b2Body* body;
        std::array<b2Vec2, 4> corners;  // in the body's frame, pixels
    };

    void AddQuadsOf(const App::InstanceEntity& instance, const std::map<const b2Body*, b2Body*>& copies)
    {
        if (!instance.IsVisible())
            return;
        if (const App::SpriteComponent* sprite = instance.GetSpriteComponent()) {
            const App::PhysicsComponent* physics = instance.GetPhysicsComponent();
            const auto copy = physics != nullptr ? copies.find(physics->GetBody()) : copies.end();
            const std::array<b2Vec2, 4> corners = sprite->ComputeCorners();
            if (copy != copies.end()) {
                // Corners in the body's own frame, so the copy's pose moves them.
                const b2Transform& pose = copy->first->GetTransform();
                BodyQuad quad{copy->second, {}};
                for (int i = 0; i < 4; ++i) {
                    const b2Vec2 metres(corners[i].x / m_pixelsPerMetre, corners[i].y / m_pixelsPerMetre);
                    quad.corners[i] = m_pixelsPerMetre * b2MulT(pose, metres);
                }
                m_bodyQuads.push_back(quad);
            } else {
                for (const b2Vec2& corner : corners)
                    m_staticVertices.push_back({corner.x, corner.y, 0.0f, 0.0f, 255, 255, 255, 255});
            }
        }
        if (const App::ParticleEffectComponent* effect = instance.GetParticleEffectComponent()) {
            const std::vector<App::ParticleVertex>& vertices = effect->GetVertices();
            const std::size_t count = std::min(vertices.size(), static_cast<std::size_t>(4 * effect->GetQuadCount()));
            for (std::size_t i = 0; i < count; ++i)
                m_staticVertices.push_back({vertices[i].x, vertices[i].y, vertices[i].u, vertices[i].v, 255, 200, 80,
                                            255});
        }
        if (const App::TextComponent* text = instance.GetTextComponent(); text != nullptr && text->GetLine()) {
            const TorvEngine::TextLine& line = *text->GetLine();
            const TorvEngine::TextVertex* vertices = line.GetVertices();
            const b2Vec2 at = instance.GetPosition();
            for (int i = 0; i < 4 * line.GetQuadCount(); ++i)
                m_staticVertices.push_back(
                    {at.x + vertices[i].x, at.y + vertices[i].y, vertices[i].u, vertices[i].v, 255, 255, 255, 255});
        }
    }

    void PlaceBodyQuads()
    {
        QuadVertex* out = m_vertices.data() + m_staticVertices.size();
        for (const BodyQuad& quad : m_bodyQuads) {
            const b2Transform& pose = quad.body->GetTransform();
            static constexpr float u[4] = {0, 1, 1, 0};
            static constexpr float v[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; ++i) {
                const b2Vec2 p = b2Mul(b2Rot(pose.q), quad.corners[i]) + m_pixelsPerMetre * pose.p;
                *out++ = {p.x, p.y, u[i], v[i], 255, 255, 255, 255};
            }
        }
    }

    void MakeTexture()
    {
        std::vector<unsigned char> pixels(16 * 16 * 4, 255);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    void Draw()
    {
        glViewport(0, 0, ScreenWidth, ScreenHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(m_view.lowerBound.x, m_view.upperBound.x, m_view.lowerBound.y, m_view.upperBound.y, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        TorvRenderer::GLState state(m_renderer);
        state.blend = true;
        state.colorArray = true;
        state.vertexArray = true;
        state.texture2D.unit[0] = true;
        state.textureCoordArray.unit[0] = true;
        m_renderer.ApplyState(state);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glVertexPointer(2, GL_FLOAT, sizeof(QuadVertex), &m_vertices[0].x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), &m_vertices[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(QuadVertex), &m_vertices[0].r);
        m_renderer.DrawQuads(QuadCount());
    }

    b2World m_world;
    float m_pixelsPerMetre = 64.0f;
    std::vector<BodyQuad> m_bodyQuads;
    std::vector<QuadVertex> m_staticVertices;
    std::vector<QuadVertex> m_vertices;
    b2AABB m_view{};
    GLuint m_texture = 0;
    TorvRenderer::Renderer& m_renderer;
};

double SecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double PeakResidentMebibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

double ResidentMebibytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Processor time of the calling thread: the game's own work, without the
// threads on which the GL driver rasterises.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void StressFrameBesideBareFrame(benchmark::State& state, FrameWindow window)
{
    StressGame game;
    game.PlayTo(window.first);
    BareScene bare(*game.GetLevel(), game.GetRenderer());
    const int awakeAtStart = bare.AwakeBodyCount();
    bare.WarmUp();

    double gameSeconds = 0.0;
    double updateSeconds = 0.0;
    double bareSeconds = 0.0;
    double gameThreadSeconds = 0.0;
    long gameAllocations = 0;
    for (auto _ : state) {
        const long allocationsBefore = AllocationCounter::Count();
        const double threadBefore = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto updated = game.Frame();
        const auto played = std::chrono::steady_clock::now();
        gameThreadSeconds += ThreadSeconds() - threadBefore;
        gameAllocations += AllocationCounter::Count() - allocationsBefore;
        bare.Frame();
        const auto bared = std::chrono::steady_clock::now();
        state.SetIterationTime(SecondsBetween(start, played));
        gameSeconds += SecondsBetween(start, played);
        updateSeconds += SecondsBetween(start, updated);
        bareSeconds += SecondsBetween(played, bared);
    }
    const double iterations = static_cast<double>(state.iterations());
    const auto perFrame = [iterations](double seconds) { return iterations > 0 ? seconds * 1000.0 / iterations : 0.0; };
    // Where the game's frame goes: its update, then its draw.
    state.counters["update_ms"] = perFrame(updateSeconds);
    state.counters["draw_ms"] = perFrame(gameSeconds - updateSeconds);
    state.counters["game_cpu_ms"] = perFrame(gameThreadSeconds);
    state.counters["bare_ms"] = perFrame(bareSeconds);
    state.counters["ratio"] = bareSeconds > 0 ? gameSeconds / bareSeconds : 0.0;
    state.counters["allocations"] = iterations > 0 ? static_cast<double>(gameAllocations) / iterations : 0.0;
    state.counters["rss_mib"] = ResidentMebibytes();
    state.counters["peak_rss_mib"] = PeakResidentMebibytes();
    state.counters["bodies"] = bare.BodyCount();
    state.counters["awake"] = awakeAtStart;
    state.counters["quads"] = bare.QuadCount();
}
// One run each of a fixed number of iterations: always the same frames.
BENCHMARK_CAPTURE(StressFrameBesideBareFrame, falling, Falling)
    ->Iterations(Falling.frames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StressFrameBesideBareFrame, resting, Resting)
    ->Iterations(Resting.frames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
