#pragma once

#include <memory>

namespace TorvAudio {
class ISoundManager;
class IMusicManager;
}
namespace TorvRenderer {
class Renderer;
}

namespace TorvEngine {

class Application;
class Joystick;
class Keyboard;
class Pointer;
class TaskManager;
class VectorAverager;

// Makes the engine's services for Application::Initialise, which calls it in
// its own fixed order. This one makes the program's real services; tests
// derive from it to watch that order or to put stand-ins in their place.
class ServiceFactory {
public:
    virtual ~ServiceFactory();

    virtual std::unique_ptr<TorvAudio::ISoundManager> CreateSoundManager(Application* application);
    virtual std::unique_ptr<TorvAudio::IMusicManager> CreateMusicManager(Application* application);
    // Needs the window's OpenGL context current.
    virtual std::unique_ptr<TorvRenderer::Renderer> CreateRenderer();
    virtual std::unique_ptr<Pointer> CreatePointer();
    virtual std::unique_ptr<Keyboard> CreateKeyboard();
    virtual std::unique_ptr<Joystick> CreateJoystick();
    virtual std::unique_ptr<VectorAverager> CreateAverager();
    virtual std::unique_ptr<TaskManager> CreateTaskManager();
};

} // namespace TorvEngine
