#pragma once

namespace TorvEngine {

class Application;

// How the application starts and stops the game it runs. The program runs
// the game linked into it (LinkedGameHooks); tests count the calls.
class IGameHooks {
public:
    virtual ~IGameHooks() = default;

    // Called once Application::Initialise has made every service, before any
    // listener hears OnStarted.
    virtual void Start(Application* application) = 0;
    // Called once for every Start, also when Start failed part-way, while
    // every service still exists.
    virtual void Stop() = 0;
};

} // namespace TorvEngine
