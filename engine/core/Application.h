#pragma once

#include "engine/core/ApplicationStateChangeListener.h"

#include <memory>
#include <set>
#include <string>

namespace TorvUtil {
class TimeStep;
}
namespace TorvAudio {
class ISoundManager;
class IMusicManager;
}
namespace TorvRenderer {
class Renderer;
}

namespace TorvEngine {

class IGameHooks;
class Pointer;
class Keyboard;
class Joystick;
class VectorAverager;
class ServiceFactory;
class TaskManager;

// The engine's one application object. It owns every engine service, starts
// and stops the game through its hooks and tells the state listeners about
// its life cycle. On every way out the game is stopped before the services
// go, so the game never outlives what it uses.
class Application {
public:
    // The program's real services and the game linked into it.
    Application();
    // Services made by `services`, the game run through `game`.
    Application(std::unique_ptr<ServiceFactory> services, std::unique_ptr<IGameHooks> game);
    // Stops the game if Shutdown did not (start-up or the frame loop
    // failed), then deletes the services still held; tells no listener.
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the services, starts the game, then tells the listeners. When
    // any of it throws, the game is stopped (if it was started) and every
    // service deleted before the exception passes on.
    void Initialise(float width, float height, const std::string& resourceDirectory,
                    const std::string& userDirectory);
    // Tells the listeners, stops the game, then deletes the services, the
    // task manager first. The game is stopped and the services deleted even
    // when a listener or the game throws.
    void Shutdown();

    // The averager first, as the game reads it; the game runs before the
    // input sources advance their per-frame state, so every change of a key
    // is seen by exactly one game update.
    void Update(const TorvUtil::TimeStep& ts);
    // Sets up a pixel projection with y up, clears, and draws the tasks.
    void Render();
    void Resize(float width, float height);
    void Activate();
    void Deactivate();
    // After the window (and its OpenGL context) was re-created.
    void ResetGraphics();

    void KeyPressed(int code, float time);
    void KeyReleased(int code, float time);
    void JoystickMoved(unsigned joystick, int axisCode, float position, float time);
    void JoystickButtonPressed(unsigned joystick, unsigned button, float time);
    void JoystickButtonReleased(unsigned joystick, unsigned button, float time);
    // Releases every key and button held down: the window sends no release
    // for what is let go while it has no focus.
    void ReleaseAllInputs(float time);

    // Null before Initialise and after Shutdown.
    TorvAudio::ISoundManager* GetSoundManager() const { return m_soundManager.get(); }
    TorvAudio::IMusicManager* GetMusicManager() const { return m_musicManager.get(); }
    TorvRenderer::Renderer* GetRenderer() const { return m_renderer.get(); }
    Pointer* GetPointer() const { return m_pointer.get(); }
    Keyboard* GetKeyboard() const { return m_keyboard.get(); }
    Joystick* GetJoystick() const { return m_joystick.get(); }
    VectorAverager* GetAverager() const { return m_averager.get(); }
    TaskManager* GetTaskManager() const { return m_taskManager.get(); }

    ScreenSize GetScreenSize() const { return {m_screenWidth, m_screenHeight}; }
    std::string GetResourceDirectory() const { return m_resourceDirectory; }
    std::string GetUserDirectory() const { return m_userDirectory; }

    // Used by the listener's constructor and destructor only.
    void AddStateChangeListener(ApplicationStateChangeListener* listener);
    void RemoveStateChangeListener(ApplicationStateChangeListener* listener);

private:
    void CreateServices();
    void StartGame();
    void StopGame();
    void StopGameAndDeleteServices();
    void DeleteServices();
    template <typename Call> void NotifyListeners(Call call);

    std::unique_ptr<ServiceFactory> m_serviceFactory;
    std::unique_ptr<IGameHooks> m_game;
    bool m_gameStarted = false;
    std::set<ApplicationStateChangeListener*> m_listeners;
    std::unique_ptr<TorvAudio::ISoundManager> m_soundManager;
    std::unique_ptr<TorvAudio::IMusicManager> m_musicManager;
    std::unique_ptr<TorvRenderer::Renderer> m_renderer;
    std::unique_ptr<Pointer> m_pointer;
    std::unique_ptr<Keyboard> m_keyboard;
    std::unique_ptr<Joystick> m_joystick;
    std::unique_ptr<VectorAverager> m_averager;
    std::unique_ptr<TaskManager> m_taskManager;
    std::string m_resourceDirectory;
    std::string m_userDirectory;
    float m_screenWidth = 0.0f;
    float m_screenHeight = 0.0f;
};

} // namespace TorvEngine
