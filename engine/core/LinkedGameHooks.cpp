/*
 * Passes both hooks straight on to free functions and keeps no state itself.
 */
#include "engine/core/LinkedGameHooks.h"

#include "engine/core/GameHooks.h"

namespace TorvEngine {

void LinkedGameHooks::Start(Application* application)
{
    StartGame(application);
}

void LinkedGameHooks::Stop()
{
    StopGame();
}

} // namespace TorvEngine
