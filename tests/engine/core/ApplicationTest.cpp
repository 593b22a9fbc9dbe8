/*
 * Exercises the application's public calls: telling listeners, bringing services up and down, the
 * order of work within one Update, and the projection used for rendering. Recording classes append
 * lines to a log shared by reference, and comparing that log makes order, repeats and absences
 * count. The listener tests use a bare application; the others give it a service factory, and its
 * services exist from Initialise to Shutdown. A task added to the task manager starts on the next
 * Update.
 */
#include "engine/core/Application.h"

#include "engine/core/TaskManager.h"
#include "engine/core/TimeStep.h"
#include "engine/input/Joystick.h"
#include "engine/input/JoystickObserver.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardObserver.h"
#include "engine/input/Pointer.h"
#include "engine/input/PointerObserver.h"
#include "engine/input/VectorAverager.h"
#include "engine/core/ServiceFactory.h"
#include "support/GlTestContext.h"
#include "support/NoGameHooks.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using TorvEngine::Application;
using TorvEngine::ApplicationStateChangeListener;
using TorvEngine::ScreenSize;
using Log = std::vector<std::string>;

class RecordingListener : public ApplicationStateChangeListener {
public:
    // Registers itself through the base class; the name tells several listeners apart in one log.
    // The log is held by reference and must outlive the listener.
    RecordingListener(Application* application, std::string name, Log& log)
        : ApplicationStateChangeListener(application), m_name(std::move(name)), m_log(log)
    {
    }

    void OnStarted() override { Record("started"); }
    void OnActivated() override { Record("activated"); }
    void OnDeactivated() override { Record("deactivated"); }
    void OnTerminating() override { Record("terminating"); }
    void OnGraphicsReset() override { Record("graphics reset"); }
    void OnResized(const ScreenSize& size) override
    {
        // Sizes are cut to whole numbers for the log, so 800.9 reads 800.
        Record("resized " + std::to_string(int(size.first)) + "x" + std::to_string(int(size.second)));
    }

private:
    void Record(const std::string& what) { m_log.push_back(m_name + " " + what); }

    std::string m_name;
    Log& m_log;
};

TEST(ApplicationListeners, EveryListenerHearsEachChangeInAddressOrder)
{
    Application application;
    Log log;
    // Adjacent in one array, so their addresses ascend with the index.
    std::array<std::optional<RecordingListener>, 2> listeners;
    // The later slot registers first, so an order by registration would put "second" ahead and
    // fail.
    listeners[1].emplace(&application, "second", log);
    listeners[0].emplace(&application, "first", log);

    application.Activate();
    application.Resize(800.9f, 600.0f);
    application.Deactivate();
    EXPECT_EQ(log, (Log{"first activated", "second activated", "first resized 800x600",
                        "second resized 800x600", "first deactivated", "second deactivated"}));
    // The fraction that the log drops must still be there.
    EXPECT_EQ(application.GetScreenSize(), ScreenSize(800.9f, 600.0f));

    // A destroyed listener is gone from the set.
    listeners[0].reset();
    log.clear();
    application.Activate();
    EXPECT_EQ(log, (Log{"second activated"}));
}

// A listener may go away while the application is telling the listeners.
class SelfRemovingListener : public ApplicationStateChangeListener {
public:
    // The self argument is the slot that owns this object. It is still empty during construction
    // and filled right after, so it is first used in OnActivated.
    SelfRemovingListener(Application* application, std::unique_ptr<ApplicationStateChangeListener>& self,
                         int& calls)
        : ApplicationStateChangeListener(application), m_self(self), m_calls(calls)
    {
    }
    void OnActivated() override
    {
        // Counted first: the reset below deletes this object, so no member may be touched after
        // it.
        ++m_calls;
        m_self.reset();
    }

private:
    std::unique_ptr<ApplicationStateChangeListener>& m_self;
    int& m_calls;
};

TEST(ApplicationListeners, AListenerMayUnregisterWhileBeingTold)
{
    Application application;
    int calls = 0;
    // Sized once and not resized later, because the listeners hold references to its slots.
    std::vector<std::unique_ptr<ApplicationStateChangeListener>> listeners(3);
    for (auto& listener : listeners)
        listener = std::make_unique<SelfRemovingListener>(&application, listener, calls);

    application.Activate();
    // All three are told although the set shrinks with each call; the second Activate finds nobody
    // left, so the count stays 3.
    EXPECT_EQ(calls, 3);
    application.Activate();
    EXPECT_EQ(calls, 3);
}

TEST(ApplicationListeners, AListenerWithoutApplicationRegistersNowhere)
{
    Log log;
    // A null application is accepted: constructing the listener and destroying it at the end of
    // the test must both work without one.
    RecordingListener listener(nullptr, "alone", log);
    EXPECT_TRUE(log.empty());
}

// The services need an OpenGL context (the renderer) and an audio device,
// which the test environment provides (an X server, OpenAL's null driver).
class ApplicationTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Construction makes no services yet; they appear with Initialise, which each test calls
    // itself.
    Application application{std::make_unique<TorvEngine::ServiceFactory>(),
                            std::make_unique<TestSupport::NoGameHooks>()};
};

class KeyRecorder : public TorvEngine::KeyboardObserver {
public:
    KeyRecorder(TorvEngine::Keyboard* keyboard, Log& log) : KeyboardObserver(keyboard), m_log(log) {}
    void Update(const TorvUtil::TimeStep&) override { m_log.push_back("keys update"); }
    void OnKeyPressed(int key, float) override { m_log.push_back("pressed " + std::to_string(key)); }
    void OnKeyReleased(int key, float) override { m_log.push_back("released " + std::to_string(key)); }

private:
    Log& m_log;
};

// Keeps the OpenGL state it saw in Render, so a test can check it after the frame.
class RecordingTask : public TorvEngine::Task {
public:
    explicit RecordingTask(Log& log) : m_log(log) {}
    bool IsOpaque() override { return true; }
    void OnStart() override { m_log.push_back("task start"); }
    void OnStop() override { m_log.push_back("task stop"); }
    void OnPause() override {}
    void OnResume() override {}
    bool Update(const TorvUtil::TimeStep&) override
    {
        m_log.push_back("task update");
        // False leaves the task in the manager: the render test still draws it after such an
        // Update.
        return false;
    }
    void Render(TorvRenderer::Renderer* renderer) override
    {
        m_log.push_back("task render");
        this->renderer = renderer;
        // Read during the render call, as this is the state that drawing code would meet.
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }

    TorvRenderer::Renderer* renderer = nullptr;
    float projection[16] = {};
    int viewport[4] = {};

private:
    Log& m_log;
};

TEST_F(ApplicationTest, OwnsEveryServiceFromInitialiseToShutdown)
{
    Log log;
    RecordingListener listener(&application, "listener", log);
    EXPECT_EQ(application.GetTaskManager(), nullptr);

    application.Initialise(640.0f, 480.0f, "/games/nestwarden", "/home/player/.local/share/Nestwarden");
    EXPECT_NE(application.GetSoundManager(), nullptr);
    EXPECT_NE(application.GetMusicManager(), nullptr);
    EXPECT_NE(application.GetPointer(), nullptr);
    EXPECT_NE(application.GetKeyboard(), nullptr);
    EXPECT_NE(application.GetJoystick(), nullptr);
    EXPECT_NE(application.GetTaskManager(), nullptr);
    EXPECT_EQ(application.GetScreenSize(), ScreenSize(640.0f, 480.0f));
    EXPECT_EQ(application.GetResourceDirectory(), "/games/nestwarden");
    EXPECT_EQ(application.GetUserDirectory(), "/home/player/.local/share/Nestwarden");

    application.ResetGraphics();
    application.Shutdown();
    // Initialise sets the screen size without a resized event, so "started" is the first entry.
    EXPECT_EQ(log, (Log{"listener started", "listener graphics reset", "listener terminating"}));
    EXPECT_EQ(application.GetSoundManager(), nullptr);
    EXPECT_EQ(application.GetMusicManager(), nullptr);
    EXPECT_EQ(application.GetPointer(), nullptr);
    EXPECT_EQ(application.GetKeyboard(), nullptr);
    EXPECT_EQ(application.GetJoystick(), nullptr);
    EXPECT_EQ(application.GetTaskManager(), nullptr);
}

TEST_F(ApplicationTest, TheGameRunsBeforeTheInputSourcesAdvance)
{
    application.Initialise(640.0f, 480.0f, "", "");
    Log log;
    KeyRecorder keys(application.GetKeyboard(), log);
    auto task = std::make_shared<RecordingTask>(log);
    // Adding alone logs nothing: "task start" comes after "pressed" because the task starts within
    // Update.
    application.GetTaskManager()->AddTask(task);

    // Reaches the observer at once, before Update. 'left' is a multi-character constant whose int
    // value depends on the compiler, so the expected text is built from the same constant.
    application.KeyPressed('left', 0.5f);
    application.Update(TorvUtil::TimeStep(1.0f / 60.0f, 1, 1.0f / 60.0f));
    EXPECT_EQ(log, (Log{"pressed " + std::to_string('left'), "task start", "task update", "keys update"}));

    // Losing the focus lets go of every key held down.
    log.clear();
    application.ReleaseAllInputs(1.0f);
    // The key is already up, so this late release must not reach the observer a second time.
    application.KeyReleased('left', 1.5f);
    EXPECT_EQ(log, (Log{"released " + std::to_string('left')}));
    application.Shutdown();
}

// The averager is read by the game, so it is brought up to date first; the
// sources roll their per-frame states forward only after the game has run.
TEST_F(ApplicationTest, UpdateRunsTheAveragerThenTheGameThenTheJoystickKeyboardAndPointer)
{
    class AverageReader : public TorvEngine::Task {
    public:
        AverageReader(Application& application, Log& log) : m_application(application), m_log(log) {}
        bool IsOpaque() override { return false; }
        void OnStart() override {}
        void OnStop() override {}
        void OnPause() override {}
        void OnResume() override {}
        bool Update(const TorvUtil::TimeStep&) override
        {
            // Reads the average from inside Update, so the logged number shows whether the
            // averager was already brought up to date.
            m_log.push_back("game sees x " + std::to_string(int(m_application.GetAverager()->GetAverage().x)));
            return false;
        }
        void Render(TorvRenderer::Renderer*) override {}

    private:
        Application& m_application;
        Log& m_log;
    };
    // Logs just the per-frame call; the event hooks stay empty to keep them out of the order under
    // test.
    class JoystickUpdates : public TorvEngine::JoystickObserver {
    public:
        JoystickUpdates(TorvEngine::Joystick* joystick, Log& log) : JoystickObserver(joystick), m_log(log) {}
        void Update(const TorvUtil::TimeStep&) override { m_log.push_back("joystick update"); }
        void OnAxisMoved(unsigned, int, float, float) override {}
        void OnButtonPressed(unsigned, unsigned, float) override {}
        void OnButtonReleased(unsigned, unsigned, float) override {}

    private:
        Log& m_log;
    };
    class PointerUpdates : public TorvEngine::PointerObserver {
    public:
        PointerUpdates(TorvEngine::Pointer* pointer, Log& log) : PointerObserver(pointer), m_log(log) {}
        void Update(const TorvUtil::TimeStep&) override { m_log.push_back("pointer update"); }
        void OnPointerEvent(int, int, const b2Vec2&, float) override {}

    private:
        Log& m_log;
    };

    application.Initialise(640.0f, 480.0f, "", "");
    Log log;
    {
        // The observers live in this block, so they are gone before Shutdown deletes the sources
        // they watch.
        JoystickUpdates joystick(application.GetJoystick(), log);
        KeyRecorder keys(application.GetKeyboard(), log);
        PointerUpdates pointer(application.GetPointer(), log);
        application.GetTaskManager()->AddTask(std::make_shared<AverageReader>(application, log));
        // One sample with x 4 has an average of 4, which the task sees if the averager ran first.
        application.GetAverager()->AddSample({4.0f, 0.0f, 0.0f});
        application.Update(TorvUtil::TimeStep(1.0f / 60.0f, 1, 1.0f / 60.0f));
    }
    EXPECT_EQ(log, (Log{"game sees x 4", "joystick update", "keys update", "pointer update"}));
    application.Shutdown();
}

TEST_F(ApplicationTest, RendersInPixelsWithYUp)
{
    // The fractional width separates the two uses of the size: the viewport is cut to 640 pixels,
    // while the projection keeps 640.7.
    application.Initialise(640.7f, 480.0f, "", "");
    Log log;
    auto task = std::make_shared<RecordingTask>(log);
    application.GetTaskManager()->AddTask(task);
    // The task starts here, so that the Render below has it to draw.
    application.Update(TorvUtil::TimeStep(0.0f, 1, 1.0f / 60.0f));
    application.Render();
    // Ends the test if the task was not drawn, since its recorded matrix would still be all zeros.
    ASSERT_EQ(log.back(), "task render");
    EXPECT_NE(task->renderer, nullptr);

    EXPECT_EQ(task->viewport[2], 640);
    EXPECT_EQ(task->viewport[3], 480);
    // x 0..640.7 and y 0..480 onto -1..1, depth -100..100.
    EXPECT_FLOAT_EQ(task->projection[0], 2.0f / 640.7f);
    // Positive, so y grows upwards: with the offset at index 13, y 480 gives 480 * 2 / 480 - 1 = 1
    // and y 0 gives -1. OpenGL returns the matrix column by column.
    EXPECT_FLOAT_EQ(task->projection[5], 2.0f / 480.0f);
    // -2 / (100 - (-100)) = -0.01.
    EXPECT_FLOAT_EQ(task->projection[10], -0.01f);
    EXPECT_FLOAT_EQ(task->projection[12], -1.0f);
    EXPECT_FLOAT_EQ(task->projection[13], -1.0f);
    application.Shutdown();
}

TEST_F(ApplicationTest, TasksLeftAtShutdownAreDestroyedWithoutBeingStopped)
{
    application.Initialise(640.0f, 480.0f, "", "");
    Log log;
    // Watches the task without keeping it alive; with the local pointer gone after the block, the
    // task manager holds the last reference.
    std::weak_ptr<RecordingTask> watch;
    {
        auto task = std::make_shared<RecordingTask>(log);
        watch = task;
        application.GetTaskManager()->AddTask(task);
    }
    application.Update(TorvUtil::TimeStep(0.0f, 1, 1.0f / 60.0f));
    application.Shutdown();
    EXPECT_TRUE(watch.expired());
    // The log has no "task stop", so work placed in OnStop is not done on this path.
    EXPECT_EQ(log, (Log{"task start", "task update"}));
}

} // namespace
