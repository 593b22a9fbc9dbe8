#include "engine/core/GameHooks.h"

// The game does not start anything yet: the window shows the cleared frame.
void StartGame(TorvEngine::Application* /*application*/)
{
}

void StopGame()
{
}
