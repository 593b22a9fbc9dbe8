#pragma once

#include "engine/core/IGameHooks.h"

namespace TestSupport {

// A game that starts and stops nothing, for tests of the engine and of game
// pieces that make their own runtimes: the linked game would read the
// project's data files at start.
class NoGameHooks : public TorvEngine::IGameHooks {
public:
    void Start(TorvEngine::Application*) override {}
    void Stop() override {}
};

} // namespace TestSupport
