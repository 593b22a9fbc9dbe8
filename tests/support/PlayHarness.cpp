/*
 * Runs the real application under a scripted window and a counted clock, so a play gives the same
 * frames each time. Start brings up the application over the folders the test has filled;
 * RunFrames then drives a new FrameLoop over PlayWindow, PlayClock and that application. The clock
 * advances the shared frame counter when asked for a frame time, and the window's Display reports
 * the end of the frame, where level loads are noted and the observer is called. The functions in
 * Play build the records that a test writes before Start.
 */
#include "support/PlayHarness.h"

#include "engine/audio/IMusicManager.h"
#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/IFrameClock.h"
#include "engine/core/IGameWindow.h"
#include "engine/core/LinkedGameHooks.h"
#include "engine/core/ServiceFactory.h"
#include "engine/core/WindowEvent.h"
#include "game/model/EntityId.h"
#include "game/model/InstanceEntity.h"
#include "game/runtime/GameHooks.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"
#include "support/GlTestContext.h"

#include <boost/filesystem/operations.hpp>

#include <deque>
#include <iostream>
#include <stdexcept>

namespace TestSupport {

const float PlayHarness::ScreenWidth = static_cast<float>(GlTestContextSize);
const float PlayHarness::ScreenHeight = static_cast<float>(GlTestContextSize);

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

// Boost replaces each % by a random hex digit, so test processes running side by side get folders
// of their own.
boost::filesystem::path MakeTemporaryFolder()
{
    const boost::filesystem::path path =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("nestwarden-play-%%%%-%%%%");
    boost::filesystem::create_directories(path);
    return path;
}

// The real renderer, inputs and task manager; the recording sound manager
// and no music.
class PlayServices : public TorvEngine::ServiceFactory {
public:
    // Keeps references to the harness's sound list and frame counter, so both must outlive the
    // application that owns these services.
    PlayServices(std::vector<PlayedSound>& sounds, const int& frame) : m_sounds(sounds), m_frame(frame) {}

    std::unique_ptr<TorvAudio::ISoundManager> CreateSoundManager(TorvEngine::Application*) override
    {
        return std::make_unique<RecordingSoundManager>(m_sounds, m_frame);
    }
    std::unique_ptr<TorvAudio::IMusicManager> CreateMusicManager(TorvEngine::Application*) override
    {
        return nullptr;
    }

private:
    std::vector<PlayedSound>& m_sounds;
    const int& m_frame;
};

}  // namespace

// Every frame the same 1/60 s, as a machine that keeps up would measure;
// events are stamped with the time of the frame they arrive in.
class PlayClock : public TorvEngine::IFrameClock {
public:
    explicit PlayClock(PlayHarness& harness) : m_harness(harness) {}

    void Start() override {}
    float TakeFrameTime() override
    {
        // Counts the frame before handing out its time: the first frame after Start is number 1,
        // and 0 stands for the state Start leaves.
        m_harness.FrameBegins();
        return FrameTime;
    }
    // Computed from the counter instead of a real clock, so a slow machine changes nothing: at
    // frame 30 it is about 0.5 s.
    float GetEventTime() const override { return static_cast<float>(m_harness.GetFrame()) * FrameTime; }

private:
    PlayHarness& m_harness;
};

// Hands the frame loop the queued key events at the start of a run, and a
// close with the last frame's events, so that the loop draws exactly the
// frames asked for and returns.
class PlayWindow : public TorvEngine::IGameWindow {
public:
    explicit PlayWindow(PlayHarness& harness) : m_harness(harness) {}

    void Queue(TorvEngine::WindowEvent::Type type, int key)
    {
        TorvEngine::WindowEvent event;
        event.type = type;
        event.key = key;
        m_events.push_back(event);
    }

    // Leaves m_events alone, because the keys for this run were queued before it began.
    void BeginRun(int frames)
    {
        m_framesLeft = frames;
        m_closeSent = false;
    }

    // Each false ends the polling of one frame and uses up one of m_framesLeft. With two frames
    // and one key queued, the answers are the key, false (one frame left), Closed, false (none
    // left).
    bool PollEvent(TorvEngine::WindowEvent& event) override
    {
        // Without this, a loop that failed to stop on Closed would keep the test running for ever.
        if (m_framesLeft <= 0) {
            throw std::logic_error("the frame loop ran past the frames asked for");
        }
        // Queued keys go out before Closed, so a run of a single frame still delivers them.
        if (!m_events.empty()) {
            event = m_events.front();
            m_events.pop_front();
            return true;
        }
        if (m_framesLeft == 1 && !m_closeSent) {
            m_closeSent = true;
            event = TorvEngine::WindowEvent();
            event.type = TorvEngine::WindowEvent::Type::Closed;
            return true;
        }
        --m_framesLeft;
        return false;
    }

    // Blocking here would hang the test, as no key could be queued meanwhile.
    bool WaitEvent(TorvEngine::WindowEvent&) override
    {
        throw std::logic_error("the game lost the focus, which a play never takes from it");
    }

    TorvEngine::WindowSettings& GetSettings() override { return m_settings; }
    void Create() override {}
    TorvEngine::ScreenSize GetSize() const override
    {
        return {PlayHarness::ScreenWidth, PlayHarness::ScreenHeight};
    }
    void Clear() override {}
    // Nothing is swapped: the drawing stays in the test context's framebuffer, where the observer
    // can read it.
    void Display() override { m_harness.FrameEnds(); }

private:
    PlayHarness& m_harness;
    std::deque<TorvEngine::WindowEvent> m_events;
    int m_framesLeft = 0;
    bool m_closeSent = false;
    TorvEngine::WindowSettings m_settings{static_cast<int>(PlayHarness::ScreenWidth),
                                          static_cast<int>(PlayHarness::ScreenHeight), false, true};
};

// Members are initialised in the order they are declared, so m_root exists before the two paths
// built from it. The clock and the window receive a harness still under construction and only
// store the reference.
PlayHarness::PlayHarness()
    : m_root(MakeTemporaryFolder()),
      m_resources(m_root / "game"),
      m_user(m_root / "user"),
      m_clock(std::make_unique<PlayClock>(*this)),
      m_window(std::make_unique<PlayWindow>(*this))
{
    for (const char* folder : {"Levels", "Anims", "Samples", "Texture Groups"}) {
        boost::filesystem::create_directories(m_resources / "Media" / folder);
    }
    boost::filesystem::create_directories(m_user);
}

PlayHarness::~PlayHarness()
{
    if (m_application != nullptr) {
        // A destructor must not throw; a failing shut-down is a test failure
        // all the same.
        try {
            m_application->Deactivate();
            m_application->Shutdown();
        } catch (const std::exception& error) {
            std::cerr << "PlayHarness: the game failed to shut down: " << error.what() << std::endl;
        }
        // Destroys the application before its folders are removed, and while m_sounds and m_frame,
        // which its services refer to, still exist.
        m_application.reset();
    }
    boost::system::error_code ignored;
    boost::filesystem::remove_all(m_root, ignored);
}

boost::filesystem::path PlayHarness::Path(const std::string& relative) const
{
    return m_resources / relative;
}

void PlayHarness::WriteProject(const DataWriter::ProjectFile& project) const
{
    DataWriter::WriteProjectFile(Path("Media/project.pgame"), project);
}

void PlayHarness::WriteLevel(const std::string& fileName, const DataWriter::LevelFile& level) const
{
    DataWriter::WriteLevelFile(Path("Media/Levels/" + fileName), level);
}

void PlayHarness::Start()
{
    if (m_application != nullptr) {
        throw std::logic_error("the harness has started already");
    }
    // The renderer reads the context when it is constructed, so one has to be current before the
    // application is made.
    ActivateGlTestContext();
    auto application = std::make_unique<TorvEngine::Application>(std::make_unique<PlayServices>(m_sounds, m_frame),
                                                                 std::make_unique<TorvEngine::LinkedGameHooks>());
    application->Initialise(ScreenWidth, ScreenHeight, m_resources.string(), m_user.string());
    application->Activate();
    // Stored only once both calls above have succeeded. If either throws, m_application stays
    // null, so IsStarted is false and the destructor attempts no shut-down.
    m_application = std::move(application);
    // Has to follow the assignment, since GetProject returns null without m_application. It
    // records the start level at frame 0.
    NoteLevel();
}

void PlayHarness::Press(int key)
{
    m_window->Queue(TorvEngine::WindowEvent::Type::KeyPressed, key);
}

void PlayHarness::Release(int key)
{
    m_window->Queue(TorvEngine::WindowEvent::Type::KeyReleased, key);
}

void PlayHarness::RunFrames(int count)
{
    if (m_application == nullptr) {
        throw std::logic_error("the harness has not been started");
    }
    // Starting a loop with no frames left would make PollEvent throw. Keys already queued stay for
    // the next run.
    if (count <= 0) {
        return;
    }
    // A loop ends for good once it has seen the close, so every run has a
    // loop of its own over the same window, clock and application.
    m_window->BeginRun(count);
    TorvEngine::FrameLoop loop(*m_window, *m_clock, *m_application);
    loop.Run();
}

// The started project belongs to the process, not to this object, so the check keeps an unstarted
// harness from returning one.
App::ProjectRuntime* PlayHarness::GetProject() const
{
    return m_application != nullptr ? App::GetStartedProject() : nullptr;
}

// The pointer does not keep the level alive, so fetch it again after frames that may change the
// level.
App::LevelRuntime* PlayHarness::GetLevel() const
{
    const App::ProjectRuntime* project = GetProject();
    return project != nullptr ? project->GetCurrentLevel().get() : nullptr;
}

App::InstanceEntity* PlayHarness::GetInstance(std::uint64_t id) const
{
    const App::LevelRuntime* level = GetLevel();
    // Having no current level counts as having no instance, so a call in the middle of a level
    // change throws too.
    App::InstanceEntity* instance = level != nullptr ? level->FindInstance(App::EntityId(id)) : nullptr;
    if (instance == nullptr) {
        throw std::logic_error("the current level has no instance " + std::to_string(id));
    }
    return instance;
}

std::vector<int> PlayHarness::GetSoundFrames(const std::string& name) const
{
    std::vector<int> frames;
    for (const PlayedSound& sound : m_sounds) {
        if (sound.name == name) {
            // Requests in the same frame are not merged: two in frame 12 and one in 15 give 12,
            // 12, 15.
            frames.push_back(sound.frame);
        }
    }
    return frames;
}

void PlayHarness::FrameBegins()
{
    ++m_frame;
}

// Between the second stage of a level change and the load there is at least
// one frame end without a level, so a reload is seen even when the new level
// lands at the old one's address.
void PlayHarness::NoteLevel()
{
    const void* level = GetLevel();
    if (level != nullptr && level != m_lastLevel) {
        m_levelLoadFrames.push_back(m_frame);
    }
    // Null is stored as well. That makes the sequence A, null, A count as two loads, where
    // skipping null would show the same address twice.
    m_lastLevel = level;
}

void PlayHarness::FrameEnds()
{
    // Comes before the observer, so that a load in this frame is already in GetLevelLoadFrames
    // when the observer looks.
    NoteLevel();
    if (m_observer) {
        m_observer(m_frame);
    }
}

namespace Play {

// Worked out from the fade's rules, not asked of the fade task.
int FramesToReload()
{
    int frames = 1;  // the first fade update shows t = 0
    // Adds up float steps as time passes. The body runs for 0 to 20 steps, and the 21st step
    // reaches 0.35, so `frames` goes from 1 to 22 and the result is 26.
    for (float elapsed = 0.0f; !(elapsed >= 0.35f); elapsed += FrameTime) {
        ++frames;
    }
    return frames + 4;
}

DataWriter::LevelRecord Level(std::uint64_t id, const std::string& name, float width, float height)
{
    DataWriter::LevelRecord level;
    level.id = id;
    level.parameters = {{"prettyName", name}};
    // Derived from the name, so passing this field to WriteLevel puts the file under the name that
    // the project's record carries.
    level.fileName = name + ".plevel";
    level.width = width;
    level.height = height;
    return level;
}

DataWriter::ProjectFile Project(const DataWriter::LevelRecord& startLevel,
                                const std::vector<DataWriter::ClassRecord>& classes,
                                const std::vector<DataWriter::LevelRecord>& otherLevels)
{
    DataWriter::ProjectFile project;
    // The start level is named by its id in decimal text: a level with id 7 gives "7".
    project.project = {1, {{"startLevel", std::to_string(startLevel.id)}}};
    project.classes = classes;
    project.levels = {startLevel};
    // The start level is already in the list, so `otherLevels` should not contain it, or it would
    // appear twice.
    project.levels.insert(project.levels.end(), otherLevels.begin(), otherLevels.end());
    return project;
}

DataWriter::LevelFile LevelFile(const DataWriter::LevelRecord& level)
{
    DataWriter::LevelFile file;
    file.level = level;
    DataWriter::LayerRecord layer;
    // The same id that Placed gives to its instances, which ties them to this layer.
    layer.id = PlayLayerId;
    file.layers = {layer};
    return file;
}

DataWriter::StaticPhysicsChain Floor(std::int32_t x0, std::int32_t x1, std::int32_t y)
{
    DataWriter::StaticPhysicsChain chain;
    chain.kind = DataWriter::StaticPhysicsChain::kSolid;
    // Two vertices at the same height make a single horizontal segment.
    chain.vertices = {{x0, y}, {x1, y}};
    return chain;
}

DataWriter::InstanceRecord Placed(std::uint64_t id, float x, float y, float halfWidth, float halfHeight,
                                  const DataWriter::Parameters& parameters,
                                  const std::vector<DataWriter::SharedBehaviourRecord>& behaviours)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.parameters = parameters;
    // Turns centre and half extents into two corners: (100, 50) with 8 and 16 gives (92, 34) and
    // (108, 66). The full size is twice the extents, here 16 by 32.
    record.object.rectangle = {{x - halfWidth, y - halfHeight}, {x + halfWidth, y + halfHeight}};
    record.object.behaviours = behaviours;
    record.layerId = PlayLayerId;
    return record;
}

}  // namespace Play

}  // namespace TestSupport
