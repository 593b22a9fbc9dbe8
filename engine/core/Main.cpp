#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MainWindow.h"
#include "engine/core/PlainCause.h"
#include "engine/core/Platform.h"
#include "engine/core/PlatformSaveData.h"
#include "engine/core/SFMLFrameClock.h"
#include "engine/core/SharedGlContext.h"
#include "engine/core/StopSignals.h"

#include <boost/filesystem/operations.hpp>

#include <exception>
#include <iostream>
#include <memory>
#include <new>

namespace {

// Made once and never destroyed, so it is held until the process ends.
// Releasing the last OpenGL context unloads Mesa's driver, whose own small
// leaks the sanitizer build's leak check can then no longer tell apart from
// the program's (it suppresses them by the driver's module).
void KeepGlContext()
{
    alignas(TorvEngine::SharedGlContext) static unsigned char storage[sizeof(TorvEngine::SharedGlContext)];
    static const bool made = (new (storage) TorvEngine::SharedGlContext, true);
    static_cast<void>(made);
}

int RunGame()
{
    // First, so that a stop signal at any time from here on ends the game
    // through its normal shut-down.
    const TorvEngine::StopSignals stopSignals;
    TorvUtil::RequireDisplay();
    KeepGlContext();

    const boost::filesystem::path resourceDirectory = TorvUtil::GetExecutablePath().parent_path();
    const boost::filesystem::path userDirectory = TorvUtil::GetAppDataPath() / TorvEngine::WindowTitle;
    TorvUtil::CreateUserDirectory(userDirectory);

    TorvEngine::WindowSettings settings;
    TorvUtil::PlatformSaveData store(userDirectory.string());
    store.Load(settings.width, settings.height, settings.fullscreen, settings.border);

    TorvEngine::MainWindow window(settings, &store);
    window.Open();

    auto application = std::make_unique<TorvEngine::Application>();
    const TorvEngine::ScreenSize size = window.GetSize();
    application->Initialise(size.first, size.second, resourceDirectory.string(), userDirectory.string());
    application->Activate();

    TorvEngine::SFMLFrameClock clock;
    TorvEngine::FrameLoop loop(window, clock, *application, &stopSignals);
    loop.Run();

    if (loop.IsActive())
        application->Deactivate();
    application->Shutdown();
    application.reset();
    window.Close();
    return 0;
}

} // namespace

int main()
{
    // Everything the game owns is destroyed on the way here, whatever failed:
    // the application stops the game before its services go, and closes
    // before the window.
    try {
        return RunGame();
    } catch (const std::exception& error) {
        std::cerr << "Error: " << TorvUtil::PlainCause(error) << std::endl;
    } catch (...) {
        std::cerr << "Error: unknown exception" << std::endl;
    }
    return 1;
}
