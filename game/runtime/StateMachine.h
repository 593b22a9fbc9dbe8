#pragma once

#include <array>
#include <functional>
#include <utility>

namespace TorvUtil {
class TimeStep;
}
namespace TorvRenderer {
class Renderer;
}

namespace App {

// The four callbacks of one state; any of them may be empty.
struct StateCallbacks {
    using Enter = std::function<void()>;
    using Update = std::function<bool(const TorvUtil::TimeStep&)>;
    using Render = std::function<void(TorvRenderer::Renderer*)>;
    using Exit = std::function<void()>;

    Enter enter;
    Update update;
    Render render;
    Exit exit;
};

// Throws ArgumentException unless 0 <= index < count.
void CheckStateIndex(int index, int count);
// Throws ArgumentException unless -1 <= index < count.
void CheckTargetIndex(int index, int count);

// A small state machine of N states, run by its owner T: the class that
// derives from it, whose member functions are the callbacks. The owner
// chooses the next state by setting the target; the change happens at the
// next update, through the old state's exit and the new state's enter.
template <typename T, int N>
class StateMachine {
public:
    static_assert(N > 0, "a state machine needs at least one state");

    // No current state; the first update goes to initialTarget (-1: none).
    explicit StateMachine(int initialTarget)
        : m_target(initialTarget)
    {
        CheckTargetIndex(initialTarget, N);
    }

    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Defines the callbacks of one state; the current state and the target
    // stay as they are. Throws ArgumentException unless 0 <= index < N. A
    // state must not be redefined from inside one of its own callbacks.
    void SetState(int index, StateCallbacks::Enter enter, StateCallbacks::Update update,
                  StateCallbacks::Render render, StateCallbacks::Exit exit)
    {
        CheckStateIndex(index, N);
        m_states[index] = StateCallbacks{std::move(enter), std::move(update), std::move(render), std::move(exit)};
    }

    // Moves to the target through exit and enter callbacks, as many times as
    // enter callbacks change the target, then runs the current state's update.
    // False when there is no current state or it has no update callback.
    bool Update(const TorvUtil::TimeStep& ts)
    {
        while (m_current != m_target) {
            if (m_current >= 0 && m_states[m_current].exit) {
                m_states[m_current].exit();
            }
            m_current = m_target;
            if (m_current >= 0 && m_states[m_current].enter) {
                m_states[m_current].enter();
            }
        }
        if (m_current < 0 || !m_states[m_current].update) {
            return false;
        }
        return m_states[m_current].update(ts);
    }

    // The current state's render callback, when there is one.
    void Render(TorvRenderer::Renderer* renderer)
    {
        if (m_current >= 0 && m_states[m_current].render) {
            m_states[m_current].render(renderer);
        }
    }

    // The state being run; -1 before the first update that reached a state.
    int GetCurrentState() const { return m_current; }
    int GetTargetState() const { return m_target; }

protected:
    ~StateMachine() = default;

    // Chooses the state to run from the next update on (-1: none). Throws
    // ArgumentException unless -1 <= index < N.
    void SetTargetState(int index)
    {
        CheckTargetIndex(index, N);
        m_target = index;
    }

    // A member function of the owner, bound to it, as a state callback.
    template <typename R, typename... Args>
    std::function<R(Args...)> Bind(R (T::*member)(Args...))
    {
        T* owner = static_cast<T*>(this);
        return [owner, member](Args... args) { return (owner->*member)(args...); };
    }

private:
    int m_current = -1;
    int m_target;
    std::array<StateCallbacks, N> m_states;
};

}  // namespace App
