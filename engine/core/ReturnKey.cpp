/*
 * Splits the handling of Return into a decision that changes nothing and a step that changes the
 * settings.
 */
#include "engine/core/ReturnKey.h"

namespace TorvEngine {

ReturnKeyAction DecideReturnKeyAction(bool pressed, bool alt, bool control, bool fullscreen)
{
    if (!pressed)
        return ReturnKeyAction::PassToGame;
    if (alt)
        return ReturnKeyAction::ToggleFullscreen;
    // WindowStyleFor ignores the border in full screen, so a toggle there would not show; the key
    // goes to the game.
    if (control && !fullscreen)
        return ReturnKeyAction::ToggleBorder;
    return ReturnKeyAction::PassToGame;
}

bool ApplyReturnKeyAction(ReturnKeyAction action, WindowSettings& settings)
{
    switch (action) {
    case ReturnKeyAction::ToggleFullscreen:
        settings.fullscreen = !settings.fullscreen;
        return true;
    case ReturnKeyAction::ToggleBorder:
        settings.border = !settings.border;
        return true;
    case ReturnKeyAction::PassToGame:
        break;
    }
    return false;
}

} // namespace TorvEngine
