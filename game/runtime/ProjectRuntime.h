#pragma once

#include "engine/core/Colour.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/runtime/ILevelHost.h"
#include "game/runtime/Runtime.h"

#include <boost/filesystem/path.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TorvEngine {
class Application;
}
namespace TorvRenderer {
class OpenGLESTexture2D;
}
namespace TorvUtil {
class BinaryReader;
}

namespace App {

class BufferedJoystickInput;
class BufferedKeyboardInput;
class BufferedPointerInput;
class ClassEntity;
class EntityId;
class FadeTask;
class LevelEntity;
class LevelRuntime;
class ModuleEntity;
class MusicEntity;
class PersistentData;
class ProjectEntity;
class SampleEntity;

// The game's root runtime: the project file's classes, levels, samples, music
// and modules, the buffered inputs, the persistent store, the behaviour
// factories and the fade task. It loads one level at a time and changes
// levels behind a colour fade. Levels reach it only as their ILevelHost.
class ProjectRuntime : public Runtime, public ILevelHost {
public:
    using Colour = TorvUtil::Colour<float>;
    using TextureGroup = std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>;

    // Reads "Media/project.pgame", opens the persistent store, loads every
    // sample into the sound manager (if any), makes the buffered inputs and
    // adds the fade task to the task manager. A damaged project file throws
    // TorvUtil::InvalidDataException naming it; a missing one,
    // std::ios_base::failure naming it. Nothing is left in the task manager
    // when it throws.
    explicit ProjectRuntime(TorvEngine::Application* application);
    // Takes the fade task and the current level out of the task manager (if
    // it still exists), so that nothing still scheduled can call back into
    // this runtime; both are destroyed when the task manager lets go of them.
    ~ProjectRuntime() override;

    ProjectEntity* GetProjectEntity() const { return m_projectEntity; }
    PersistentData* GetPersistentData() override { return m_persistentData; }
    BufferedKeyboardInput* GetKeyboardInput() override { return m_keyboardInput.get(); }
    BufferedJoystickInput* GetJoystickInput() const { return m_joystickInput.get(); }
    BufferedPointerInput* GetPointerInput() const { return m_pointerInput.get(); }
    const std::shared_ptr<FadeTask>& GetFadeTask() const { return m_fadeTask; }
    // The running level; null before the first load and while a level change
    // is between removing the old level and loading the new one.
    const std::shared_ptr<LevelRuntime>& GetCurrentLevel() const { return m_currentLevel; }
    // The music last handed to the music manager; null until a level names one.
    MusicEntity* GetPlayingMusic() const { return m_playingMusic; }

    // Keeps the first factory registered under a name; a later one is dropped.
    void RegisterBehaviourFactory(std::string name, std::unique_ptr<BehaviourComponentFactory> factory);
    // The factory registered under exactly this name, or null.
    BehaviourComponentFactory* FindBehaviourFactory(const std::string& name) override;

    // Loads the level named by the project's "startLevel", shown at once
    // without a fade; nothing when it names no level.
    void Start();
    // Reads the level file into a new current level, adds it to the task
    // manager behind the fade task, plays its "music" unless that is already
    // playing, and fades in from `colour` over `fadeIn` seconds after one
    // frame. A damaged level file throws TorvUtil::InvalidDataException
    // naming it; nothing is added then.
    void LoadLevel(const boost::filesystem::path& path, float fadeIn, const Colour& colour);
    // First stage: fades out to `colour` over `fadeOut` seconds, holds it a
    // frame, then runs the second stage. Second stage: removes the current
    // level from the task manager and loads the new one two frames later,
    // under the colour. A later call during the fade-out replaces it.
    void ChangeLevel(const boost::filesystem::path& path, bool secondStage, float fadeOut, float fadeIn,
                     const Colour& colour);
    // ChangeLevel to the level's file under "Media/Levels/".
    void GotoLevel(LevelEntity* level, bool secondStage, float fadeOut, float fadeIn, const Colour& colour);
    // As above for the level registered under the id; an id that names no
    // level prints "Warning: no such level '<id>'" and changes nothing.
    void GotoLevel(const EntityId& id, bool secondStage, float fadeOut, float fadeIn, const Colour& colour);

    // ILevelHost: the level's parent runtime is this one.
    Runtime* GetHostRuntime() override { return this; }
    // The group in "Media/Texture Groups/<file>", cached under `key`; the file
    // is not read while `key` names the cached group (at start, the empty
    // key names an empty group). A damaged file throws
    // TorvUtil::InvalidDataException naming it.
    const TextureGroup& GetTextureGroup(const std::string& key, const std::string& file) override;

private:
    void ReadProjectFile(TorvUtil::BinaryReader& reader);
    void ReadRecords(TorvUtil::BinaryReader& reader);
    ProjectEntity* CreateProjectEntity(TorvUtil::BinaryReader& reader);
    ClassEntity* CreateClassEntity(TorvUtil::BinaryReader& reader);
    LevelEntity* CreateLevelEntity(TorvUtil::BinaryReader& reader);
    SampleEntity* CreateSampleEntity(TorvUtil::BinaryReader& reader);
    MusicEntity* CreateMusicEntity(TorvUtil::BinaryReader& reader);
    ModuleEntity* CreateModuleEntity(TorvUtil::BinaryReader& reader);
    PersistentData* CreatePersistentData();
    template <class T>
    T* CreateRegistered(TorvUtil::BinaryReader& reader);

    // A sample, or the level's music, whose file name names a folder is
    // neither loaded nor played.
    void LoadSamples();
    void PlayLevelMusic(const LevelRuntime& level);
    void ReadTextureGroup(const boost::filesystem::path& path);
    boost::filesystem::path LevelPath(const LevelEntity& level) const;
    void LeaveTaskManager() noexcept;

    ProjectEntity* m_projectEntity = nullptr;
    PersistentData* m_persistentData = nullptr;
    std::unique_ptr<BufferedJoystickInput> m_joystickInput;
    std::unique_ptr<BufferedKeyboardInput> m_keyboardInput;
    std::unique_ptr<BufferedPointerInput> m_pointerInput;
    // Ordered by byte comparison of the names.
    std::map<std::string, std::unique_ptr<BehaviourComponentFactory>> m_behaviourFactories;
    std::shared_ptr<FadeTask> m_fadeTask;
    std::shared_ptr<LevelRuntime> m_currentLevel;
    MusicEntity* m_playingMusic = nullptr;
    std::string m_textureGroupKey;
    TextureGroup m_textureGroup;
};

}  // namespace App
