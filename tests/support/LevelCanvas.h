#pragma once

#include "engine/renderer/Renderer.h"

namespace App {
class LevelRuntime;
}

namespace TestSupport {

// Draws levels into the test context's framebuffer with a renderer of its
// own, the context made current on construction. The context outlives every
// test and each new renderer takes it for all off, so the canvas switches
// everything off again when it goes: an array left on would otherwise point
// into freed vertices or tint the next test's draws.
class LevelCanvas {
public:
    LevelCanvas();
    ~LevelCanvas();

    LevelCanvas(const LevelCanvas&) = delete;
    LevelCanvas& operator=(const LevelCanvas&) = delete;

    // Clears to black a viewport of a square window `window` pixels wide,
    // whose lower-left corner is the framebuffer, with identity matrices;
    // lets `level` draw through its camera and waits for OpenGL to finish.
    void Draw(App::LevelRuntime& level, int window);

private:
    // Made first: the renderer reads the context when it is constructed.
    struct CurrentContext {
        CurrentContext();
    } m_context;
    TorvRenderer::Renderer m_renderer;
};

}  // namespace TestSupport
