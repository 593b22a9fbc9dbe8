#include "tools/levelprobe/LevelProbe.h"

#include "engine/core/Application.h"
#include "engine/core/Platform.h"
#include "engine/core/TimeStep.h"
#include "tools/levelprobe/InstanceCsv.h"
#include "tools/levelprobe/LevelLocation.h"
#include "tools/levelprobe/MediaView.h"
#include "tools/levelprobe/ProbeGame.h"
#include "tools/levelprobe/ProbeServices.h"

#include <SFML/Window/Context.hpp>

#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>

namespace Probe {

namespace {

// The game's default window.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr float FixedStep = 1.0f / 60.0f;

// Made once and never destroyed, as the game's own shared context is:
// releasing the last OpenGL context unloads Mesa's driver, whose own small
// leaks the sanitizer build's leak check could then no longer tell apart
// from the program's.
void KeepHiddenContext()
{
    alignas(sf::Context) static unsigned char storage[sizeof(sf::Context)];
    static sf::Context* const context =
        new (storage) sf::Context(sf::ContextSettings(24, 8, 0), ScreenWidth, ScreenHeight);
    context->setActive(true);
}

// The application running the probe's game, in the hidden context.
class ProbeRun {
public:
    ProbeRun(const boost::filesystem::path& levelFile, const MediaView& view)
    {
        KeepHiddenContext();
        auto game = std::make_unique<ProbeGame>(levelFile);
        m_game = game.get();
        m_application = std::make_unique<TorvEngine::Application>(std::make_unique<ProbeServices>(), std::move(game));
        m_application->Initialise(ScreenWidth, ScreenHeight, view.GetResourceFolder(), view.GetUserFolder());
        m_application->Activate();
    }

    // Shuts down as the program does, so that failures of the shut-down are
    // reported too.
    void Finish()
    {
        m_application->Deactivate();
        m_application->Shutdown();
    }

    void RunFrame()
    {
        m_application->Update(TorvUtil::TimeStep(FixedStep, 1, FixedStep));
        m_application->Render();
    }

    void WriteFrame(std::ostream& csv, int frame) const
    {
        if (const App::LevelRuntime* level = m_game->GetLevel()) {
            WriteInstanceLines(csv, frame, *level);
        }
    }

private:
    ProbeGame* m_game = nullptr;
    std::unique_ptr<TorvEngine::Application> m_application;
};

void Run(const ProbeArguments& arguments, const MediaView& view, std::ostream& csv)
{
    ProbeRun run(FindLevelFile(arguments.mediaFolder, arguments.levelFile), view);
    WriteCsvHeader(csv);
    run.WriteFrame(csv, 0);
    for (int frame = 1; frame <= arguments.frames; ++frame) {
        run.RunFrame();
        if (frame % arguments.every == 0) {
            run.WriteFrame(csv, frame);
        }
    }
    run.Finish();
}

}  // namespace

void RunLevelProbe(const ProbeArguments& arguments, std::ostream& csv)
{
    // The window library ends the process when it finds no display; asked
    // first, the probe can say so instead.
    TorvUtil::RequireDisplay();
    const MediaView view(arguments.mediaFolder);
    try {
        Run(arguments, view, csv);
    } catch (const std::exception& error) {
        throw std::runtime_error(view.ToUserPaths(error.what()));
    }
}

}  // namespace Probe
