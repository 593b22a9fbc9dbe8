#pragma once

// What the project runtime's tests share: a folder with a Media folder and a
// user folder, an application over it whose audio managers log their calls,
// and a behaviour that logs a level's frames and can ask for a level change.
#include "engine/audio/IMusicManager.h"
#include "engine/audio/ISoundManager.h"
#include "engine/core/IGameHooks.h"
#include "engine/core/ServiceFactory.h"
#include "support/NoGameHooks.h"
#include "tools/datawriter/LevelFileWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TorvEngine {
class Application;
}
namespace TorvUtil {
class TimeStep;
}
namespace App {
class BehaviourComponentFactory;
}

namespace ProjectTest {

using Log = std::vector<std::string>;

// One fixed step a frame, as the frame loop builds it.
extern const TorvUtil::TimeStep FrameStep;

// A fresh folder for the executable's resources (with its Media folder) and
// a user folder beside it, both removed with the object.
class MediaFolder {
public:
    MediaFolder();
    ~MediaFolder();
    MediaFolder(const MediaFolder&) = delete;
    MediaFolder& operator=(const MediaFolder&) = delete;

    const boost::filesystem::path& Resources() const { return m_resources; }
    const boost::filesystem::path& User() const { return m_user; }
    // `relative` under the resource folder, as the game names it ("Media/...").
    boost::filesystem::path Path(const std::string& relative) const;
    // The path with the resource folder left off, for readable logs.
    std::string Relative(const std::string& path) const;

    void WriteProject(const DataWriter::ProjectFile& project) const;
    // Under "Media/Levels/".
    void WriteLevel(const std::string& fileName, const DataWriter::LevelFile& level) const;
    // The bytes as they are (no gzip) at `relative`, creating its folder.
    void WriteRaw(const std::string& relative, const std::string& bytes) const;
    // The bytes gzip-compressed at `relative`, creating its folder.
    void WriteGzip(const std::string& relative, const std::string& bytes) const;

private:
    boost::filesystem::path m_root;
    boost::filesystem::path m_resources;
    boost::filesystem::path m_user;
};

// Audio managers that log "load <name> <path>" and "play <path>" (paths
// relative to the folder); they load and play nothing.
class RecordingSound : public TorvAudio::ISoundManager {
public:
    RecordingSound(Log& log, const MediaFolder& folder) : m_log(log), m_folder(folder) {}
    bool IsLoaded(const std::string&) const override { return false; }
    void Load(const std::string& name, const std::string& path) override;
    void Play(const std::string&, const b2Vec2&, float, float) override {}
    void SetListenerPosition(const b2Vec2&) override {}
    void SetVolume(float) override {}
    float GetVolume() const override { return 1.0f; }

private:
    Log& m_log;
    const MediaFolder& m_folder;
};

class RecordingMusic : public TorvAudio::IMusicManager {
public:
    RecordingMusic(Log& log, const MediaFolder& folder) : m_log(log), m_folder(folder) {}
    void Stop() override { m_log.push_back("stop"); }
    bool Play(const std::string& path, bool loop) override;
    void SetVolume(float) override {}

private:
    Log& m_log;
    const MediaFolder& m_folder;
};

// The real renderer, inputs and task manager; the recording audio managers,
// or none when `withAudio` is false.
class TestServices : public TorvEngine::ServiceFactory {
public:
    TestServices(Log& audioLog, const MediaFolder& folder, bool withAudio)
        : m_log(audioLog), m_folder(folder), m_withAudio(withAudio)
    {
    }
    std::unique_ptr<TorvAudio::ISoundManager> CreateSoundManager(TorvEngine::Application*) override;
    std::unique_ptr<TorvAudio::IMusicManager> CreateMusicManager(TorvEngine::Application*) override;

private:
    Log& m_log;
    const MediaFolder& m_folder;
    bool m_withAudio;
};

// The size of the test's screen: the GL test context's.
constexpr float ScreenSide = 64.0f;

// An initialised application over the folder (the GL test context made
// current first), running `game` (TestSupport::NoGameHooks for a test that
// makes its own project runtime).
std::unique_ptr<TorvEngine::Application> MakeApplication(const MediaFolder& folder, Log& audioLog,
                                                         std::unique_ptr<TorvEngine::IGameHooks> game,
                                                         bool withAudio = true);

// The behaviour type name of MakeFrameLogFactory's behaviours.
extern const char* const FrameLogType;

// Behaviours that log "<name> activate" when they activate, "<name> update"
// on each level update, "<name> draw" each time the level draws them and
// "<name> gone" when destroyed, where <name> is their "name" parameter. One
// whose "changeAt" parameter is n asks the level's project runtime, on its
// n-th update, for the level whose id is its "changeTo" parameter, with the
// fades of its "fadeOut" and "fadeIn" parameters (0.35 s each by default) in
// the colour of its "changeColour" parameter (opaque black by default).
std::unique_ptr<App::BehaviourComponentFactory> MakeFrameLogFactory(Log& log);

// The project record, naming the start level.
DataWriter::ProjectRecord ProjectNaming(std::uint64_t startLevel);
// A level of the project: "<name>.plevel", 320 x 240, its "music" when not 0.
DataWriter::LevelRecord LevelNamed(std::uint64_t id, const std::string& name, std::uint64_t music = 0);
// The level's file: one layer, a camera, and an instance with one frame-log
// behaviour named `name`, asking for `changeTo` on its `changeAt`-th update
// when changeAt is above 0, with the fades and colour that `change` gives.
DataWriter::LevelFile LoggedLevel(const DataWriter::LevelRecord& level, const std::string& name, int changeAt = 0,
                                  std::uint64_t changeTo = 0, const DataWriter::Parameters& change = {});

}  // namespace ProjectTest
