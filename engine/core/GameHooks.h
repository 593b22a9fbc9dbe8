#pragma once

// The two functions through which the engine runs the game; the game
// defines them.
namespace TorvEngine {
class Application;
}

// Called once at the end of Application::Initialise, when every service
// exists and before any listener hears OnStarted.
void StartGame(TorvEngine::Application* application);

// Called once during Application::Shutdown, after OnTerminating and while
// every service still exists.
void StopGame();
