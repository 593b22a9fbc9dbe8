#pragma once

#include "engine/core/IGameHooks.h"

namespace TorvEngine {

// The game linked into the program: its StartGame and StopGame.
class LinkedGameHooks : public IGameHooks {
public:
    void Start(Application* application) override;
    void Stop() override;
};

} // namespace TorvEngine
