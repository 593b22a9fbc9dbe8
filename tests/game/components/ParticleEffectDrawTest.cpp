// Particle quads drawn through the level camera into a real framebuffer:
// the texture, the quad's turn, blending, and what is not drawn.
#include "game/components/ParticleEffectComponent.h"

#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/LevelRuntime.h"
#include "support/FakeLevelHost.h"
#include "support/LevelCanvas.h"
#include "support/MediaFolder.h"
#include "support/PixelReadback.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelFileWriter.h"

#include <boost/filesystem.hpp>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using App::ParticleEffectComponent;
using TestSupport::Rgba;

constexpr std::uint64_t LayerId = 500;
constexpr std::uint64_t FaintLayerId = 501;
// The level is drawn through this camera instance. It is the first one in the level file, and
// tests that loop over cases keep it while replacing the effect.
constexpr std::uint64_t CameraId = 900;
constexpr std::uint64_t EffectId = 1000;
constexpr std::uint64_t Halves = 77;

// Two texels wide: red on the left, green on the right.
DataWriter::TextureRecord RedGreen()
{
    // Both rows are the same, so the picture does not depend on which row comes first. Nearest
    // filtering keeps the border between the halves sharp enough to test neighbouring pixels.
    const std::vector<unsigned char> pixels{255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    return DataWriter::MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST);
}

// Still, upright, 8 x 8, opaque all its long life, showing the whole texture.
DataWriter::Parameters Still(const DataWriter::Parameters& more = {})
{
    DataWriter::Parameters parameters{{"velocityMean", "0"},   {"velocityStddev", "0"}, {"lifetimeMean", "100"},
                                      {"lifetimeStddev", "0"}, {"startAngleMin", "90"}, {"startAngleMax", "90"},
                                      {"angularVelocityMin", "0"}, {"angularVelocityMax", "0"},
                                      {"sizeX", "8"},          {"sizeY", "8"},          {"fadeinEnd", "0"},
                                      {"fadeoutStart", "1"},   {"animation", std::to_string(Halves)}};
    // The additions go last and may repeat a name set above. The zero-degree test passes
    // startAngleMin 0 after the 90 here and relies on the later entry counting.
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

// A 320 x 320 window at zoom 1 whose lower-left 64 x 64 pixels are the test
// context's framebuffer; the camera at (160, 160) shows world (0..64, 0..64)
// on those pixels. One effect instance stands at (16..24, 16..24).
class ParticleEffectDrawTest : public ::testing::Test {
protected:
    static constexpr int Window = 320;

    ParticleEffectDrawTest()
    {
        // The set has to be on disk before a level is loaded, because the effect refers to it by
        // file name. Its one animation covers the whole texture, and Still selects it by id.
        DataWriter::AnimationSetFile set;
        set.textures = {RedGreen()};
        set.animations.push_back({Halves, {}, "halves", 0, {{1, 0, DataWriter::RectangleTexCoords(0, 0, 1, 1)}}});
        DataWriter::WriteAnimationSetFile(m_media.MakeMediaFolder("Anims") / "Particles.panim", set);

        m_application.Resize(Window, Window);
        m_file.level.width = 64;
        m_file.level.height = 64;
        DataWriter::LayerRecord layer;
        layer.id = LayerId;
        DataWriter::LayerRecord faint;
        faint.id = FaintLayerId;
        faint.alpha = 0.5f;
        m_file.layers = {layer, faint};
        DataWriter::InstanceRecord camera;
        camera.object.id = CameraId;
        camera.object.componentKind = 4;
        // Centred on (160, 160), half of the 320 pixel window, so world and pixel coordinates
        // coincide: pixel (20, 16) shows the world from (20, 16) to (21, 17).
        camera.object.rectangle = {{150, 150}, {170, 170}};
        camera.layerId = LayerId;
        m_file.instances.push_back(camera);
    }

    // Appends to the level file in memory and so must come before Load. Calling it twice would
    // leave two effects with the same id, which is why the looping tests cut the list back first.
    void SetEffect(const DataWriter::Parameters& effect, const std::vector<DataWriter::Parameters>& kinds,
                   const std::string& animationSet = "Particles.panim", std::uint64_t layer = LayerId)
    {
        DataWriter::InstanceRecord record;
        record.object.id = EffectId;
        record.object.componentKind = 5;
        record.object.animationSet = animationSet;
        record.object.rectangle = {{16, 16}, {24, 24}};
        record.object.parameters = effect;
        // The stream is off, so the picture holds just what a test spawns with Explode.
        record.object.parameters.push_back({"emitting", "0"});
        for (const DataWriter::Parameters& kind : kinds)
            record.object.behaviours.push_back({0, kind, "ParticleDefSettings", ""});
        record.layerId = layer;
        m_file.instances.push_back(record);
    }

    // Reads the level from its writer-made file and returns the effect.
    ParticleEffectComponent* Load()
    {
        const boost::filesystem::path path = m_media.GetPath() / "Test.plevel";
        DataWriter::WriteLevelFile(path, m_file);
        const auto reader = TorvUtil::OpenReader(path);
        m_level = std::make_unique<App::LevelRuntime>(&m_application, &m_host, *reader);
        return m_level->FindInstance(App::EntityId(EffectId))->GetParticleEffectComponent();
    }

    // Clears to black and lets the level draw.
    void Draw() { m_canvas.Draw(*m_level, Window); }

    TestSupport::MediaFolder m_media{"particle-draw"};
    TorvEngine::Application m_application;
    TestSupport::FakeLevelHost m_host{&m_application};
    TestSupport::LevelCanvas m_canvas;
    DataWriter::LevelFile m_file;
    // Declared last and so destroyed first, while the application and host it points to still
    // exist.
    std::unique_ptr<App::LevelRuntime> m_level;
};

constexpr Rgba Black{0, 0, 0, 255};
constexpr Rgba Red{255, 0, 0, 255};
constexpr Rgba Green{0, 255, 0, 255};
constexpr Rgba White{255, 255, 255, 255};

// Allows a difference of 2 per channel for rounding in the framebuffer.
#define EXPECT_PIXEL(x, y, colour) EXPECT_PIXEL_NEAR(x, y, colour, 2)

TEST_F(ParticleEffectDrawTest, AnUprightParticleShowsTheSetsFirstTexture)
{
    SetEffect({}, {Still()});
    ParticleEffectComponent* effect = Load();
    Draw();
    // Black before the burst, so the colours below can only come from the particle.
    EXPECT_PIXEL(20, 20, Black);

    effect->Explode(1);
    Draw();
    // World 16..24 on both axes: red on the left half, green on the right.
    EXPECT_PIXEL(16, 16, Red);
    EXPECT_PIXEL(19, 23, Red);
    // Pixels 19 and 20 lie on either side of the quad's centre at x = 20. Pixel 24 covers the
    // world from 24 to 25 and is already outside, like pixel 15.
    EXPECT_PIXEL(20, 16, Green);
    EXPECT_PIXEL(23, 23, Green);
    EXPECT_PIXEL(15, 20, Black);
    EXPECT_PIXEL(24, 20, Black);
    EXPECT_PIXEL(20, 15, Black);
    EXPECT_PIXEL(20, 24, Black);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleEffectDrawTest, AtZeroDegreesTheQuadLiesAQuarterTurnBack)
{
    SetEffect({}, {Still({{"startAngleMin", "0"}, {"startAngleMax", "0"}})});
    Load()->Explode(1);
    Draw();
    // The texture's left edge runs along the top: red above, green below.
    EXPECT_PIXEL(16, 23, Red);
    EXPECT_PIXEL(23, 20, Red);
    EXPECT_PIXEL(16, 16, Green);
    EXPECT_PIXEL(23, 19, Green);
}

TEST_F(ParticleEffectDrawTest, AlphaBlendingAndAdditiveBlendingDifferInTheDestination)
{
    // One particle over black would look the same in both modes, about 127. The second tells them
    // apart: alpha blending keeps half of what is there, 127.5 + 0.5 * 127.5 = 191, while adding
    // keeps all of it, 127.5 + 127.5 = 255.
    const struct {
        const char* name;
        DataWriter::Parameters effect;
        unsigned char red;
    } cases[] = {
        // Half red over black, then half red over that.
        {"alpha blending", {}, 191},
        {"additive blending", {{"additive", "1"}}, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the camera, the first instance, and drops the previous case's effect.
        m_file.instances.resize(1);
        SetEffect(c.effect, {Still({{"alpha", "0.5"}})});
        Load()->Explode(2);
        Draw();
        // The parentheses keep the preprocessor from splitting the braces at their commas into
        // separate macro arguments.
        EXPECT_PIXEL_NEAR(17, 20, (Rgba{c.red, 0, 0, 255}), 3);
    }
}

TEST_F(ParticleEffectDrawTest, TheLayersAlphaIsNotApplied)
{
    SetEffect({}, {Still()}, "Particles.panim", FaintLayerId);
    Load()->Explode(1);
    Draw();
    // The layer's alpha is 0.5, so applying it would leave red near 128 over black.
    EXPECT_PIXEL(17, 20, Red);
}

TEST_F(ParticleEffectDrawTest, WhatIsNotDrawn)
{
    const struct {
        const char* name;
        DataWriter::Parameters kind;
        bool hidden;
    } cases[] = {
        {"a hidden instance", Still(), true},
        {"a particle before its start time is parked off screen", Still({{"startTime", "5"}}), false},
        {"a particle faded to nothing", Still({{"alpha", "0"}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_file.instances.resize(1);
        SetEffect({}, {c.kind});
        ParticleEffectComponent* effect = Load();
        effect->Explode(1);
        // Hidden only after the burst, so a live particle exists and its absence from the picture
        // is due to visibility alone.
        effect->GetInstance()->SetVisible(!c.hidden);
        Draw();
        EXPECT_PIXEL(17, 20, Black);
        // One pixel in each half of the quad, so that neither the red nor the green part can slip
        // through.
        EXPECT_PIXEL(22, 20, Black);
    }
}

TEST_F(ParticleEffectDrawTest, WithoutATextureTheQuadsAreUntextured)
{
    SetEffect({}, {Still()}, "");
    Load()->Explode(1);
    Draw();
    // Both halves show the same plain white, so no texel of the red and green texture was sampled.
    EXPECT_PIXEL(17, 20, White);
    EXPECT_PIXEL(22, 20, White);
}

TEST_F(ParticleEffectDrawTest, TheFullestPoolIsDrawnInOneCall)
{
    SetEffect({{"maxParticles", "16384"}}, {Still()});
    ParticleEffectComponent* effect = Load();
    effect->Explode(0);
    // Stops the test here if the pool did not fill, since the picture below would look the same
    // with a single particle: all quads lie on one another.
    ASSERT_EQ(effect->GetQuadCount(), 16384);
    Draw();
    // Vertex numbers run up to 65535 in this draw. The error check covers the call itself, the
    // pixels that the quads still come out whole.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_PIXEL(17, 20, Red);
    EXPECT_PIXEL(22, 20, Green);
}

}  // namespace
