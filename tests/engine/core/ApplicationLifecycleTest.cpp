// The order in which the application makes and deletes its services and
// starts and stops the game, on the normal way and on every way out after a
// failure. Each service's deletion and each hook call logs which services
// still exist at that moment.
#include "engine/core/Application.h"

#include "engine/audio/IMusicManager.h"
#include "engine/audio/ISoundManager.h"
#include "engine/core/IGameHooks.h"
#include "engine/core/ServiceFactory.h"
#include "engine/core/Task.h"
#include "engine/core/TaskManager.h"
#include "engine/input/Joystick.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/input/VectorAverager.h"
#include "engine/renderer/Renderer.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TorvEngine::Application;
using Log = std::vector<std::string>;

// The tests compare whole log lines, so the names and their order here must match what Present
// builds.
const char* const AllServices = "sound music renderer pointer keyboard joystick averager tasks";

// The services the application holds right now, in the order they are made.
std::string Present(const Application& application)
{
    // A service counts as held while its getter is not null. Names are joined by single spaces,
    // e.g. "sound music", and an empty result reads "nothing".
    std::string present;
    const auto add = [&present](bool held, const char* name) {
        if (held)
            present += (present.empty() ? "" : " ") + std::string(name);
    };
    add(application.GetSoundManager() != nullptr, "sound");
    add(application.GetMusicManager() != nullptr, "music");
    add(application.GetRenderer() != nullptr, "renderer");
    add(application.GetPointer() != nullptr, "pointer");
    add(application.GetKeyboard() != nullptr, "keyboard");
    add(application.GetJoystick() != nullptr, "joystick");
    add(application.GetAverager() != nullptr, "averager");
    add(application.GetTaskManager() != nullptr, "tasks");
    return present.empty() ? "nothing" : present;
}

// What the test watches; the application under test is set once it exists.
struct Watch {
    Log log;
    // A plain pointer, because RecordWithPresent still needs the application while its owning
    // unique_ptr is being reset. It must be set before the game starts or a service is deleted.
    const Application* application = nullptr;
    // The step that throws, e.g. "make renderer" or "start game".
    std::string failAt;

    // Logs before it throws, so the failing step is itself in the log, ahead of the clean-up
    // entries. With failAt empty no step matches, and nothing throws.
    void Record(const std::string& what)
    {
        log.push_back(what);
        if (what == failAt)
            throw std::runtime_error(what + " failed");
    }
    // For steps that must not throw (destructors).
    void RecordWithPresent(const std::string& what) { log.push_back(what + " with " + Present(*application)); }
};

// Does nothing but log its deletion, so these tests need no audio device.
class SilentSound : public TorvAudio::ISoundManager {
public:
    explicit SilentSound(Watch& watch) : m_watch(watch) {}
    // The expected logs leave the dying manager out of its own line: the application must have let
    // go of its pointer by then.
    ~SilentSound() override { m_watch.RecordWithPresent("sound deleted"); }
    bool IsLoaded(const std::string&) const override { return false; }
    void Load(const std::string&, const std::string&) override {}
    void Play(const std::string&, const b2Vec2&, float, float) override {}
    void SetListenerPosition(const b2Vec2&) override {}
    void SetVolume(float) override {}
    float GetVolume() const override { return 1.0f; }

private:
    Watch& m_watch;
};

// Made after the sound manager and expected to go before it, so its deletion line lists "sound".
class SilentMusic : public TorvAudio::IMusicManager {
public:
    explicit SilentMusic(Watch& watch) : m_watch(watch) {}
    ~SilentMusic() override { m_watch.RecordWithPresent("music deleted"); }
    void Stop() override {}
    bool Play(const std::string&, bool) override { return false; }
    void SetVolume(float) override {}

private:
    Watch& m_watch;
};

// The real services, but for audio, each making logged.
class WatchedFactory : public TorvEngine::ServiceFactory {
public:
    explicit WatchedFactory(Watch& watch) : m_watch(watch) {}

    std::unique_ptr<TorvAudio::ISoundManager> CreateSoundManager(Application*) override
    {
        // Recorded before the service is made, so a throw here leaves the application without it.
        // The other overrides keep the same order.
        m_watch.Record("make sound");
        return std::make_unique<SilentSound>(m_watch);
    }
    std::unique_ptr<TorvAudio::IMusicManager> CreateMusicManager(Application*) override
    {
        m_watch.Record("make music");
        return std::make_unique<SilentMusic>(m_watch);
    }
    std::unique_ptr<TorvRenderer::Renderer> CreateRenderer() override
    {
        m_watch.Record("make renderer");
        // The real service is made; its deletion is not logged, and shows only as its name missing
        // from later lines.
        return ServiceFactory::CreateRenderer();
    }
    std::unique_ptr<TorvEngine::Pointer> CreatePointer() override
    {
        m_watch.Record("make pointer");
        return ServiceFactory::CreatePointer();
    }
    std::unique_ptr<TorvEngine::Keyboard> CreateKeyboard() override
    {
        m_watch.Record("make keyboard");
        return ServiceFactory::CreateKeyboard();
    }
    std::unique_ptr<TorvEngine::Joystick> CreateJoystick() override
    {
        m_watch.Record("make joystick");
        return ServiceFactory::CreateJoystick();
    }
    std::unique_ptr<TorvEngine::VectorAverager> CreateAverager() override
    {
        m_watch.Record("make averager");
        return ServiceFactory::CreateAverager();
    }
    std::unique_ptr<TorvEngine::TaskManager> CreateTaskManager() override
    {
        m_watch.Record("make tasks");
        return ServiceFactory::CreateTaskManager();
    }

private:
    Watch& m_watch;
};

// Stands for the game: its start adds a task that lives until the task
// manager goes, as the level and the fade do.
class WatchedGame : public TorvEngine::IGameHooks {
public:
    explicit WatchedGame(Watch& watch) : m_watch(watch) {}
    void Start(Application* application) override;
    void Stop() override
    {
        // The list is logged first because the next call may throw; a stop therefore leaves two
        // entries.
        m_watch.RecordWithPresent("stop game");
        m_watch.Record("stop game");
    }

private:
    Watch& m_watch;
};

class WatchedTask : public TorvEngine::Task {
public:
    explicit WatchedTask(Watch& watch) : m_watch(watch) {}
    ~WatchedTask() override { m_watch.RecordWithPresent("task destroyed"); }
    bool IsOpaque() override { return true; }
    void OnStart() override {}
    // No expected log holds this entry: a task that is stopped on shutdown, rather than just
    // destroyed, fails the comparison.
    void OnStop() override { m_watch.Record("task stopped"); }
    void OnPause() override {}
    void OnResume() override {}
    bool Update(const TorvUtil::TimeStep&) override { return false; }
    void Render(TorvRenderer::Renderer*) override {}

private:
    Watch& m_watch;
};

void WatchedGame::Start(Application* application)
{
    m_watch.RecordWithPresent("start game");
    // Added before the step that may throw, so even a failed start leaves a task to clean up. No
    // other reference is kept here, so the task dies with the task manager.
    application->GetTaskManager()->AddTask(std::make_shared<WatchedTask>(m_watch));
    m_watch.Record("start game");
}

// Registers itself through its base class. It must be made before Initialise to hear "started",
// and either hook may throw through Record.
class WatchedListener : public TorvEngine::ApplicationStateChangeListener {
public:
    WatchedListener(Application* application, Watch& watch)
        : ApplicationStateChangeListener(application), m_watch(watch)
    {
    }
    void OnStarted() override { m_watch.Record("started"); }
    void OnTerminating() override { m_watch.Record("terminating"); }

private:
    Watch& m_watch;
};

class ApplicationLifecycle : public testing::Test {
protected:
    // The renderer is a real one and needs a current OpenGL context.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    std::unique_ptr<Application> MakeApplication()
    {
        auto application = std::make_unique<Application>(std::make_unique<WatchedFactory>(watch),
                                                          std::make_unique<WatchedGame>(watch));
        // The factory and the game hold references to watch, and their log lines read the
        // application through this pointer.
        watch.application = application.get();
        return application;
    }

    Watch watch;
};

const Log Making = {"make sound", "make music", "make renderer", "make pointer", "make keyboard", "make joystick",
                    "make averager", "make tasks"};

// The tasks go first, while everything they may reach exists; the sound
// manager, made first, goes last.
const Log Deleting = {"task destroyed with sound music renderer pointer keyboard joystick averager",
                      "music deleted with sound", "sound deleted with nothing"};

Log Join(std::initializer_list<Log> parts)
{
    Log joined;
    for (const Log& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

TEST_F(ApplicationLifecycle, StartsTheGameWithEveryServiceAndStopsItBeforeAnyGoes)
{
    auto application = MakeApplication();
    auto listener = std::make_unique<WatchedListener>(application.get(), watch);
    application->Initialise(640.0f, 480.0f, "", "");
    EXPECT_EQ(watch.log, Join({Making, {std::string("start game with ") + AllServices, "start game", "started"}}));

    watch.log.clear();
    application->Shutdown();
    // The renderer, the input sources and the averager must be gone before the music manager, as
    // its line lists nothing but the sound.
    EXPECT_EQ(watch.log,
              Join({{"terminating", std::string("stop game with ") + AllServices, "stop game"}, Deleting}));
    EXPECT_EQ(Present(*application), "nothing");

    // Nothing is stopped or deleted twice.
    watch.log.clear();
    // The listener goes first, while the application it unregisters from still exists.
    listener.reset();
    application.reset();
    EXPECT_TRUE(watch.log.empty());
}

// An exception after start-up unwinds through main, which destroys the
// application without Shutdown: the game must still stop first.
TEST_F(ApplicationLifecycle, DestroyedWithoutShutdownStillStopsTheGameFirst)
{
    struct Case {
        const char* failAt;
        Log expected;
    };
    // Both cases expect the same log: a failing stop must not cut the deletions short.
    const std::vector<Case> cases = {
        {"", Join({{std::string("stop game with ") + AllServices, "stop game"}, Deleting})},
        // Nothing may escape a destructor; the services still go.
        {"stop game", Join({{std::string("stop game with ") + AllServices, "stop game"}, Deleting})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        // Assigned in place, so references to watch stay valid, and before MakeApplication, which
        // sets the application pointer again.
        watch = Watch();
        auto application = MakeApplication();
        application->Initialise(640.0f, 480.0f, "", "");
        watch.log.clear();
        // Armed after Initialise, so the start-up runs undisturbed.
        watch.failAt = c.failAt;
        testing::internal::CaptureStderr();
        application.reset();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(watch.log, c.expected);
        // Something must be written to stderr exactly when the stop threw, since the exception
        // itself cannot leave the destructor. For the empty failAt, the first character is the
        // terminating zero and stderr must stay silent.
        EXPECT_EQ(errors.empty(), *c.failAt == '\0') << errors;
    }
}

// Whatever fails, the game is stopped when it was started, and no service
// is left behind when the exception passes on.
TEST_F(ApplicationLifecycle, AFailureOnTheWayInOrOutLeavesNothingBehind)
{
    struct Case {
        const char* failAt;
        bool inShutdown;
        Log expected;
    };
    // Once the game's start is reached, made is what was logged up to it, and stopped is what must
    // follow the failure, whichever step caused it.
    const Log made = Join({Making, {std::string("start game with ") + AllServices, "start game"}});
    const Log stopped = Join({{std::string("stop game with ") + AllServices, "stop game"}, Deleting});
    // Cases that fail before the game starts expect no stop; from "start game" on they do, even
    // when the start itself threw. With "make renderer" just the sound and music managers exist,
    // and they go in reverse: music, then sound.
    const std::vector<Case> cases = {
        {"make renderer", false,
         {"make sound", "make music", "make renderer", "music deleted with sound", "sound deleted with nothing"}},
        {"make tasks", false,
         Join({Making,
               {"music deleted with sound", "sound deleted with nothing"}})},
        {"start game", false, Join({made, stopped})},
        {"started", false, Join({made, {"started"}, stopped})},
        {"terminating", true, Join({{"terminating"}, stopped})},
        {"stop game", true, Join({{"terminating"}, stopped})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        watch = Watch();
        auto application = MakeApplication();
        auto listener = std::make_unique<WatchedListener>(application.get(), watch);
        // A failure on the way out needs a complete start first, so the step is armed after
        // Initialise; on the way in it is armed before.
        if (c.inShutdown) {
            application->Initialise(640.0f, 480.0f, "", "");
            watch.log.clear();
            watch.failAt = c.failAt;
            EXPECT_THROW(application->Shutdown(), std::runtime_error);
        } else {
            watch.failAt = c.failAt;
            EXPECT_THROW(application->Initialise(640.0f, 480.0f, "", ""), std::runtime_error);
        }
        EXPECT_EQ(watch.log, c.expected);
        EXPECT_EQ(Present(*application), "nothing");

        watch.log.clear();
        // No entry may appear from here on: the failed call has already cleaned up, so the
        // application's destructor must find nothing left to stop or delete.
        listener.reset();
        application.reset();
        // The message is evaluated when the check fails, so front() is not called on an empty log.
        EXPECT_TRUE(watch.log.empty()) << watch.log.front();
    }
}

} // namespace
