#pragma once

#include "engine/core/ApplicationStateChangeListener.h"
#include "engine/core/WindowSettings.h"

namespace TorvEngine {

struct WindowEvent;

// The window as the frame loop sees it: a source of events, the settings it
// is opened with, and the frame it shows. The program's window is
// MainWindow; tests script one.
class IGameWindow {
public:
    virtual ~IGameWindow() = default;

    // Takes the next waiting event; false when none is waiting.
    virtual bool PollEvent(WindowEvent& event) = 0;
    // Waits a short while for the next event; false when none came in that
    // time or the window can give none. The wait is short so that the loop
    // also sees what does not come through the window (a stop signal).
    virtual bool WaitEvent(WindowEvent& event) = 0;

    // The settings the next Create opens the window with.
    virtual WindowSettings& GetSettings() = 0;
    // Opens the window from the settings, closing the one already open, and
    // saves the settings; a save that fails is a warning, not an error.
    virtual void Create() = 0;
    // The size of the window as it is, not as the settings asked for.
    virtual ScreenSize GetSize() const = 0;

    // Clears the frame to opaque black before the game draws into it.
    virtual void Clear() = 0;
    // Shows the frame; this is where the frame rate is held at 60 per second.
    virtual void Display() = 0;
};

} // namespace TorvEngine
