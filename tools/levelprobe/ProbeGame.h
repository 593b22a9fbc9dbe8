#pragma once

#include "engine/core/IGameHooks.h"

#include <boost/filesystem/path.hpp>

#include <memory>

namespace App {
class LevelRuntime;
class ProjectRuntime;
}

namespace Probe {

// The game as a probe starts it: the project runtime reads the media's
// project file, every behaviour of the game is registered, and then the one
// level file is loaded as the game loads a level, in place of the project's
// start level. Level changes asked for while it runs happen as in the game.
class ProbeGame : public TorvEngine::IGameHooks {
public:
    explicit ProbeGame(boost::filesystem::path levelFile);
    ~ProbeGame() override;

    // Throws what reading the project or the level throws.
    void Start(TorvEngine::Application* application) override;
    // Deletes the project runtime, as the game's stop hook does.
    void Stop() override;

    // The level that runs now; null before Start, after Stop and while a
    // level change is between two levels.
    App::LevelRuntime* GetLevel() const;

private:
    boost::filesystem::path m_levelFile;
    std::unique_ptr<App::ProjectRuntime> m_project;
};

}  // namespace Probe
