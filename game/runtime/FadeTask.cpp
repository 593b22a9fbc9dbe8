/*
 * Runs a full-screen colour fade as a state machine: Delay, Fade, Hold, Done, then back to Idle.
 * StartFade only stores the parameters and asks for Delay; the enter and update callbacks then
 * move m_current along and request the next state. Rendering draws whatever m_current holds, so
 * the update callbacks alone decide what is seen.
 */
#include "game/runtime/FadeTask.h"

#include "engine/core/Application.h"
#include "engine/core/FloatMath.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Renderer.h"

#include <GL/gl.h>

namespace App {

namespace {

// `elapsed` of `duration` seconds of the way from `from` to `to`, channel by channel.
FadeTask::Colour Interpolate(const FadeTask::Colour& from, const FadeTask::Colour& to, float elapsed,
                             float duration)
{
    // With 0.5 of 2 seconds elapsed, a channel going from 0 to 1 stands at 0.25. UpdateFade calls
    // this only while elapsed is below the duration, so the range is never empty.
    return {
        TorvUtil::MapRange(0.0f, duration, elapsed, from.r, to.r),
        TorvUtil::MapRange(0.0f, duration, elapsed, from.g, to.g),
        TorvUtil::MapRange(0.0f, duration, elapsed, from.b, to.b),
        TorvUtil::MapRange(0.0f, duration, elapsed, from.a, to.a),
    };
}

}  // namespace

FadeTask::FadeTask(TorvEngine::Application* application)
    : StateMachine(Index(FadeState::None))
    , ApplicationStateChangeListener(application)
{
    // Idle does nothing (an empty update counts as false); no state has an
    // exit callback.
    const StateCallbacks::Render draw = Bind(&FadeTask::RenderColour);
    SetState(Index(FadeState::Idle), {}, {}, {}, {});
    SetState(Index(FadeState::Delay), Bind(&FadeTask::EnterDelay), Bind(&FadeTask::UpdateDelay), draw, {});
    SetState(Index(FadeState::Fade), Bind(&FadeTask::EnterFade), Bind(&FadeTask::UpdateFade), draw, {});
    SetState(Index(FadeState::Hold), Bind(&FadeTask::EnterHold), Bind(&FadeTask::UpdateHold), draw, {});
    SetState(Index(FadeState::Done), Bind(&FadeTask::EnterDone), Bind(&FadeTask::UpdateDone), draw, {});
    // Without an application the quad has no area until OnResized is called. The virtual call
    // resolves to this class's version during construction.
    OnResized(application == nullptr ? TorvEngine::ScreenSize(0.0f, 0.0f) : application->GetScreenSize());
}

FadeTask::~FadeTask() = default;

void FadeTask::StartFade(const Colour& from, const Colour& to, float duration, int delayFrames, int holdFrames,
                         const Completion& completion)
{
    m_from = from;
    m_to = to;
    m_duration = duration;
    m_delayFrames = delayFrames;
    m_holdFrames = holdFrames;
    m_completion = completion;
    SetTarget(FadeState::Delay);
}

void FadeTask::OnStart()
{
    SetTarget(FadeState::Idle);
}

bool FadeTask::Update(const TorvUtil::TimeStep& ts)
{
    // Qualified, since a plain Update would call this method again. The state machine's result is
    // dropped.
    StateMachine::Update(ts);
    return false;
}

void FadeTask::Render(TorvRenderer::Renderer* renderer)
{
    StateMachine::Render(renderer);
}

void FadeTask::OnResized(const TorvEngine::ScreenSize& size)
{
    const auto [width, height] = size;
    m_quad = {0.0f, 0.0f, width, 0.0f, 0.0f, height, width, height};
}

void FadeTask::DrawColour(TorvRenderer::Renderer* renderer, const Colour& colour)
{
    // Written as a negation so that a NaN alpha draws nothing either.
    if (!(colour.a > 0.0f)) {
        return;
    }
    TorvRenderer::GLState state(*renderer);
    state.blend = true;
    state.vertexArray = true;
    renderer->ApplyState(state);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glVertexPointer(2, GL_FLOAT, 2 * sizeof(float), m_quad.data());
    renderer->DrawQuad();
}

void FadeTask::EnterDelay()
{
    m_current = m_from;
    if (m_delayFrames <= 0) {
        SetTarget(FadeState::Fade);
    }
}

bool FadeTask::UpdateDelay(const TorvUtil::TimeStep& /*ts*/)
{
    // A count of 3 falls to 2, 1 and 0, and the third update asks for Fade. A count already at 0
    // merely repeats the request.
    --m_delayFrames;
    if (m_delayFrames <= 0) {
        SetTarget(FadeState::Fade);
    }
    return false;
}

void FadeTask::EnterFade()
{
    m_current = m_from;
    m_elapsed = 0.0f;
}

bool FadeTask::UpdateFade(const TorvUtil::TimeStep& ts)
{
    // Tested before the time is added, so the first update shows the start colour. With a duration
    // of 1 and steps of 0.25, four updates use 0, 0.25, 0.5 and 0.75, and the fifth sets the end
    // colour exactly. A duration of 0 goes there at once.
    if (m_elapsed >= m_duration) {
        SetTarget(FadeState::Hold);
        m_current = m_to;
    } else {
        m_current = Interpolate(m_from, m_to, m_elapsed, m_duration);
        m_elapsed += ts.GetDelta();
    }
    return false;
}

void FadeTask::EnterHold()
{
    m_current = m_to;
    if (m_holdFrames <= 0) {
        SetTarget(FadeState::Done);
    }
}

bool FadeTask::UpdateHold(const TorvUtil::TimeStep& /*ts*/)
{
    // Counts like UpdateDelay: a hold of 2 asks for Done on its second update.
    --m_holdFrames;
    if (m_holdFrames <= 0) {
        SetTarget(FadeState::Done);
    }
    return false;
}

void FadeTask::EnterDone()
{
    m_current = m_to;
}

bool FadeTask::UpdateDone(const TorvUtil::TimeStep& /*ts*/)
{
    // Idle first, so that a completion which starts another fade wins.
    SetTarget(FadeState::Idle);
    if (m_completion) {
        // A level change's completion starts the next fade, which replaces the
        // stored completion while it runs: the copy keeps it alive to the end.
        const Completion completion = m_completion;
        // Nothing here reads the fade's fields after this call, as StartFade may have replaced
        // them.
        completion();
    }
    return false;
}

// Shared by every state but Idle, which has no render callback; m_current may therefore keep its
// last colour there without being drawn.
void FadeTask::RenderColour(TorvRenderer::Renderer* renderer)
{
    DrawColour(renderer, m_current);
}

}  // namespace App
