/*
 * Builds a level's objects from a binary stream, then updates and draws them as a task. The
 * factories share one order: construct, add to the runtime, enter in the fields or lookups that
 * need it, and run the deferred calls last, so a queued call finds the new object already in
 * place. While the file is being read those runs do nothing, and the calls pile up until
 * FinishLoading releases them. After that, Update drives one shared handler list, and Render takes
 * the layers through the level camera. The host supplies the parent runtime, the behaviour
 * factories and the game services.
 */
#include "game/runtime/LevelRuntime.h"

#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "engine/core/Exceptions.h"
#include "engine/core/PlainCause.h"
#include "engine/core/TimeStep.h"
#include "engine/renderer/RenderScene.h"
#include "engine/renderer/Renderer.h"
#include "game/components/ActletMatrixComponent.h"
#include "game/components/BehaviourComponent.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/components/CameraComponent.h"
#include "game/components/ParticleEffectComponent.h"
#include "game/components/PhysicsComponent.h"
#include "game/components/SpriteComponent.h"
#include "game/components/TextComponent.h"
#include "game/model/Animation.h"
#include "game/model/AnimationInstance.h"
#include "game/model/AnimationSet.h"
#include "game/model/ClassEntity.h"
#include "game/model/InstanceEntity.h"
#include "game/model/LevelEntity.h"
#include "game/model/LevelLayerEntity.h"
#include "game/model/SharedBehaviourData.h"
#include "game/physics/LevelPhysicsWorld.h"
#include "game/physics/LevelStaticGeometry.h"
#include "game/physics/LevelStaticPhysics.h"
#include "game/runtime/ILevelHost.h"
#include "game/runtime/LevelTimerManager.h"
#include "game/runtime/ProjectRuntime.h"

#include <GL/gl.h>

#include <algorithm>
#include <ctime>
#include <iostream>

namespace App {

namespace {

// Called from the constructor's initialiser list, so a null host is rejected before the base
// runtime exists and there is nothing to undo.
Runtime* HostRuntime(ILevelHost* host)
{
    if (host == nullptr) {
        throw TorvUtil::ArgumentNullException();
    }
    return host->GetHostRuntime();
}

// Far beyond any screen, well inside the int range.
constexpr float ScreenLimit = 1.0e9f;

// The low 32 bits of the calendar time in seconds: two levels made within the
// same second share their random sequence.
std::uint32_t TimeSeed()
{
    // The unsigned cast wraps modulo 2^32, so any time value gives a valid seed; a failed
    // std::time, which returns -1, gives 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::time(nullptr)));
}

// Toward zero, as a cast would, but held within what OpenGL takes: a level
// size from the file can map far outside the int range, or to NaN, where a
// plain cast is undefined.
GLint TruncateToPixels(float value, float lowest = -ScreenLimit)
{
    // Written as a negated test because every comparison with NaN is false: NaN lands here and
    // becomes the lower limit, which `value <= lowest` would let through to the cast. With a lower
    // limit of 0, both -12.5 and NaN give 0.
    if (!(value > lowest)) {
        return static_cast<GLint>(lowest);
    }
    return static_cast<GLint>(std::min(value, ScreenLimit));
}

}  // namespace

LevelRuntime::LevelRuntime(TorvEngine::Application* application, ILevelHost* host)
    : Runtime(application, HostRuntime(host)), m_host(host), m_random(TimeSeed())
{
    // With one entry allowed per bucket and at least eight buckets, eight classes or animation
    // sets fit before a table has to grow.
    m_instancesByClass.max_load_factor(1.0f);
    m_animationSets.max_load_factor(1.0f);
    m_instancesByClass.rehash(8);
    m_animationSets.rehash(8);
}

// Delegating matters for failures: once the other constructor has returned, the object counts as
// constructed, so an exception while reading still runs the destructor and with it the clean-up of
// what was already made.
LevelRuntime::LevelRuntime(TorvEngine::Application* application, ILevelHost* host, TorvUtil::BinaryReader& reader)
    : LevelRuntime(application, host)
{
    ReadLevelFile(reader);
}

LevelRuntime::~LevelRuntime() = default;

template <class T>
T* LevelRuntime::Own(T* object)
{
    // Ownership comes first: if a deferred call throws, the object already belongs to the runtime
    // and is not leaked.
    Add(object);
    RunDeferredCalls();
    return object;
}

template <class T>
T* LevelRuntime::OwnEntity(T* entity)
{
    Add(entity);
    // Registered before the deferred calls run, so that they can already look the entity up by its
    // id.
    RegisterEntity(entity);
    RunDeferredCalls();
    return entity;
}

// A count of zero or less means no records. Counts are believed only as far
// as records follow them: nothing is reserved ahead, so a false count fails
// at the end of the data.
void LevelRuntime::ReadLevelFile(TorvUtil::BinaryReader& reader)
{
    // From here on the calls that take the reader must keep the order of the file's sections,
    // since each one starts where the last stopped. The creators without a reader consume nothing,
    // so only the needs of the objects fix their place.
    TorvUtil::CheckSignature(reader, TorvUtil::LevelFileSignature);
    CreateLevelEntity(reader);
    CreatePhysicsWorld();
    CreateTimerManager();
    const std::int32_t layerCount = reader.ReadInt32();
    for (std::int32_t i = 0; i < layerCount; ++i) {
        CreateLayer(reader);
    }
    // Has to follow the loop, because the layer list is also the drawing order: with three layers
    // in the file, this one gets index 3 and is drawn over them.
    CreateDefaultLayer();
    CreateStaticGeometry(reader);
    CreateStaticPhysics(reader);
    const std::int32_t instanceCount = reader.ReadInt32();
    for (std::int32_t i = 0; i < instanceCount; ++i) {
        CreateInstance(reader);
    }
    // The first point at which queued calls run. They go by priority across the whole level, so a
    // priority 1 call from the last instance runs before a priority 5 call from the first.
    FinishLoading();
}

bool LevelRuntime::IsOpaque()
{
    return true;
}

void LevelRuntime::OnStart()
{
}

void LevelRuntime::OnStop()
{
}

void LevelRuntime::OnPause()
{
}

void LevelRuntime::OnResume()
{
}

bool LevelRuntime::Update(const TorvUtil::TimeStep& step)
{
    // The level clock advances through this list, so a pause also stops the time that due calls
    // wait for.
    if (!IsPaused()) {
        m_updates.Run(step);
    }
    return true;
}

void LevelRuntime::Render(TorvRenderer::Renderer* renderer)
{
    // Both pointers are needed for the clip rectangle, and both can be null: the constructor
    // without a reader makes neither object, and a level may have no camera component.
    if (m_camera == nullptr || m_levelEntity == nullptr) {
        return;
    }
    SetScissorBox();
    for (LevelLayerEntity* layer : m_layers) {
        if (layer->IsVisible()) {
            RenderLayer(renderer, layer);
        }
    }
    // The last visible layer may have left clipping on, which would cut whatever is drawn after
    // the level.
    renderer->SetScissorEnabled(false);
}

// The level's rectangle on the screen. Only set here; each layer switches
// scissoring on or off for itself.
void LevelRuntime::SetScissorBox() const
{
    const b2Vec2 lower = m_camera->WorldToScreen(b2Vec2(0.0f, 0.0f), nullptr);
    const b2Vec2 upper = m_camera->WorldToScreen(m_levelEntity->GetSize(), nullptr);
    // glScissor takes a corner and a size and rejects a negative size, hence the lower limit of 0
    // for width and height only. Corners at (-20.5, 10) and (300, 200) give the box -20, 10, 320,
    // 190.
    glScissor(TruncateToPixels(lower.x), TruncateToPixels(lower.y), TruncateToPixels(upper.x - lower.x, 0),
              TruncateToPixels(upper.y - lower.y, 0));
}

void LevelRuntime::RenderLayer(TorvRenderer::Renderer* renderer, LevelLayerEntity* layer)
{
    // Set for every layer, since the state left by the previous one would otherwise carry over.
    renderer->SetScissorEnabled(layer->IsClipped());
    const b2AABB view = m_camera->GetViewRect(layer);
    m_camera->BeginRender(renderer, layer);
    layer->GetRenderScene()->Render(view, renderer);
    m_camera->EndRender(renderer);
}

LevelEntity* LevelRuntime::CreateLevelEntity(TorvUtil::BinaryReader& reader)
{
    auto* levelEntity = new LevelEntity(this, reader);
    Add(levelEntity);
    RegisterEntity(levelEntity);
    // Set only after the record has been read, so GetLevelEntity still returns null while the
    // constructor runs, but before the deferred calls, which may ask for it.
    m_levelEntity = levelEntity;
    RunDeferredCalls();
    return levelEntity;
}

LevelPhysicsWorld* LevelRuntime::CreatePhysicsWorld()
{
    auto* world = new LevelPhysicsWorld(this);
    Add(world);
    m_physicsWorld = world;
    RunDeferredCalls();
    return world;
}

LevelTimerManager* LevelRuntime::CreateTimerManager()
{
    // The manager adds a handler to m_updates that holds its own address, so it must live as long
    // as that list runs. It does: the list is a member and is destroyed before the base class
    // deletes the owned objects.
    auto* timers = new LevelTimerManager(m_updates);
    Add(timers);
    m_timerManager = timers;
    RunDeferredCalls();
    return timers;
}

LevelLayerEntity* LevelRuntime::CreateLayer(TorvUtil::BinaryReader& reader)
{
    auto* layer = new LevelLayerEntity(this, reader);
    Add(layer);
    RegisterEntity(layer);
    m_layers.push_back(layer);
    RunDeferredCalls();
    return layer;
}

LevelLayerEntity* LevelRuntime::CreateDefaultLayer()
{
    auto* layer = new LevelLayerEntity(this);
    Add(layer);
    RegisterEntity(layer);
    m_layers.push_back(layer);
    m_defaultLayer = layer;
    RunDeferredCalls();
    return layer;
}

LevelStaticGeometry* LevelRuntime::CreateStaticGeometry(TorvUtil::BinaryReader& reader)
{
    return Own(new LevelStaticGeometry(this, reader));
}

LevelStaticPhysics* LevelRuntime::CreateStaticPhysics(TorvUtil::BinaryReader& reader)
{
    auto* staticPhysics = new LevelStaticPhysics(this, reader);
    Add(staticPhysics);
    m_staticPhysics = staticPhysics;
    RunDeferredCalls();
    return staticPhysics;
}

// Shared end of the three CreateInstance overloads. The class is read once, here, so a later
// change of class would not move the instance to another list. Appending keeps the oldest instance
// at the front, which FindInstanceOfClass relies on.
InstanceEntity* LevelRuntime::EnterInstance(InstanceEntity* instance)
{
    Add(instance);
    RegisterEntity(instance);
    m_instancesByClass[instance->GetClass()].push_back(instance);
    m_instances.push_back(instance);
    RunDeferredCalls();
    return instance;
}

InstanceEntity* LevelRuntime::CreateInstance(TorvUtil::BinaryReader& reader)
{
    return EnterInstance(new InstanceEntity(this, reader));
}

InstanceEntity* LevelRuntime::CreateInstance()
{
    return EnterInstance(new InstanceEntity(this));
}

InstanceEntity* LevelRuntime::CreateInstance(ClassEntity* classEntity, LevelLayerEntity* layer)
{
    if (classEntity == nullptr || layer == nullptr) {
        return nullptr;
    }
    return EnterInstance(new InstanceEntity(this, classEntity, layer));
}

CameraComponent* LevelRuntime::CreateCameraComponent(InstanceEntity* instance)
{
    auto* camera = new CameraComponent(this, instance);
    Add(camera);
    // Later cameras are owned like any other object but never replace the first, so Render does
    // not draw through them.
    if (m_camera == nullptr) {
        m_camera = camera;
    }
    RunDeferredCalls();
    return camera;
}

SpriteComponent* LevelRuntime::CreateSpriteComponent(InstanceEntity* instance)
{
    return Own(new SpriteComponent(this, instance));
}

TextComponent* LevelRuntime::CreateTextComponent(InstanceEntity* instance)
{
    return Own(new TextComponent(this, instance));
}

ParticleEffectComponent* LevelRuntime::CreateParticleEffectComponent(InstanceEntity* instance)
{
    return Own(new ParticleEffectComponent(this, instance));
}

ActletMatrixComponent* LevelRuntime::CreateActletMatrixComponent(InstanceEntity* instance)
{
    return Own(new ActletMatrixComponent(this, instance));
}

PhysicsComponent* LevelRuntime::CreatePhysicsComponent(InstanceEntity* instance)
{
    return Own(new PhysicsComponent(this, instance));
}

BehaviourComponent* LevelRuntime::CreateBehaviour(InstanceEntity* instance, SharedBehaviourData* data)
{
    const std::string name = data->GetTypeName();
    BehaviourComponentFactory* factory = m_host->FindBehaviourFactory(name);
    // An unknown type name and a factory that declines end the same way, with a warning and null.
    // Loading goes on without the behaviour, so callers must expect null.
    BehaviourComponent* behaviour = factory != nullptr ? factory->Create(this, instance, data) : nullptr;
    if (behaviour == nullptr) {
        std::cout << "Warning: Failed to create behaviour '" << name << "'" << std::endl;
        return nullptr;
    }
    return OwnEntity(behaviour);
}

Animation* LevelRuntime::CreateAnimation(const TextureList& textures, TorvUtil::BinaryReader& reader)
{
    return OwnEntity(new Animation(textures, reader));
}

AnimationInstance* LevelRuntime::CreateAnimationInstance(Animation* animation)
{
    if (animation == nullptr) {
        return nullptr;
    }
    return Own(new AnimationInstance(animation));
}

AnimationSet* LevelRuntime::GetAnimationSet(const std::string& name)
{
    if (name.empty()) {
        return nullptr;
    }
    const auto cached = m_animationSets.find(name);
    if (cached != m_animationSets.end()) {
        return cached->second;
    }
    AnimationSet* set = ReadAnimationSet(GetMediaPath("Media/Anims/" + name));
    Add(set);
    // Entered only after a successful read, so a file that failed is tried again on the next
    // request, and before the deferred calls, so one that asks for the same name gets this set.
    m_animationSets.emplace(name, set);
    RunDeferredCalls();
    return set;
}

// The level file's reader does not know its file's name, but here the name is
// known: a damaged set is reported with it.
AnimationSet* LevelRuntime::ReadAnimationSet(const boost::filesystem::path& path)
{
    // Opened outside the try block, so a failure to open the file passes through as OpenReader
    // threw it; only errors while parsing are rethrown here with the path.
    const std::unique_ptr<TorvUtil::BinaryReader> reader = TorvUtil::OpenReader(path);
    try {
        return new AnimationSet(this, *reader);
    } catch (const std::exception& error) {
        TorvUtil::RethrowNamingFile("Animation set", path, error);
    }
}

InstanceEntity* LevelRuntime::FindInstanceOfClass(ClassEntity* classEntity) const
{
    // Uses find, not the index operator, so that asking for a class without instances adds no
    // empty list.
    const auto found = m_instancesByClass.find(classEntity);
    if (found == m_instancesByClass.end() || found->second.empty()) {
        return nullptr;
    }
    return found->second.front();
}

InstanceEntity* LevelRuntime::FindInstance(const EntityId& id) const
{
    return Find<InstanceEntity>(id);
}

Animation* LevelRuntime::FindAnimation(const EntityId& id) const
{
    return Find<Animation>(id);
}

ProjectRuntime* LevelRuntime::GetProjectRuntime() const
{
    return dynamic_cast<ProjectRuntime*>(m_host);
}

PersistentData* LevelRuntime::GetPersistentData() const
{
    // Asked of the host on each call and not kept, so the host must still be alive when this is
    // used.
    return m_host->GetPersistentData();
}

BufferedKeyboardInput* LevelRuntime::GetKeyboardInput() const
{
    return m_host->GetKeyboardInput();
}

void LevelRuntime::AddUpdateHandler(const UpdateHandlerList::Handler& handler, int priority, bool oneShot)
{
    m_updates.Add(handler, priority, oneShot);
}

// Update does not run this queue itself. A call added after loading waits until a factory, or a
// direct RunDeferredCalls, runs it.
void LevelRuntime::AddDeferredCall(const DeferredCallList::Call& call, int priority)
{
    m_deferredCalls.Add(call, priority);
}

void LevelRuntime::RunDeferredCalls()
{
    // May be reached from inside a deferred call that makes an object. If the running call has
    // priority 5, a new call at 1 runs at once, while a new one at 5 waits for the outer run.
    m_deferredCalls.Run();
}

void LevelRuntime::FinishLoading()
{
    m_deferredCalls.FinishLoading();
}

}  // namespace App
