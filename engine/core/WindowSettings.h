#pragma once

namespace TorvEngine {

// The display mode the window is opened with; stored between runs.
struct WindowSettings {
    unsigned width = 1024;
    unsigned height = 768;
    bool fullscreen = true;
    // Only matters while not in full screen.
    bool border = true;
};

} // namespace TorvEngine
