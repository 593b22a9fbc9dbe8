#pragma once

// The game's side of the engine's start and stop hooks (engine/core/GameHooks.h
// declares StartGame and StopGame themselves).
namespace App {

class ProjectRuntime;

// The project runtime that StartGame made and StopGame has not yet deleted;
// null before, after, and when StartGame failed.
ProjectRuntime* GetStartedProject();

// Registers every behaviour class of the game under its class name, in the
// order the game has always registered them.
void RegisterGameBehaviours(ProjectRuntime& project);

}  // namespace App
