/*
 * Builds the engine's services one per call, with no state of its own and no knowledge of the
 * order they are needed in. The caller owns each result through the returned pointer. The headers
 * are included here because creating these objects, or destroying them through unique_ptr, needs
 * the complete types.
 */
#include "engine/core/ServiceFactory.h"

#include "engine/audio/IMusicManager.h"
#include "engine/audio/ISoundManager.h"
#include "engine/core/TaskManager.h"
#include "engine/input/Joystick.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/input/VectorAverager.h"
#include "engine/renderer/Renderer.h"

namespace TorvEngine {

ServiceFactory::~ServiceFactory() = default;

std::unique_ptr<TorvAudio::ISoundManager> ServiceFactory::CreateSoundManager(Application* application)
{
    // The namespace is needed: without it the name would mean this method, which would call itself
    // without end.
    return TorvAudio::CreateSoundManager(application);
}

std::unique_ptr<TorvAudio::IMusicManager> ServiceFactory::CreateMusicManager(Application* application)
{
    return TorvAudio::CreateMusicManager(application);
}

std::unique_ptr<TorvRenderer::Renderer> ServiceFactory::CreateRenderer()
{
    return std::make_unique<TorvRenderer::Renderer>();
}

std::unique_ptr<Pointer> ServiceFactory::CreatePointer()
{
    return std::make_unique<Pointer>();
}

std::unique_ptr<Keyboard> ServiceFactory::CreateKeyboard()
{
    return std::make_unique<Keyboard>();
}

std::unique_ptr<Joystick> ServiceFactory::CreateJoystick()
{
    return std::make_unique<Joystick>();
}

std::unique_ptr<VectorAverager> ServiceFactory::CreateAverager()
{
    return std::make_unique<VectorAverager>();
}

std::unique_ptr<TaskManager> ServiceFactory::CreateTaskManager()
{
    return std::make_unique<TaskManager>();
}

} // namespace TorvEngine
