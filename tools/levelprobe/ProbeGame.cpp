#include "tools/levelprobe/ProbeGame.h"

#include "game/runtime/GameHooks.h"
#include "game/runtime/LevelRuntime.h"
#include "game/runtime/ProjectRuntime.h"

#include <utility>

namespace Probe {

ProbeGame::ProbeGame(boost::filesystem::path levelFile) : m_levelFile(std::move(levelFile))
{
}

ProbeGame::~ProbeGame() = default;

// As the game's first level: no fade, so the level shows from its first frame.
void ProbeGame::Start(TorvEngine::Application* application)
{
    m_project = std::make_unique<App::ProjectRuntime>(application);
    App::RegisterGameBehaviours(*m_project);
    m_project->LoadLevel(m_levelFile, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f});
}

void ProbeGame::Stop()
{
    m_project.reset();
}

App::LevelRuntime* ProbeGame::GetLevel() const
{
    return m_project != nullptr ? m_project->GetCurrentLevel().get() : nullptr;
}

}  // namespace Probe
