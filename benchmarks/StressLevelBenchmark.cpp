// The stress level's whole frame as the game runs it, beside the least the
// same scene could cost, in the same iterations: the game's frame is the
// application's update (the level's update list, its physics world with the
// behaviours' pre-step, contact and post-step handlers, the components, the
// particles) and its draw through the camera, layer by layer; the bare frame
// is one Box2D step of copies of the same bodies and one batched draw of the
// same quads (the sprites at their bodies' poses, the particles, the glyphs)
// with one texture. Reports both times, their ratio (goal: at most 1.15),
// the peak resident memory of the process (getrusage) and what was drawn.
//
// The level is played through the real application and game, from a Media
// folder of its own. Needs an X display for its OpenGL context.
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
#include "game/physics/LevelPhysicsWorld.h"
#include "game/runtime/GameHooks.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <boost/filesystem.hpp>

#include <GL/gl.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdint>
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
constexpr int VelocityIterations = 10;
constexpr int PositionIterations = 10;
// Long enough for the blocks to land and the particle pools to fill.
constexpr int WarmUpFrames = 240;
const char* const DefaultFont = "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraBd.ttf";

// The stress level as the data writer makes it: 500 dynamic hay blocks in a
// walled box, four particle fountains of 2,000 particles, 200 sprites and
// 20 texts, all in one view.
namespace StressData {

constexpr std::uint64_t ProjectId = 1;
constexpr std::uint64_t LevelId = 2;
constexpr std::uint64_t LayerId = 10;
constexpr std::uint64_t AnimationId = 7;
constexpr int BlockCount = 500;
constexpr int EffectCount = 4;
constexpr int ParticlesPerEffect = 2000;
constexpr int SpriteCount = 200;
constexpr int TextCount = 20;
const char* const LevelFileName = "Stress.plevel";
const char* const AnimationSetName = "Stress.panim";

DataWriter::AnimationSetFile Animations()
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {220, 180, static_cast<unsigned char>(i), 255});
    DataWriter::AnimationSetFile set;
    set.textures.push_back(
        DataWriter::MakeRawTexture(16, 16, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST));
    DataWriter::AnimationRecord animation{AnimationId, {}, "still", 8, {}};
    for (int frame = 0; frame < 4; ++frame)
        animation.frames.push_back({1, 0, DataWriter::RectangleTexCoords(0.25f * frame, 0, 0.25f * (frame + 1), 1)});
    set.animations.push_back(animation);
    return set;
}

DataWriter::InstanceRecord Placed(std::uint64_t id, float x, float y, float halfWidth, float halfHeight)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.rectangle = {{x - halfWidth, y - halfHeight}, {x + halfWidth, y + halfHeight}};
    record.layerId = LayerId;
    return record;
}

DataWriter::InstanceRecord Sprite(std::uint64_t id, float x, float y, float halfSize)
{
    DataWriter::InstanceRecord record = Placed(id, x, y, halfSize, halfSize);
    record.object.componentKind = 1;
    record.object.animationSet = AnimationSetName;
    record.object.parameters = {{"defaultAnimation", std::to_string(AnimationId)}};
    return record;
}

DataWriter::InstanceRecord Block(int index)
{
    constexpr int Columns = 25;
    const float x = 272.0f + 20.0f * static_cast<float>(index % Columns);
    const float y = 120.0f + 20.0f * static_cast<float>(index / Columns);
    DataWriter::InstanceRecord block = Sprite(1000 + static_cast<std::uint64_t>(index), x, y, 7.0f);
    block.object.parameters.insert(block.object.parameters.end(),
                                   {{"physics", "Outline"}, {"physicsType", "Dynamic"}});
    block.object.behaviours.push_back(
        {5000 + static_cast<std::uint64_t>(index), {{"x", "0,1,1,0"}, {"y", "0,0,1,1"}}, "HayBehaviour", ""});
    return block;
}

DataWriter::InstanceRecord Fountain(int index)
{
    const float x = 128.0f + 256.0f * static_cast<float>(index);
    DataWriter::InstanceRecord record = Placed(100 + static_cast<std::uint64_t>(index), x, 600.0f, 8.0f, 8.0f);
    record.object.componentKind = 5;
    record.object.animationSet = AnimationSetName;
    record.object.parameters = {{"maxParticles", std::to_string(ParticlesPerEffect)}, {"particlesPerSecond", "4000"}};
    record.object.behaviours.push_back({200 + static_cast<std::uint64_t>(index),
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
    return record;
}

DataWriter::LevelRecord Record()
{
    DataWriter::LevelRecord level;
    level.id = LevelId;
    level.parameters = {{"prettyName", "Stress"}};
    level.fileName = LevelFileName;
    level.width = static_cast<float>(ScreenWidth);
    level.height = static_cast<float>(ScreenHeight);
    return level;
}

DataWriter::LevelFile Level()
{
    DataWriter::LevelFile file;
    file.level = Record();
    DataWriter::LayerRecord layer;
    layer.id = LayerId;
    file.layers.push_back(layer);
    // A closed box around the blocks.
    DataWriter::StaticPhysicsChain box;
    box.loop = true;
    box.vertices = {{252, 40}, {772, 40}, {772, 700}, {252, 700}};
    file.staticPhysics.chains.push_back(box);

    DataWriter::InstanceRecord camera = Placed(1, ScreenWidth / 2.0f, ScreenHeight / 2.0f, 8.0f, 8.0f);
    camera.object.componentKind = 4;
    file.instances.push_back(camera);
    for (int i = 0; i < BlockCount; ++i)
        file.instances.push_back(Block(i));
    for (int i = 0; i < EffectCount; ++i)
        file.instances.push_back(Fountain(i));
    for (int i = 0; i < SpriteCount; ++i) {
        const float x = 12.0f + 12.0f * static_cast<float>(i % 20);
        const float y = 12.0f + 12.0f * static_cast<float>(i / 20);
        file.instances.push_back(Sprite(3000 + static_cast<std::uint64_t>(i), i < 100 ? x : x + 780.0f,
                                        i < 100 ? y : y - 60.0f, 5.0f));
    }
    for (int i = 0; i < TextCount; ++i) {
        DataWriter::InstanceRecord text =
            Placed(4000 + static_cast<std::uint64_t>(i), 60.0f + 45.0f * static_cast<float>(i % 2),
                   300.0f + 20.0f * static_cast<float>(i), 40.0f, 8.0f);
        text.object.componentKind = 3;
        text.object.parameters = {{"text", "Stress " + std::to_string(i)}, {"fontSize", "12"}};
        file.instances.push_back(text);
    }
    return file;
}

// A resource folder whose Media holds the stress level as the start level.
void Write(const boost::filesystem::path& resources)
{
    const boost::filesystem::path media = resources / "Media";
    for (const char* folder : {"Levels", "Anims", "Font"})
        boost::filesystem::create_directories(media / folder);
    DataWriter::ProjectFile project;
    project.project = {ProjectId, {{"startLevel", std::to_string(LevelId)}}};
    project.levels = {Record()};
    DataWriter::WriteProjectFile(media / "project.pgame", project);
    DataWriter::WriteLevelFile(media / "Levels" / LevelFileName, Level());
    DataWriter::WriteAnimationSetFile(media / "Anims" / AnimationSetName, Animations());
    boost::filesystem::copy_file(DefaultFont, media / "Font" / "VeraBd.ttf");
}

}  // namespace StressData

// The stress level played by the real application and game, with its own
// resource and user folders; the context's surface is the game's window.
class StressGame {
public:
    StressGame()
        : m_context(sf::ContextSettings(24, 8, 0), ScreenWidth, ScreenHeight),
          m_root(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("stress-bench-%%%%%%"))
    {
        StressData::Write(m_root / "game");
        boost::filesystem::create_directories(m_root / "user");
        m_application.Initialise(static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight),
                                 (m_root / "game").string(), (m_root / "user").string());
        m_application.Activate();
        for (int frame = 0; frame < WarmUpFrames; ++frame)
            Frame();
        if (GetLevel() == nullptr)
            throw std::runtime_error("the stress level did not load");
    }

    ~StressGame()
    {
        m_application.Deactivate();
        m_application.Shutdown();
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_root, ignored);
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
        return updated;
    }

    // The game's own: its cache of the GL state is the context's.
    TorvRenderer::Renderer& GetRenderer() const { return *m_application.GetRenderer(); }

    App::LevelRuntime* GetLevel() const
    {
        const App::ProjectRuntime* project = App::GetStartedProject();
        return project != nullptr ? project->GetCurrentLevel().get() : nullptr;
    }

private:
    sf::Context m_context;
    boost::filesystem::path m_root;
    TorvEngine::Application m_application;
};

struct QuadVertex {
    float x, y, u, v;
    unsigned char r, g, b, a;
};

// A body of one world made again in another, with every fixture and the
// same mass, pose, velocity and flags.
b2Body* CopyBody(const b2Body& body, b2World& copy)
{
    b2BodyDef def;
    def.type = body.GetType();
    def.position = body.GetPosition();
    def.angle = body.GetAngle();
    def.linearVelocity = body.GetLinearVelocity();
    def.angularVelocity = body.GetAngularVelocity();
    def.linearDamping = body.GetLinearDamping();
    def.angularDamping = body.GetAngularDamping();
    def.allowSleep = body.IsSleepingAllowed();
    def.awake = body.IsAwake();
    def.fixedRotation = body.IsFixedRotation();
    def.bullet = body.IsBullet();
    def.enabled = body.IsEnabled();
    def.gravityScale = body.GetGravityScale();
    b2Body* made = copy.CreateBody(&def);
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        b2FixtureDef fixtureDef;
        fixtureDef.shape = fixture->GetShape();
        fixtureDef.friction = fixture->GetFriction();
        fixtureDef.restitution = fixture->GetRestitution();
        fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
        fixtureDef.density = fixture->GetDensity();
        fixtureDef.isSensor = fixture->IsSensor();
        fixtureDef.filter = fixture->GetFilterData();
        made->CreateFixture(&fixtureDef);
    }
    if (body.GetType() == b2_dynamicBody) {
        b2MassData mass;
        body.GetMassData(&mass);
        made->SetMassData(&mass);
    }
    return made;
}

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
        m_world.Step(FrameStep, VelocityIterations, PositionIterations);
        m_world.ClearForces();
        PlaceBodyQuads();
        Draw();
        glFinish();
    }

    int QuadCount() const { return static_cast<int>(m_vertices.size() / 4); }
    int BodyCount() const { return m_world.GetBodyCount(); }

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

void StressFrameBesideBareFrame(benchmark::State& state)
{
    StressGame game;
    BareScene bare(*game.GetLevel(), game.GetRenderer());
    // The GL driver builds its code for each new draw state on first use.
    for (int frame = 0; frame < 30; ++frame)
        bare.Frame();

    double gameSeconds = 0.0;
    double updateSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto updated = game.Frame();
        const auto played = std::chrono::steady_clock::now();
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
    state.counters["bare_ms"] = perFrame(bareSeconds);
    state.counters["ratio"] = bareSeconds > 0 ? gameSeconds / bareSeconds : 0.0;
    state.counters["peak_rss_mib"] = PeakResidentMebibytes();
    state.counters["bodies"] = bare.BodyCount();
    state.counters["quads"] = bare.QuadCount();
}
BENCHMARK(StressFrameBesideBareFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
