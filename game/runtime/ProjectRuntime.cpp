#include "game/runtime/ProjectRuntime.h"

#include "engine/audio/IMusicManager.h"
#include "engine/audio/ISoundManager.h"
#include "engine/core/Application.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "engine/core/Exceptions.h"
#include "engine/core/TaskManager.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/input/BufferedJoystickInput.h"
#include "game/input/BufferedKeyboardInput.h"
#include "game/input/BufferedPointerInput.h"
#include "game/model/ClassEntity.h"
#include "game/model/EntityId.h"
#include "game/model/LevelEntity.h"
#include "game/model/ModuleEntity.h"
#include "game/model/MusicEntity.h"
#include "game/model/ProjectEntity.h"
#include "game/model/SampleEntity.h"
#include "game/runtime/FadeTask.h"
#include "game/runtime/LevelRuntime.h"
#include "storage/PersistentData.h"

#include <boost/filesystem/operations.hpp>

#include <iostream>

namespace App {

namespace {

const char* const ProjectFileName = "/Media/project.pgame";
const char* const LevelsFolder = "/Media/Levels/";
const char* const SamplesFolder = "Media/Samples/";
const char* const MusicFolder = "Media/Music/";
const char* const TextureGroupsFolder = "Media/Texture Groups/";

TorvEngine::Application* RequireApplication(TorvEngine::Application* application)
{
    if (application == nullptr) {
        throw TorvUtil::ArgumentNullException();
    }
    return application;
}

TorvEngine::TaskManager& RequireTaskManager(TorvEngine::Application* application)
{
    TorvEngine::TaskManager* tasks = application->GetTaskManager();
    if (tasks == nullptr) {
        throw TorvUtil::InvalidOperationException();
    }
    return *tasks;
}

ProjectRuntime::Colour WithAlpha(const ProjectRuntime::Colour& colour, float alpha)
{
    return {colour.r, colour.g, colour.b, alpha};
}

// The data readers do not know which file they read; the message of a damaged
// file has to say it, or the player cannot tell what to replace.
[[noreturn]] void RethrowNamingFile(const char* kind, const boost::filesystem::path& path,
                                    const TorvUtil::DataException& error)
{
    throw TorvUtil::InvalidDataException(std::string(kind) + " '" + path.string() + "': " + error.what());
}

// The audio library's readers never finish reading a folder, which is what a
// sample or piece of music with an empty file name names.
bool NamesAFolder(const boost::filesystem::path& path)
{
    boost::system::error_code error;
    return boost::filesystem::is_directory(path, error);
}

}  // namespace

ProjectRuntime::ProjectRuntime(TorvEngine::Application* application)
    : Runtime(RequireApplication(application), nullptr)
{
    const boost::filesystem::path path = GetMediaPath(ProjectFileName);
    {
        const std::unique_ptr<TorvUtil::BinaryReader> reader = TorvUtil::OpenReader(path);
        try {
            ReadProjectFile(*reader);
        } catch (const TorvUtil::DataException& error) {
            RethrowNamingFile("Project file", path, error);
        }
    }
    LoadSamples();
    m_joystickInput = std::make_unique<BufferedJoystickInput>(application->GetJoystick());
    m_keyboardInput = std::make_unique<BufferedKeyboardInput>(application->GetKeyboard());
    m_pointerInput = std::make_unique<BufferedPointerInput>(application->GetPointer());
    // Added first, so it stays above every level; nothing after this throws,
    // so a failed construction leaves no task behind.
    auto fadeTask = std::make_shared<FadeTask>(application);
    RequireTaskManager(application).AddTask(fadeTask);
    m_fadeTask = std::move(fadeTask);
}

ProjectRuntime::~ProjectRuntime()
{
    LeaveTaskManager();
}

// The fade task's completion and the level's behaviours call into this
// runtime. Once it is gone, neither may run again: removed, they are only
// stopped at the next update (if any), then dropped with the task manager.
void ProjectRuntime::LeaveTaskManager() noexcept
{
    TorvEngine::TaskManager* tasks = GetApplication()->GetTaskManager();
    if (tasks == nullptr) {
        return;
    }
    try {
        if (m_currentLevel) {
            tasks->RemoveTask(m_currentLevel);
        }
        if (m_fadeTask) {
            tasks->RemoveTask(m_fadeTask);
        }
    } catch (const TorvUtil::ArgumentException&) {
        // Already taken out by someone else: nothing is left to do.
    }
}

void ProjectRuntime::ReadProjectFile(TorvUtil::BinaryReader& reader)
{
    TorvUtil::CheckSignature(reader, TorvUtil::ProjectFileSignature);
    m_projectEntity = CreateProjectEntity(reader);
    ReadRecords(reader);
    m_persistentData = CreatePersistentData();
}

// A count of zero or less means no records; nothing is reserved ahead, so a
// false count fails at the end of the data.
void ProjectRuntime::ReadRecords(TorvUtil::BinaryReader& reader)
{
    using Factory = void (*)(ProjectRuntime&, TorvUtil::BinaryReader&);
    const Factory factories[] = {
        [](ProjectRuntime& p, TorvUtil::BinaryReader& r) { p.CreateClassEntity(r); },
        [](ProjectRuntime& p, TorvUtil::BinaryReader& r) { p.CreateLevelEntity(r); },
        [](ProjectRuntime& p, TorvUtil::BinaryReader& r) { p.CreateSampleEntity(r); },
        [](ProjectRuntime& p, TorvUtil::BinaryReader& r) { p.CreateMusicEntity(r); },
        [](ProjectRuntime& p, TorvUtil::BinaryReader& r) { p.CreateModuleEntity(r); },
    };
    for (const Factory create : factories) {
        const std::int32_t count = reader.ReadInt32();
        for (std::int32_t i = 0; i < count; ++i) {
            create(*this, reader);
        }
    }
}

template <class T>
T* ProjectRuntime::CreateRegistered(TorvUtil::BinaryReader& reader)
{
    auto* entity = new T(this, reader);
    Add(entity);
    RegisterEntity(entity);
    return entity;
}

ProjectEntity* ProjectRuntime::CreateProjectEntity(TorvUtil::BinaryReader& reader)
{
    return CreateRegistered<ProjectEntity>(reader);
}

ClassEntity* ProjectRuntime::CreateClassEntity(TorvUtil::BinaryReader& reader)
{
    return CreateRegistered<ClassEntity>(reader);
}

LevelEntity* ProjectRuntime::CreateLevelEntity(TorvUtil::BinaryReader& reader)
{
    return CreateRegistered<LevelEntity>(reader);
}

SampleEntity* ProjectRuntime::CreateSampleEntity(TorvUtil::BinaryReader& reader)
{
    return CreateRegistered<SampleEntity>(reader);
}

MusicEntity* ProjectRuntime::CreateMusicEntity(TorvUtil::BinaryReader& reader)
{
    return CreateRegistered<MusicEntity>(reader);
}

ModuleEntity* ProjectRuntime::CreateModuleEntity(TorvUtil::BinaryReader& reader)
{
    return CreateRegistered<ModuleEntity>(reader);
}

PersistentData* ProjectRuntime::CreatePersistentData()
{
    auto* data = new PersistentData(this);
    Add(data);
    return data;
}

void ProjectRuntime::LoadSamples()
{
    TorvAudio::ISoundManager* sounds = GetApplication()->GetSoundManager();
    if (sounds == nullptr) {
        return;
    }
    std::vector<SampleEntity*> samples;
    CollectSampleEntities(samples);
    for (SampleEntity* sample : samples) {
        const boost::filesystem::path path = GetMediaPath(SamplesFolder + sample->GetFileName());
        if (!NamesAFolder(path)) {
            sounds->Load(sample->GetParameters().GetString("name", ""), path.string());
        }
    }
}

void ProjectRuntime::RegisterBehaviourFactory(std::string name, std::unique_ptr<BehaviourComponentFactory> factory)
{
    m_behaviourFactories.try_emplace(std::move(name), std::move(factory));
}

BehaviourComponentFactory* ProjectRuntime::FindBehaviourFactory(const std::string& name)
{
    const auto found = m_behaviourFactories.find(name);
    return found != m_behaviourFactories.end() ? found->second.get() : nullptr;
}

boost::filesystem::path ProjectRuntime::LevelPath(const LevelEntity& level) const
{
    return GetMediaPath(LevelsFolder + level.GetFileName());
}

// Loaded before the task manager has started the fade task, whose start then
// drops this level's fade-in: the first level shows from its first frame.
void ProjectRuntime::Start()
{
    LevelEntity* level = FindLevel(m_projectEntity->GetParameters().GetEntityId("startLevel"));
    if (level == nullptr) {
        return;
    }
    LoadLevel(LevelPath(*level), 0.0f, {0.0f, 0.0f, 0.0f, 1.0f});
}

void ProjectRuntime::LoadLevel(const boost::filesystem::path& path, float fadeIn, const Colour& colour)
{
    const std::unique_ptr<TorvUtil::BinaryReader> reader = TorvUtil::OpenReader(path);
    std::shared_ptr<LevelRuntime> level;
    try {
        level = std::make_shared<LevelRuntime>(GetApplication(), this, *reader);
    } catch (const TorvUtil::DataException& error) {
        RethrowNamingFile("Level file", path, error);
    }
    m_currentLevel = level;
    RequireTaskManager(GetApplication()).AddTask(level);
    PlayLevelMusic(*level);
    m_fadeTask->StartFade(WithAlpha(colour, 1.0f), WithAlpha(colour, 0.0f), fadeIn, 1, 0, {});
}

// Music already playing goes on across the change, and so does the previous
// level's music under a level that names none.
void ProjectRuntime::PlayLevelMusic(const LevelRuntime& level)
{
    TorvAudio::IMusicManager* music = GetApplication()->GetMusicManager();
    if (music == nullptr || level.GetLevelEntity() == nullptr) {
        return;
    }
    MusicEntity* wanted = FindMusic(level.GetLevelEntity()->GetParameters().GetEntityId("music"));
    if (wanted == nullptr || wanted == m_playingMusic) {
        return;
    }
    const boost::filesystem::path path = GetMediaPath(MusicFolder + wanted->GetFileName());
    if (NamesAFolder(path)) {
        return;
    }
    music->Play(path.string(), true);
    m_playingMusic = wanted;
}

void ProjectRuntime::ChangeLevel(const boost::filesystem::path& path, bool secondStage, float fadeOut, float fadeIn,
                                 const Colour& colour)
{
    if (!secondStage) {
        m_fadeTask->StartFade(WithAlpha(colour, 0.0f), WithAlpha(colour, 1.0f), fadeOut, 0, 1,
                              [this, path, fadeOut, fadeIn, colour] {
                                  ChangeLevel(path, true, fadeOut, fadeIn, colour);
                              });
        return;
    }
    // The removed level still updates and draws in this frame; it is stopped
    // and destroyed at the start of the next update, before the new level is
    // read two frames later.
    if (m_currentLevel) {
        RequireTaskManager(GetApplication()).RemoveTask(m_currentLevel);
        m_currentLevel.reset();
    }
    const Colour opaque = WithAlpha(colour, 1.0f);
    m_fadeTask->StartFade(opaque, opaque, 0.0f, 0, 0,
                          [this, path, fadeIn, colour] { LoadLevel(path, fadeIn, colour); });
}

void ProjectRuntime::GotoLevel(LevelEntity* level, bool secondStage, float fadeOut, float fadeIn,
                               const Colour& colour)
{
    if (level == nullptr) {
        throw TorvUtil::ArgumentNullException();
    }
    ChangeLevel(LevelPath(*level), secondStage, fadeOut, fadeIn, colour);
}

void ProjectRuntime::GotoLevel(const EntityId& id, bool secondStage, float fadeOut, float fadeIn,
                               const Colour& colour)
{
    LevelEntity* level = FindLevel(id);
    if (level == nullptr) {
        std::cout << "Warning: no such level ";
        id.Print(std::cout);
        std::cout << std::endl;
        return;
    }
    GotoLevel(level, secondStage, fadeOut, fadeIn, colour);
}

const ProjectRuntime::TextureGroup& ProjectRuntime::GetTextureGroup(const std::string& key, const std::string& file)
{
    if (key == m_textureGroupKey) {
        return m_textureGroup;
    }
    m_textureGroupKey = key;
    m_textureGroup.clear();
    ReadTextureGroup(GetMediaPath(TextureGroupsFolder + file));
    return m_textureGroup;
}

// Read aside and kept only when whole: a group that failed part-way must not
// be handed out later under its key.
void ProjectRuntime::ReadTextureGroup(const boost::filesystem::path& path)
{
    TextureGroup group;
    try {
        const std::unique_ptr<TorvUtil::BinaryReader> reader = TorvUtil::OpenReader(path);
        char header[16];
        reader->Read(header, sizeof header);
        const std::int32_t count = reader->ReadInt32();
        for (std::int32_t i = 0; i < count; ++i) {
            group.push_back(std::make_shared<TorvRenderer::OpenGLESTexture2D>(*reader));
        }
    } catch (const TorvUtil::DataException& error) {
        m_textureGroupKey.clear();
        RethrowNamingFile("Texture group", path, error);
    } catch (...) {
        m_textureGroupKey.clear();
        throw;
    }
    m_textureGroup = std::move(group);
}

}  // namespace App
