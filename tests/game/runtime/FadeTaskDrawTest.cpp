// The fade quad against a real OpenGL context (run under an X server).
#include "game/runtime/FadeTask.h"

#include "engine/core/Application.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/Renderer.h"
#include "support/GlTestContext.h"
#include "support/PixelReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using App::FadeState;
using App::FadeTask;
using Colour = FadeTask::Colour;

constexpr int Size = TestSupport::GlTestContextSize;
const TorvUtil::TimeStep kStep(1.0f / 60.0f, 1, 1.0f / 60.0f);
const Colour Red{1, 0, 0, 1};

// A screen of the context's size in the application's pixel projection,
// cleared to blue before every draw.
class FadeTaskDraw : public ::testing::Test {
protected:
    FadeTaskDraw()
    {
        TestSupport::ActivateGlTestContextInPixels();
        // The context as a new renderer believes it to be: everything off.
        glDisable(GL_BLEND);
        glDisableClientState(GL_VERTEX_ARRAY);
        application.Resize(Size, Size);
        renderer.emplace();
        fade.emplace(&application);
        fade->Start();
    }

    // Clears, lets the fade task draw and returns the pixel at (x, y).
    std::array<int, 3> DrawAndRead(int x, int y)
    {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        fade->Render(&*renderer);
        glFinish();
        const TestSupport::Rgba rgba = TestSupport::ReadPixel(x, y);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // Starts a fade that shows `colour` for a few frames, and runs its first frame.
    void Show(const Colour& colour)
    {
        fade->StartFade(colour, colour, 0.0f, 3, 0, {});
        fade->Update(kStep);
        ASSERT_EQ(fade->GetFadeState(), FadeState::Delay);
    }

    TorvEngine::Application application;
    std::optional<TorvRenderer::Renderer> renderer;
    std::optional<FadeTask> fade;
};

using Rgb = std::array<int, 3>;

TEST_F(FadeTaskDraw, AnOpaqueColourCoversTheWholeScreen)
{
    Show(Red);
    EXPECT_EQ(DrawAndRead(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawAndRead(Size - 1, Size - 1), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawAndRead(Size / 2, 3), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawAndRead(3, Size / 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawAndRead(Size - 4, Size / 2), (Rgb{255, 0, 0}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FadeTaskDraw, APartlyTransparentColourIsBlendedOverTheFrame)
{
    Show(Colour{1, 0, 0, 0.5f});
    const Rgb pixel = DrawAndRead(10, 10);
    EXPECT_NEAR(pixel[0], 128, 1);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NEAR(pixel[2], 128, 1);
}

TEST_F(FadeTaskDraw, NothingIsDrawnWithoutAlphaOrWhenIdle)
{
    EXPECT_EQ(DrawAndRead(10, 10), (Rgb{0, 0, 255}));  // before any fade
    for (float alpha : {0.0f, -1.0f}) {
        SCOPED_TRACE(alpha);
        Show(Colour{1, 0, 0, alpha});
        EXPECT_EQ(DrawAndRead(10, 10), (Rgb{0, 0, 255}));
        // Not even drawn invisibly: the draw state was never applied.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }

    // An opaque fade that has completed leaves the screen visible.
    fade.emplace(&application);
    fade->Start();
    fade->StartFade(Red, Red, 0.0f, 0, 0, {});
    fade->Update(kStep);
    EXPECT_EQ(DrawAndRead(10, 10), (Rgb{255, 0, 0}));
    fade->Update(kStep);
    ASSERT_EQ(fade->GetFadeState(), FadeState::Done);
    EXPECT_EQ(DrawAndRead(10, 10), (Rgb{255, 0, 0}));
    fade->Update(kStep);
    ASSERT_EQ(fade->GetFadeState(), FadeState::Idle);
    EXPECT_EQ(DrawAndRead(10, 10), (Rgb{0, 0, 255}));
}

TEST_F(FadeTaskDraw, AResizeMovesTheQuadAtOnce)
{
    Show(Red);
    application.Resize(Size / 2, Size);
    EXPECT_EQ(DrawAndRead(Size / 4, Size / 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawAndRead(3 * Size / 4, Size / 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(fade->GetColour(), Red);
}

TEST_F(FadeTaskDraw, ANewTaskCoversTheApplicationsScreen)
{
    application.Resize(Size, Size / 2);
    fade.emplace(&application);
    fade->Start();
    Show(Red);
    EXPECT_EQ(DrawAndRead(Size / 2, Size / 4), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawAndRead(Size / 2, 3 * Size / 4), (Rgb{0, 0, 255}));
}

}  // namespace
