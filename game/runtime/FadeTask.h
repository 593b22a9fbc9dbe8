#pragma once

#include "engine/core/ApplicationStateChangeListener.h"
#include "engine/core/Colour.h"
#include "engine/core/Task.h"
#include "game/runtime/StateMachine.h"

#include <array>
#include <functional>
#include <memory>

namespace TorvEngine {
class Application;
}

namespace App {

// The fade task's states; None before its first update.
enum class FadeState : int { None = -1, Idle = 0, Delay = 1, Fade = 2, Hold = 3, Done = 4 };

// Draws one colour over the whole screen and changes it over time: shows the
// start colour for some frames, fades to the end colour, holds it for some
// frames, then calls its completion. It sits on top of every other task and
// never pauses or hides them, so the level runs on under the fade.
class FadeTask : public TorvEngine::Task,
                 public StateMachine<FadeTask, 5>,
                 public TorvEngine::ApplicationStateChangeListener,
                 public std::enable_shared_from_this<FadeTask> {
public:
    using Colour = TorvUtil::Colour<float>;
    using Completion = std::function<void()>;

    // Registers with the application (which may be null) and covers its
    // screen; no fade is running.
    explicit FadeTask(TorvEngine::Application* application);
    ~FadeTask() override;

    // Replaces any fade in progress, from the next update on: `delayFrames`
    // updates of `from`, a fade to `to` over `duration` seconds of simulated
    // time, `holdFrames` updates of `to`, then a call of a copy of
    // `completion` (when not empty), after which the task is idle and draws
    // nothing. A delay already running is not entered again: it goes on
    // counting with the new delayFrames.
    void StartFade(const Colour& from, const Colour& to, float duration, int delayFrames, int holdFrames,
                   const Completion& completion);

    // The colour the task draws while it is not idle.
    const Colour& GetColour() const { return m_current; }
    FadeState GetFadeState() const { return static_cast<FadeState>(GetCurrentState()); }

    bool IsOpaque() override { return false; }
    // Goes idle: a fade started before the task manager started the task is dropped.
    void OnStart() override;
    void OnStop() override {}
    void OnPause() override {}
    void OnResume() override {}
    // Runs the state machine; never pauses the tasks below.
    bool Update(const TorvUtil::TimeStep& ts) override;
    void Render(TorvRenderer::Renderer* renderer) override;

    // Makes the quad cover a screen of this size, at once.
    void OnResized(const TorvEngine::ScreenSize& size) override;

    // Draws the full-screen quad in `colour`, blended; nothing when its alpha
    // is not above 0. Expects the screen's pixel projection.
    void DrawColour(TorvRenderer::Renderer* renderer, const Colour& colour);

private:
    static int Index(FadeState state) { return static_cast<int>(state); }
    void SetTarget(FadeState state) { SetTargetState(Index(state)); }

    void EnterDelay();
    bool UpdateDelay(const TorvUtil::TimeStep& ts);
    void EnterFade();
    bool UpdateFade(const TorvUtil::TimeStep& ts);
    void EnterHold();
    bool UpdateHold(const TorvUtil::TimeStep& ts);
    void EnterDone();
    bool UpdateDone(const TorvUtil::TimeStep& ts);
    void RenderColour(TorvRenderer::Renderer* renderer);

    Colour m_from{0.0f, 0.0f, 0.0f, 0.0f};
    Colour m_to{0.0f, 0.0f, 0.0f, 0.0f};
    float m_duration = 0.0f;
    int m_delayFrames = 0;
    int m_holdFrames = 0;
    Completion m_completion;
    Colour m_current{0.0f, 0.0f, 0.0f, 0.0f};
    float m_elapsed = 0.0f;
    // x, y of the corners left-bottom, right-bottom, left-top, right-top.
    std::array<float, 8> m_quad{};
};

}  // namespace App
