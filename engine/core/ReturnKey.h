#pragma once

#include "engine/core/WindowSettings.h"

namespace TorvEngine {

// What a Return key event does, given the modifiers held with it.
enum class ReturnKeyAction {
    ToggleFullscreen,
    ToggleBorder,
    // An ordinary key press for the game.
    PassToGame,
};

// What a press (pressed true) or release of Return does. Alt+Return toggles
// full screen (Control or not); Control+Return toggles the border only while
// windowed. A release always reaches the game, even after a toggle.
ReturnKeyAction DecideReturnKeyAction(bool pressed, bool alt, bool control, bool fullscreen);

// Changes the settings as the action says; returns whether the window has to
// be re-created.
bool ApplyReturnKeyAction(ReturnKeyAction action, WindowSettings& settings);

} // namespace TorvEngine
