// The game's own levels drawn with the renderer's quads batched and drawn one
// by one: the picture must be the same byte for byte, at several frames of
// every level, with their translucent layers, and for the stress level with a
// translucent layer of stars under its crates, sparks and texts. Two draws of
// the same frame are compared, so the levels' clock-seeded particles do not
// matter.
#include "engine/core/Application.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Renderer.h"
#include "game/model/LevelEntity.h"
#include "game/runtime/GameHooks.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"
#include "tools/content/ContentCompiler.h"
#include "tools/content/ContentSet.h"
#include "tools/content/MediaBuild.h"

#include <SFML/Window/Context.hpp>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

// The game's default window.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr float FrameStep = 1.0f / 60.0f;
// Frames after a level became current at which the two draws are compared:
// under the fade-in, once things are moving, and once the stress level's
// crates have landed and its fountains are full.
constexpr float FadeIn = 0.25f;
const int ComparedFrames[] = {4, 40, 150};

fs::path SourceFolder()
{
    const char* folder = std::getenv("TORV_SOURCE_DIR");
    return fs::path(folder != nullptr ? folder : ".");
}

// The build folder, which holds the Media that the content tool wrote:
// TORV_BUILD_DIR, or the folder above this executable's.
fs::path BuildFolder()
{
    if (const char* folder = std::getenv("TORV_BUILD_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// A context with a framebuffer of the game's window size, made once and
// never destroyed, as the test context.
void ActivateScreenContext()
{
    static sf::Context* const context = new sf::Context(sf::ContextSettings(24, 8, 0), ScreenWidth, ScreenHeight);
    context->setActive(true);
}

std::vector<unsigned char> ReadScreen()
{
    std::vector<unsigned char> pixels(4 * static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
    glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The real application and game over a resource folder with its Media, and
// a user folder of its own.
class ScreenGame {
public:
    explicit ScreenGame(const fs::path& resources)
        : m_user(fs::temp_directory_path() / fs::unique_path("batched-draw-%%%%%%"))
    {
        ActivateScreenContext();
        fs::create_directories(m_user);
        m_application.Initialise(static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight),
                                 resources.string(), m_user.string());
        m_application.Activate();
        Frame();
    }

    ~ScreenGame()
    {
        m_application.Deactivate();
        m_application.Shutdown();
        // The next game's renderer takes the shared context for all off.
        TorvRenderer::Renderer renderer;
        TorvRenderer::GLState on(renderer);
        on.blend = on.colorArray = on.vertexArray = true;
        on.texture2D.unit[0] = on.textureCoordArray.unit[0] = true;
        renderer.ApplyState(on);
        renderer.ApplyState(TorvRenderer::GLState(renderer));
        boost::system::error_code ignored;
        fs::remove_all(m_user, ignored);
    }

    ScreenGame(const ScreenGame&) = delete;
    ScreenGame& operator=(const ScreenGame&) = delete;

    void Frame()
    {
        m_application.Update(TorvUtil::TimeStep(FrameStep, 1, FrameStep));
        m_application.Render();
    }

    // Changes to the level without a fade-out and runs the frames until it
    // is the current level; false when it never became current.
    bool Go(const fs::path& level)
    {
        App::GetStartedProject()->ChangeLevel(level, true, 0.0f, FadeIn, App::ProjectRuntime::Colour(0, 0, 0, 1));
        for (int frame = 0; frame < 10; ++frame) {
            Frame();
            const App::LevelRuntime* current = App::GetStartedProject()->GetCurrentLevel().get();
            if (current != nullptr && current->GetLevelEntity()->GetFileName() == level.filename().string())
                return true;
        }
        return false;
    }

    // Draws the frame as it stands with the quads batched, then one by one,
    // and expects the same bytes.
    void ExpectSamePictureBothWays()
    {
        TorvRenderer::Renderer& renderer = *m_application.GetRenderer();
        const std::vector<unsigned char> batched = Draw(renderer, true);
        const std::vector<unsigned char> single = Draw(renderer, false);
        renderer.SetQuadBatching(true);
        // A picture of one colour would prove nothing.
        const auto background = [&](std::size_t i) { return std::equal(&batched[i], &batched[i] + 3, &batched[0]); };
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < batched.size(); i += 4)
            drawn += background(i) ? 0 : 1;
        EXPECT_GT(drawn, 10000u) << "too little was drawn to compare";

        const auto differs = std::mismatch(batched.begin(), batched.end(), single.begin());
        if (differs.first == batched.end())
            return;
        const std::size_t first = static_cast<std::size_t>(differs.first - batched.begin()) / 4;
        std::size_t count = 0;
        for (std::size_t i = 0; i < batched.size(); i += 4)
            count += std::equal(&batched[i], &batched[i] + 4, &single[i]) ? 0 : 1;
        ADD_FAILURE() << count << " pixels differ; the first at (" << first % ScreenWidth << ", "
                      << first / ScreenWidth << "): batched " << Describe(&batched[4 * first]) << ", one by one "
                      << Describe(&single[4 * first]);
    }

    // Every compared frame of the level.
    void CompareFramesOf(const fs::path& level)
    {
        SCOPED_TRACE(level.filename().string());
        ASSERT_TRUE(Go(level));
        int frame = 0;
        for (const int compared : ComparedFrames) {
            for (; frame < compared; ++frame)
                Frame();
            SCOPED_TRACE("frame " + std::to_string(frame));
            ExpectSamePictureBothWays();
        }
    }

private:
    std::vector<unsigned char> Draw(TorvRenderer::Renderer& renderer, bool batched)
    {
        renderer.SetQuadBatching(batched);
        glViewport(0, 0, ScreenWidth, ScreenHeight);
        m_application.Render();
        glFinish();
        return ReadScreen();
    }

    static std::string Describe(const unsigned char* pixel)
    {
        return std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " + std::to_string(pixel[2]) + ", " +
               std::to_string(pixel[3]);
    }

    fs::path m_user;
    TorvEngine::Application m_application;
};

std::vector<fs::path> LevelFiles(const fs::path& media)
{
    std::vector<fs::path> levels;
    for (const fs::directory_entry& entry : fs::directory_iterator(media / "Levels"))
        if (entry.path().extension() == ".plevel")
            levels.push_back(entry.path());
    std::sort(levels.begin(), levels.end());
    return levels;
}

TEST(BatchedDrawTest, EveryLevelOfTheBuildsMediaLooksTheSameBatchedAndOneByOne)
{
    const fs::path build = BuildFolder();
    const std::vector<fs::path> levels = LevelFiles(build / "Media");
    ASSERT_TRUE(std::find(levels.begin(), levels.end(), build / "Media" / "Levels" / "stress.plevel") != levels.end())
        << "no stress level in " << build / "Media";
    ASSERT_GE(levels.size(), 4u);
    ScreenGame game(build);
    for (const fs::path& level : levels)
        game.CompareFramesOf(level);
}

TEST(BatchedDrawTest, TheStressLevelWithATranslucentLayerLooksTheSameBatchedAndOneByOne)
{
    Content::CompiledMedia media =
        Content::Compile(Content::LoadContent(SourceFolder() / "content"));
    const auto stress = media.levels.find("stress.plevel");
    ASSERT_NE(stress, media.levels.end());
    ASSERT_FALSE(stress->second.layers.empty());
    // The stars, drawn under everything else.
    stress->second.layers.front().alpha = 0.5f;

    const fs::path root = fs::temp_directory_path() / fs::unique_path("batched-media-%%%%%%");
    Content::WriteMedia(media, root / "Media");
    fs::create_directories(root / "Media" / "Font");
    for (const fs::directory_entry& font : fs::directory_iterator(BuildFolder() / "Media" / "Font"))
        fs::copy_file(font.path(), root / "Media" / "Font" / font.path().filename());
    {
        ScreenGame game(root);
        game.CompareFramesOf(root / "Media" / "Levels" / "stress.plevel");
    }
    boost::system::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace
