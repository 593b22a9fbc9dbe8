#pragma once

// Plays the game for tests: the real application, game hooks and project
// runtime over a Media folder that the test writes with the project's own
// writer, run frame by frame through the real frame loop with scripted key
// presses and a clock of exactly 1/60 s a frame. Sounds go to a recording
// sound manager; there is no music manager. Needs an X display (the GL test
// context). One harness at a time per process: the game's hooks keep one
// project runtime.
#include "support/RecordingSoundManager.h"
#include "tools/datawriter/LevelFileWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TorvEngine {
class Application;
}
namespace App {
class InstanceEntity;
class LevelRuntime;
class ProjectRuntime;
}

namespace TestSupport {

class PlayWindow;
class PlayClock;

class PlayHarness {
public:
    // The screen the game draws on: the GL test context's framebuffer.
    static const float ScreenWidth;
    static const float ScreenHeight;

    // Makes a fresh resource folder, with its Media folder and the folders in
    // it that the game reads from, and a user folder.
    PlayHarness();
    // Shuts the game and the application down as the program does, then
    // removes both folders.
    ~PlayHarness();

    PlayHarness(const PlayHarness&) = delete;
    PlayHarness& operator=(const PlayHarness&) = delete;

    // `relative` under the resource folder, as the game names it ("Media/...").
    boost::filesystem::path Path(const std::string& relative) const;
    // "Media/project.pgame".
    void WriteProject(const DataWriter::ProjectFile& project) const;
    // Under "Media/Levels/".
    void WriteLevel(const std::string& fileName, const DataWriter::LevelFile& level) const;

    // Initialises the application, which starts the game (the start level is
    // loaded), and activates it, as the program's main does. What the game
    // throws passes on, and the harness is then not started.
    void Start();
    bool IsStarted() const { return m_application != nullptr; }

    // Key events that reach the window before the next frame, in call order.
    void Press(int key);
    void Release(int key);

    // Runs `count` frames through the frame loop, the queued key events at
    // the start of the first; the observer, if any, is called after each
    // frame has been drawn.
    void RunFrames(int count);
    // Frames run since Start.
    int GetFrame() const { return m_frame; }
    void SetFrameObserver(std::function<void(int frame)> observer) { m_observer = std::move(observer); }

    TorvEngine::Application* GetApplication() const { return m_application.get(); }
    // Null until started.
    App::ProjectRuntime* GetProject() const;
    // The project's current level; null while a level change has none.
    App::LevelRuntime* GetLevel() const;
    // The current level's instance with that record id; throws
    // std::logic_error when there is none.
    App::InstanceEntity* GetInstance(std::uint64_t id) const;

    // Every sound asked for since Start, in order.
    const std::vector<PlayedSound>& GetSounds() const { return m_sounds; }
    // The frames in which the named sound was asked for, one entry per request.
    std::vector<int> GetSoundFrames(const std::string& name) const;

    // The frames at whose end a newly loaded level had become current; the
    // start level counts, at frame 0.
    const std::vector<int>& GetLevelLoadFrames() const { return m_levelLoadFrames; }

private:
    friend class PlayWindow;
    friend class PlayClock;

    void FrameBegins();
    void FrameEnds();
    // Counts a level that became current since the last look.
    void NoteLevel();

    boost::filesystem::path m_root;
    boost::filesystem::path m_resources;
    boost::filesystem::path m_user;
    std::vector<PlayedSound> m_sounds;
    int m_frame = 0;
    std::unique_ptr<PlayClock> m_clock;
    std::unique_ptr<PlayWindow> m_window;
    std::unique_ptr<TorvEngine::Application> m_application;
    std::function<void(int)> m_observer;
    // Compared, never followed: a level runtime may be gone by the next frame.
    const void* m_lastLevel = nullptr;
    std::vector<int> m_levelLoadFrames;
};

// Data for the levels a test plays. Every level has the one layer PlayLayerId.
namespace Play {

constexpr std::uint64_t PlayLayerId = 9001;

// From the frame in which a level change of the player characters is asked
// for (fades of 0.35 s each way) to the frame whose end shows the new level:
// the frames a fade of 0.35 s takes in steps of 1/60 s, then the hold, the
// second stage, the empty fade and the load.
int FramesToReload();

// A level record under "<name>.plevel", of the given size in pixels.
DataWriter::LevelRecord Level(std::uint64_t id, const std::string& name, float width, float height);
// A project whose start level is the level, with the classes and the
// levels given (the start level is added to them).
DataWriter::ProjectFile Project(const DataWriter::LevelRecord& startLevel,
                                const std::vector<DataWriter::ClassRecord>& classes = {},
                                const std::vector<DataWriter::LevelRecord>& otherLevels = {});
// The level's file with its one layer and nothing on it.
DataWriter::LevelFile LevelFile(const DataWriter::LevelRecord& level);
// A solid floor from x0 to x1 at height y, in pixels.
DataWriter::StaticPhysicsChain Floor(std::int32_t x0, std::int32_t x1, std::int32_t y);
// An instance on the play layer whose rectangle is centred at (x, y) with
// the given half extents; no display component.
DataWriter::InstanceRecord Placed(std::uint64_t id, float x, float y, float halfWidth, float halfHeight,
                                  const DataWriter::Parameters& parameters = {},
                                  const std::vector<DataWriter::SharedBehaviourRecord>& behaviours = {});

}  // namespace Play

}  // namespace TestSupport
