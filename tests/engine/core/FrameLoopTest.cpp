// The frame loop driven by a scripted window and clock against the real
// application: each case is a sequence of passes, each pass the events the
// window reports before the loop finds none waiting.
#include "engine/core/FrameLoop.h"

#include "engine/core/Application.h"
#include "engine/core/IFrameClock.h"
#include "engine/core/IGameWindow.h"
#include "engine/core/TaskManager.h"
#include "engine/core/TimeStep.h"
#include "engine/core/WindowEvent.h"
#include "engine/input/JoystickObserver.h"
#include "engine/input/KeyboardObserver.h"
#include "engine/core/ServiceFactory.h"
#include "engine/core/StopSignals.h"
#include "support/GlTestContext.h"
#include "support/NoGameHooks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TorvEngine::Application;
using TorvEngine::ScreenSize;
using TorvEngine::WindowEvent;
using TorvEngine::WindowSettings;
using Type = WindowEvent::Type;
using Log = std::vector<std::string>;

// The scripted window takes this size in full screen, whatever its settings ask for.
const ScreenSize DesktopSize(1280.0f, 1024.0f);

// Default stream formatting keeps six significant digits and drops trailing zeros, so 1.0f reads
// "1" and small rounding differences between computed and literal times vanish from the log.
std::string Text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// 'left' reads as left.
std::string CodeText(int code)
{
    std::string text;
    // A multi-character literal is an int with its last character in the lowest byte. 'ret' is
    // 0x00726574: the empty top byte is skipped and the other three read "ret".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        if (c != 0)
            text += c;
    }
    return text;
}

std::string SizeText(const ScreenSize& size)
{
    return Text(size.first) + "x" + Text(size.second);
}

// One event of a script: what the window reports, the event clock's time
// when it does, and for a resize the window's size from then on; or, with a
// signal number, a signal that comes to the process at that point.
struct Scripted {
    WindowEvent event;
    float time = 0.0f;
    // Left empty, the window keeps the size it has.
    std::optional<ScreenSize> size;
    // Zero means no signal. Any other number makes Deliver raise it and ignore the event, time and
    // size beside it.
    int signal = 0;
};
using Pass = std::vector<Scripted>;

Scripted Plain(Type type, float time = 0.0f)
{
    Scripted scripted;
    scripted.event.type = type;
    scripted.time = time;
    return scripted;
}

Scripted Resized(float width, float height)
{
    // The new size travels beside the event: Deliver stores it in the window, where GetSize finds
    // it.
    Scripted scripted = Plain(Type::Resized);
    scripted.size = ScreenSize(width, height);
    return scripted;
}

Scripted Key(Type type, int code, float time, bool alt = false, bool control = false)
{
    Scripted scripted = Plain(type, time);
    scripted.event.key = code;
    scripted.event.alt = alt;
    scripted.event.control = control;
    return scripted;
}

Scripted Press(int code, float time) { return Key(Type::KeyPressed, code, time); }
Scripted Release(int code, float time) { return Key(Type::KeyReleased, code, time); }

Scripted Signal(int number)
{
    Scripted scripted;
    scripted.signal = number;
    return scripted;
}

Scripted Button(Type type, unsigned joystick, unsigned button, float time)
{
    Scripted scripted = Plain(type, time);
    scripted.event.joystick = joystick;
    scripted.event.button = button;
    return scripted;
}

Scripted Axis(unsigned joystick, int axis, float position, float time)
{
    Scripted scripted = Plain(Type::JoystickMoved, time);
    scripted.event.joystick = joystick;
    scripted.event.axis = axis;
    scripted.event.position = position;
    return scripted;
}

// Frame n (from 1) takes 0.05 x n seconds: never the fixed step, and never
// the same twice, so a step built from it shows.
class ScriptedClock : public TorvEngine::IFrameClock {
public:
    void Start() override
    {
        m_started = true;
        m_frames = 0;
    }
    // The count goes up only when a frame time is taken, so the log shows whether the loop asked
    // for one while inactive: the next frame would then be longer than the script expects.
    float TakeFrameTime() override { return 0.05f * static_cast<float>(++m_frames); }
    // Not a number until started, so that a loop which never starts its clock shows.
    float GetEventTime() const override
    {
        // A quiet NaN would appear as the time in the log and match no expected line.
        return m_started ? m_now : std::numeric_limits<float>::quiet_NaN();
    }
    void SetNow(float now) { m_now = now; }

private:
    bool m_started = false;
    int m_frames = 0;
    float m_now = 0.0f;
};

// Plays the script through a cursor, m_pass and m_next, that polling and waiting share. It keeps
// references to the clock and the log, so both must outlive it.
class ScriptedWindow : public TorvEngine::IGameWindow {
public:
    ScriptedWindow(std::vector<Pass> passes, ScriptedClock& clock, Log& log)
        : m_passes(std::move(passes)), m_clock(clock), m_log(log)
    {
    }

    bool PollEvent(WindowEvent& event) override
    {
        // Without this throw a loop that misses its reason to stop would run forever. RunScript
        // turns the message into a log line, and the case fails with it in view.
        if (m_pass >= m_passes.size())
            throw std::logic_error("the loop ran past its script");
        // A signal delivers nothing, so polling goes straight on to the next entry of the same
        // pass. That is how 'b', scripted after SIGTERM, still reaches the loop before it finds no
        // event waiting.
        while (m_next < m_passes[m_pass].size()) {
            if (Deliver(m_passes[m_pass][m_next++], event))
                return true;
        }
        // Only the answer "none waiting" ends a pass, so the loop has to poll until it gets false.
        ++m_pass;
        m_next = 0;
        return false;
    }

    bool WaitEvent(WindowEvent& event) override
    {
        m_log.push_back("wait");
        // Waiting takes the next entry of the current pass and never moves on to another pass; the
        // entries left over are for PollEvent. In the focus case a single wait returns the press
        // of 'a', and polling then finds the two focus gains.
        if (m_pass >= m_passes.size() || m_next >= m_passes[m_pass].size())
            throw std::logic_error("the loop waits for an event that never comes");
        // A signal ends the wait as the real window's wait ends, with nothing.
        return Deliver(m_passes[m_pass][m_next++], event);
    }

    WindowSettings& GetSettings() override { return m_settings; }

    void Create() override
    {
        // The settings are read at the time of the call, so the loop has to change them before it
        // creates the window again.
        m_size = m_settings.fullscreen ? DesktopSize
                                       : ScreenSize(float(m_settings.width), float(m_settings.height));
        m_log.push_back(std::string("create ") + (m_settings.fullscreen ? "full screen" : "windowed")
                        + (m_settings.border ? " with border" : " without border"));
    }

    ScreenSize GetSize() const override { return m_size; }
    void Clear() override { m_log.push_back("clear"); }
    void Display() override { m_log.push_back("display"); }

private:
    // False for a signal, which is raised instead of reported.
    bool Deliver(const Scripted& scripted, WindowEvent& event)
    {
        if (scripted.signal != 0) {
            // A handler runs before raise returns, so the signal has been taken by the time the
            // loop gets control back. With no handler in place the default action of these signals
            // would end the test process.
            std::raise(scripted.signal);
            return false;
        }
        // Clock and size change before the event is handed over, so a loop that asks for either
        // while handling it gets the values that belong to it.
        m_clock.SetNow(scripted.time);
        if (scripted.size)
            m_size = *scripted.size;
        event = scripted.event;
        return true;
    }

    std::vector<Pass> m_passes;
    ScriptedClock& m_clock;
    Log& m_log;
    std::size_t m_pass = 0;
    std::size_t m_next = 0;
    // Windowed and with a border to begin with; the expected "create" lines follow from this.
    WindowSettings m_settings{800, 600, false, true};
    ScreenSize m_size{800.0f, 600.0f};
};

class RecordingListener : public TorvEngine::ApplicationStateChangeListener {
public:
    RecordingListener(Application* application, Log& log) : ApplicationStateChangeListener(application), m_log(log) {}
    void OnActivated() override { m_log.push_back("activated"); }
    void OnDeactivated() override { m_log.push_back("deactivated"); }
    void OnGraphicsReset() override { m_log.push_back("graphics reset"); }
    void OnResized(const ScreenSize& size) override { m_log.push_back("resized " + SizeText(size)); }

private:
    Log& m_log;
};

class RecordingTask : public TorvEngine::Task {
public:
    explicit RecordingTask(Log& log) : m_log(log) {}
    bool IsOpaque() override { return true; }
    void OnStart() override {}
    void OnStop() override {}
    void OnPause() override {}
    void OnResume() override {}
    bool Update(const TorvUtil::TimeStep& ts) override
    {
        // Elapsed comes from the scripted clock, while delta and steps show the fixed step, so a
        // mix-up of the two is visible in the log.
        m_log.push_back("update elapsed " + Text(ts.GetElapsed()) + " delta " + Text(ts.GetDelta()) + " steps "
                        + std::to_string(ts.GetSteps()));
        return false;
    }
    void Render(TorvRenderer::Renderer*) override { m_log.push_back("render"); }

private:
    Log& m_log;
};

class KeyRecorder : public TorvEngine::KeyboardObserver {
public:
    KeyRecorder(TorvEngine::Keyboard* keyboard, Log& log) : KeyboardObserver(keyboard), m_log(log) {}
    void Update(const TorvUtil::TimeStep&) override {}
    void OnKeyPressed(int key, float time) override { m_log.push_back("pressed " + CodeText(key) + " at " + Text(time)); }
    void OnKeyReleased(int key, float time) override
    {
        m_log.push_back("released " + CodeText(key) + " at " + Text(time));
    }

private:
    Log& m_log;
};

class JoystickRecorder : public TorvEngine::JoystickObserver {
public:
    JoystickRecorder(TorvEngine::Joystick* joystick, Log& log) : JoystickObserver(joystick), m_log(log) {}
    void Update(const TorvUtil::TimeStep&) override {}
    void OnAxisMoved(unsigned joystick, int axis, float position, float time) override
    {
        m_log.push_back("joystick " + std::to_string(joystick) + " axis " + CodeText(axis) + " to " + Text(position)
                        + " at " + Text(time));
    }
    void OnButtonPressed(unsigned joystick, unsigned button, float time) override
    {
        m_log.push_back(ButtonText(joystick, button) + " pressed at " + Text(time));
    }
    void OnButtonReleased(unsigned joystick, unsigned button, float time) override
    {
        m_log.push_back(ButtonText(joystick, button) + " released at " + Text(time));
    }

private:
    static std::string ButtonText(unsigned joystick, unsigned button)
    {
        return "joystick " + std::to_string(joystick) + " button " + std::to_string(button);
    }
    Log& m_log;
};

// What one drawn frame of the given length leaves in the log.
Log Frame(float elapsed)
{
    // Only elapsed varies: however long the frame took, the game is expected to advance by one
    // step of 1/60 second.
    return {"update elapsed " + Text(elapsed) + " delta " + Text(1.0f / 60.0f) + " steps 1", "clear", "render",
            "display"};
}

Log Join(std::initializer_list<Log> parts)
{
    Log joined;
    for (const Log& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Runs the script against a real application; the log also tells a loop
// that ran past its script.
Log RunScript(const std::vector<Pass>& passes)
{
    TestSupport::ActivateGlTestContext();
    // Declared before the application so that it is destroyed after it: the task handed to the
    // task manager is shared and holds a reference to this log.
    Log log;
    Application application(std::make_unique<TorvEngine::ServiceFactory>(),
                            std::make_unique<TestSupport::NoGameHooks>());
    application.Initialise(800.0f, 600.0f, "", "");
    {
        // This block ends before Shutdown, so the listener and the recorders, which were built on
        // pointers from the application, are gone by then.
        RecordingListener listener(&application, log);
        KeyRecorder keys(application.GetKeyboard(), log);
        JoystickRecorder joysticks(application.GetJoystick(), log);
        application.GetTaskManager()->AddTask(std::make_shared<RecordingTask>(log));
        ScriptedClock clock;
        ScriptedWindow window(passes, clock, log);
        // Must come before the loop, which gets a pointer to it, and before any scripted signal is
        // raised.
        const TorvEngine::StopSignals stopSignals;
        TorvEngine::FrameLoop loop(window, clock, application, &stopSignals);
        try {
            loop.Run();
        } catch (const std::logic_error& error) {
            // Both of the scripted window's complaints end up here, as an extra last line that no
            // case expects.
            log.push_back(error.what());
        }
    }
    application.Shutdown();
    return log;
}

TEST(FrameLoop, ScriptedEventSequences)
{
    struct Case {
        const char* name;
        std::vector<Pass> passes;
        Log expected;
    };
    // Lengths of the first four frames, as ScriptedClock hands them out.
    const float A = 0.05f, B = 0.1f, C = 0.15f, D = 0.2f;
    // A pass that draws adds one Frame, and its length tells how many frames were timed before it.
    // In the focus case the frame after the wait is B, the second, so no time was taken while
    // inactive. The release of 'left' at 1 is not scripted: it comes from the focus loss at that
    // time, and the second loss at 1.1 adds nothing. The empty pass after each signal is there to
    // stay unread; a loop that missed the signal would draw it and then run past its script.
    const std::vector<Case> cases = {
        {"every frame is one fixed step however long it took, and the pass that sees Closed still draws",
         {{}, {}, {Plain(Type::Closed)}},
         Join({Frame(A), Frame(B), Frame(0.05f * 3)})},
        {"a focus loss deactivates once and lets go of held keys; nothing runs until the focus is back, "
         "and then no time is caught up",
         {{Press('left', 0.5f)},
          {Plain(Type::LostFocus, 1.0f), Plain(Type::LostFocus, 1.1f)},
          {Press('a', 2.0f), Plain(Type::GainedFocus, 2.5f), Plain(Type::GainedFocus, 2.6f)},
          {Plain(Type::Closed)}},
         Join({{"pressed left at 0.5"}, Frame(A), {"released left at 1", "deactivated"},
               {"wait", "pressed a at 2", "activated"}, Frame(B), Frame(C)})},
        {"closing while inactive ends the loop without a frame",
         {{Plain(Type::LostFocus)}, {Plain(Type::Closed)}},
         {"deactivated", "wait"}},
        {"a resize reaches the game only with a size that is not zero",
         {{Resized(0.0f, 0.0f), Resized(1024.0f, 0.0f), Resized(0.0f, 768.0f), Resized(640.0f, 480.0f)},
          {Plain(Type::Closed)}},
         Join({{"resized 640x480"}, Frame(A), Frame(B)})},
        {"Alt+Return re-creates the window in full screen, resets graphics and sends the new size; "
         "the game sees no Return",
         {{Key(Type::KeyPressed, 'ret', 0.5f, true), Release('ret', 0.6f)}, {Plain(Type::Closed)}},
         Join({{"create full screen with border", "graphics reset", "resized 1280x1024"}, Frame(A), Frame(B)})},
        {"Control+Return drops the border while windowed and is a key for the game in full screen",
         {{Key(Type::KeyPressed, 'ret', 0.5f, false, true)},
          {Key(Type::KeyPressed, 'ret', 1.0f, true, true)},
          {Key(Type::KeyPressed, 'ret', 1.5f, false, true), Release('ret', 1.75f)},
          {Press('ret', 2.0f), Plain(Type::Closed)}},
         Join({{"create windowed without border", "graphics reset", "resized 800x600"}, Frame(A),
               {"create full screen without border", "graphics reset", "resized 1280x1024"}, Frame(B),
               {"pressed ret at 1.5", "released ret at 1.75"}, Frame(C), {"pressed ret at 2"}, Frame(D)})},
        {"a stop signal is a close: the pass that sees it still handles its other events and draws",
         {{}, {Press('a', 1.0f), Signal(SIGTERM), Press('b', 1.5f)}, {}},
         Join({Frame(A), {"pressed a at 1", "pressed b at 1.5"}, Frame(B)})},
        {"SIGINT stops the loop as SIGTERM does",
         {{Signal(SIGINT)}, {}}, Frame(A)},
        {"a stop signal while inactive ends the loop without a frame",
         {{Plain(Type::LostFocus)}, {Signal(SIGHUP)}, {}},
         {"deactivated", "wait"}},
        {"key and joystick events carry the event clock's time",
         {{Press('spc', 1.25f), Button(Type::JoystickButtonPressed, 1, 3, 1.5f), Axis(0, 'x', -0.5f, 1.75f),
           Button(Type::JoystickButtonReleased, 1, 3, 2.0f), Release('spc', 2.25f)},
          {Plain(Type::Closed)}},
         Join({{"pressed spc at 1.25", "joystick 1 button 3 pressed at 1.5", "joystick 0 axis x to -0.5 at 1.75",
                "joystick 1 button 3 released at 2", "released spc at 2.25"},
               Frame(A), Frame(B)})},
    };
    for (const Case& c : cases) {
        // Each case gets an application, clock and window of its own, so no held key or window
        // setting carries over to the next. The trace names the case when its log differs.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunScript(c.passes), c.expected);
    }
}

} // namespace
