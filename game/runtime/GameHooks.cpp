#include "engine/core/GameHooks.h"

#include "game/behaviours/BackgroundBehaviour.h"
#include "game/behaviours/BirdBehaviour.h"
#include "game/behaviours/CameraFollowBehaviour.h"
#include "game/behaviours/EggBehaviour.h"
#include "game/behaviours/HayBehaviour.h"
#include "game/behaviours/LevelNameBehaviour.h"
#include "game/behaviours/TransformPlayerBehaviour.h"
#include "game/components/BehaviourComponentFactory.h"
#include "game/runtime/GameHooks.h"
#include "game/runtime/ProjectRuntime.h"

#include <memory>
#include <utility>

namespace App {

namespace {

// Deliberately a plain pointer: an owner with a static destructor would
// delete a runtime left over at exit, long after the application whose
// services it lets go of is gone. StopGame is the only place it is deleted.
ProjectRuntime* g_project = nullptr;

template <class T>
void Register(ProjectRuntime& project, const char* name)
{
    project.RegisterBehaviourFactory(name, CreateBehaviourComponentFactory<T>());
}

}  // namespace

ProjectRuntime* GetStartedProject()
{
    return g_project;
}

// One line for each behaviour class.
void RegisterGameBehaviours(ProjectRuntime& project)
{
    Register<BirdBehaviour>(project, "BirdBehaviour");
    Register<EggBehaviour>(project, "EggBehaviour");
    Register<HayBehaviour>(project, "HayBehaviour");
    Register<TransformPlayerBehaviour>(project, "TransformPlayerBehaviour");
    Register<BackgroundBehaviour>(project, "BackgroundBehaviour");
    Register<LevelNameBehaviour>(project, "LevelNameBehaviour");
    Register<CameraFollowBehaviour>(project, "CameraFollowBehaviour");
}

}  // namespace App

void StartGame(TorvEngine::Application* application)
{
    auto project = std::make_unique<App::ProjectRuntime>(application);
    delete std::exchange(App::g_project, project.release());
    // A game that failed to start leaves nothing behind for a later StopGame,
    // or for the end of the process, to find.
    try {
        App::RegisterGameBehaviours(*App::g_project);
        App::g_project->Start();
    } catch (...) {
        StopGame();
        throw;
    }
}

void StopGame()
{
    const std::unique_ptr<App::ProjectRuntime> project(App::g_project);
    App::g_project = nullptr;
}
