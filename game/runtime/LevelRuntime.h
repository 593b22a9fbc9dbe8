#pragma once

#include "engine/core/Task.h"
#include "game/runtime/DeferredCallList.h"
#include "game/runtime/Runtime.h"
#include "game/runtime/UpdateHandlerList.h"

#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace TorvEngine {
class Application;
}
namespace TorvRenderer {
class OpenGLESTexture2D;
class Renderer;
}
namespace TorvUtil {
class BinaryReader;
class TimeStep;
}

namespace App {

class ActletMatrixComponent;
class Animation;
class AnimationInstance;
class AnimationSet;
class BehaviourComponent;
class BufferedKeyboardInput;
class CameraComponent;
class ClassEntity;
class ILevelHost;
class InstanceEntity;
class LevelEntity;
class LevelLayerEntity;
class LevelPhysicsWorld;
class LevelStaticGeometry;
class LevelStaticPhysics;
class LevelTimerManager;
class ParticleEffectComponent;
class PersistentData;
class PhysicsComponent;
class ProjectRuntime;
class SharedBehaviourData;
class SpriteComponent;
class TextComponent;

// One loaded level. The constructor reads the whole level file and builds
// every object of the level through the factories below; afterwards the level
// runs as an opaque task. Every object a factory makes is owned by the level
// and lives until the level is destroyed. Each factory ends by running the
// deferred calls, which does nothing until loading has finished, so objects
// made later are activated before their factory returns.
class LevelRuntime : public Runtime, public TorvEngine::Task {
public:
    using Random = std::mt19937;
    using TextureList = std::vector<std::shared_ptr<TorvRenderer::OpenGLESTexture2D>>;

    // Reads a level file: signature, level record, layers, backdrop, static
    // physics and instances, then finishes loading. A wrong signature throws
    // TorvUtil::InvalidDataException before anything is made; any reader's
    // exception propagates, and what was made is deleted with the runtime.
    // The host must not be null.
    LevelRuntime(TorvEngine::Application* application, ILevelHost* host, TorvUtil::BinaryReader& reader);
    // An empty level that reads nothing and makes nothing (no level record,
    // physics world, clock, layers or camera) and has not finished loading:
    // for tests that build only the pieces they need.
    LevelRuntime(TorvEngine::Application* application, ILevelHost* host);
    // Frees the level's own lists (queued deferred calls are dropped without
    // running), then deletes the owned objects, newest first. Never calls the
    // host, which may already be gone.
    ~LevelRuntime();

    // Task: the level hides every task below it.
    bool IsOpaque() override;
    void OnStart() override;
    void OnStop() override;
    void OnPause() override;
    void OnResume() override;
    // Runs the update list unless paused; always returns true.
    bool Update(const TorvUtil::TimeStep& step) override;
    // Draws the visible layers through the level camera, each clipped to the
    // level's rectangle when the layer asks for it; nothing without a camera
    // or a level record.
    // Scissoring is off afterwards.
    void Render(TorvRenderer::Renderer* renderer) override;

    // Factories. Each adds what it makes to this runtime; those marked
    // "registered" are also findable by id (unless their id is null).
    // Registered; becomes the level record.
    LevelEntity* CreateLevelEntity(TorvUtil::BinaryReader& reader);
    // Becomes the level's physics world.
    LevelPhysicsWorld* CreatePhysicsWorld();
    // Becomes the level clock.
    LevelTimerManager* CreateTimerManager();
    // Registered; appended to the layers.
    LevelLayerEntity* CreateLayer(TorvUtil::BinaryReader& reader);
    // The layer without record, appended to the layers and drawn last.
    LevelLayerEntity* CreateDefaultLayer();
    // The backdrop section.
    LevelStaticGeometry* CreateStaticGeometry(TorvUtil::BinaryReader& reader);
    // The static-physics section; becomes the level's static physics.
    LevelStaticPhysics* CreateStaticPhysics(TorvUtil::BinaryReader& reader);
    // Registered; an instance record of the level file, entered under its class.
    InstanceEntity* CreateInstance(TorvUtil::BinaryReader& reader);
    // Registered (null id); an instance without record, entered under no class.
    InstanceEntity* CreateInstance();
    // Registered (null id); an instance of the class on the layer. Null, and
    // nothing made, when either is null.
    InstanceEntity* CreateInstance(ClassEntity* classEntity, LevelLayerEntity* layer);
    // The first camera made becomes the level camera.
    CameraComponent* CreateCameraComponent(InstanceEntity* instance);
    SpriteComponent* CreateSpriteComponent(InstanceEntity* instance);
    ParticleEffectComponent* CreateParticleEffectComponent(InstanceEntity* instance);
    ActletMatrixComponent* CreateActletMatrixComponent(InstanceEntity* instance);
    PhysicsComponent* CreatePhysicsComponent(InstanceEntity* instance);
    TextComponent* CreateTextComponent(InstanceEntity* instance);

    // Registered under the data record's id. Made by the host's factory for
    // the data's type name; without one, or when the factory gives null,
    // prints "Warning: Failed to create behaviour '<name>'" and returns null.
    BehaviourComponent* CreateBehaviour(InstanceEntity* instance, SharedBehaviourData* data);
    // Registered; one animation of an animation set being read.
    Animation* CreateAnimation(const TextureList& textures, TorvUtil::BinaryReader& reader);
    // Null, and nothing made, for a null animation.
    AnimationInstance* CreateAnimationInstance(Animation* animation);

    // The set stored in "Media/Anims/<name>", read once per level and cached;
    // null for an empty name. A file that cannot be read throws, naming it.
    AnimationSet* GetAnimationSet(const std::string& name);

    // The earliest-made instance of the class, or null.
    InstanceEntity* FindInstanceOfClass(ClassEntity* classEntity) const;
    // Every instance the CreateInstance factories made, in order of creation.
    const std::vector<InstanceEntity*>& GetInstances() const { return m_instances; }
    // Lookups by id through this runtime, then the host's.
    InstanceEntity* FindInstance(const EntityId& id) const;
    Animation* FindAnimation(const EntityId& id) const;

    // Seeded once, from the time of construction.
    Random& GetRandom() { return m_random; }
    ILevelHost* GetHost() const { return m_host; }
    // The host as the game's project runtime (for level changes); null for
    // any other host.
    ProjectRuntime* GetProjectRuntime() const;
    LevelEntity* GetLevelEntity() const { return m_levelEntity; }
    // The host's services; null where the host has none.
    PersistentData* GetPersistentData() const;
    BufferedKeyboardInput* GetKeyboardInput() const;
    LevelPhysicsWorld* GetPhysicsWorld() const { return m_physicsWorld; }
    LevelStaticPhysics* GetStaticPhysics() const { return m_staticPhysics; }
    LevelTimerManager* GetTimerManager() const { return m_timerManager; }
    // The first camera component made in the level; null while there is none.
    CameraComponent* GetCamera() const { return m_camera; }
    // The layers in file order, then the default layer: the drawing order.
    const std::vector<LevelLayerEntity*>& GetLayers() const { return m_layers; }
    LevelLayerEntity* GetDefaultLayer() const { return m_defaultLayer; }

    // The level's per-frame update list, for the objects that register on it
    // directly (the clock, the physics world).
    UpdateHandlerList& GetUpdateList() { return m_updates; }
    // Adds a handler to the level's per-frame update list.
    void AddUpdateHandler(const UpdateHandlerList::Handler& handler, int priority, bool oneShot);
    // Queues a call behind every queued call of equal priority; runs nothing.
    void AddDeferredCall(const DeferredCallList::Call& call, int priority);
    // Runs the queued calls that are due (none before loading has finished).
    void RunDeferredCalls();
    // Marks loading as finished and runs every call queued so far.
    void FinishLoading();
    bool IsLoaded() const { return m_deferredCalls.IsLoaded(); }

private:
    void ReadLevelFile(TorvUtil::BinaryReader& reader);
    // Adds the object and runs the deferred calls.
    template <class T>
    T* Own(T* object);
    template <class T>
    T* OwnEntity(T* entity);
    InstanceEntity* EnterInstance(InstanceEntity* instance);
    AnimationSet* ReadAnimationSet(const boost::filesystem::path& path);
    void SetScissorBox() const;
    void RenderLayer(TorvRenderer::Renderer* renderer, LevelLayerEntity* layer);

    ILevelHost* m_host;
    LevelEntity* m_levelEntity = nullptr;
    Random m_random;
    LevelTimerManager* m_timerManager = nullptr;
    LevelPhysicsWorld* m_physicsWorld = nullptr;
    LevelStaticPhysics* m_staticPhysics = nullptr;
    CameraComponent* m_camera = nullptr;
    LevelLayerEntity* m_defaultLayer = nullptr;
    // Destroyed in reverse order: the animation-set cache first, then the
    // instances by class, the update list, the deferred calls, the layer list.
    std::vector<LevelLayerEntity*> m_layers;
    DeferredCallList m_deferredCalls;
    UpdateHandlerList m_updates;
    // Per class, in order of creation, so the earliest is always first.
    std::unordered_map<ClassEntity*, std::vector<InstanceEntity*>> m_instancesByClass;
    std::vector<InstanceEntity*> m_instances;
    // Only finds the sets; they are owned as objects of the runtime.
    std::unordered_map<std::string, AnimationSet*> m_animationSets;
};

}  // namespace App
