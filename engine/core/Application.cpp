#include "engine/core/Application.h"

#include "engine/audio/IMusicManager.h"
#include "engine/audio/ISoundManager.h"
#include "engine/core/GameHooks.h"
#include "engine/core/TaskManager.h"
#include "engine/input/Joystick.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/input/VectorAverager.h"
#include "engine/renderer/Renderer.h"

#include <GL/gl.h>

namespace TorvEngine {

Application::Application() = default;

Application::~Application()
{
    DeleteServices();
}

// Walks the live set in address order. Resuming after the element last
// called lets a listener unregister itself, or others, from inside a call.
template <typename Call> void Application::NotifyListeners(Call call)
{
    auto it = m_listeners.begin();
    while (it != m_listeners.end()) {
        ApplicationStateChangeListener* listener = *it;
        call(listener);
        it = m_listeners.upper_bound(listener);
    }
}

void Application::Initialise(float width, float height, const std::string& resourceDirectory,
                             const std::string& userDirectory)
{
    m_screenWidth = width;
    m_screenHeight = height;
    m_resourceDirectory = resourceDirectory;
    m_userDirectory = userDirectory;

    m_soundManager = TorvAudio::CreateSoundManager(this);
    m_musicManager = TorvAudio::CreateMusicManager(this);
    m_renderer = std::make_unique<TorvRenderer::Renderer>();
    m_pointer = std::make_unique<Pointer>();
    m_keyboard = std::make_unique<Keyboard>();
    m_joystick = std::make_unique<Joystick>();
    m_averager = std::make_unique<VectorAverager>();
    m_taskManager = std::make_unique<TaskManager>();

    StartGame(this);
    NotifyListeners([](ApplicationStateChangeListener* l) { l->OnStarted(); });
}

void Application::Shutdown()
{
    NotifyListeners([](ApplicationStateChangeListener* l) { l->OnTerminating(); });
    StopGame();
    DeleteServices();
}

// Reverse order of creation: the tasks go first, while everything they may
// still reach exists.
void Application::DeleteServices()
{
    m_taskManager.reset();
    m_averager.reset();
    m_joystick.reset();
    m_keyboard.reset();
    m_pointer.reset();
    m_renderer.reset();
    m_musicManager.reset();
    m_soundManager.reset();
}

void Application::Update(const TorvUtil::TimeStep& ts)
{
    m_averager->Update(ts);
    m_taskManager->Update(ts);
    m_joystick->Update(ts);
    m_keyboard->Update(ts);
    m_pointer->Update(ts);
}

void Application::Render()
{
    glViewport(0, 0, static_cast<GLsizei>(m_screenWidth), static_cast<GLsizei>(m_screenHeight));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    TorvRenderer::glOrthof(0.0f, m_screenWidth, 0.0f, m_screenHeight, -100.0f, 100.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_taskManager->Render(m_renderer.get());
}

void Application::Resize(float width, float height)
{
    m_screenWidth = width;
    m_screenHeight = height;
    const ScreenSize size = GetScreenSize();
    NotifyListeners([&size](ApplicationStateChangeListener* l) { l->OnResized(size); });
}

void Application::Activate()
{
    NotifyListeners([](ApplicationStateChangeListener* l) { l->OnActivated(); });
}

void Application::Deactivate()
{
    NotifyListeners([](ApplicationStateChangeListener* l) { l->OnDeactivated(); });
}

void Application::ResetGraphics()
{
    m_renderer->ResetGraphics();
    NotifyListeners([](ApplicationStateChangeListener* l) { l->OnGraphicsReset(); });
}

void Application::KeyPressed(int code, float time)
{
    m_keyboard->KeyPressed(code, time);
}

void Application::KeyReleased(int code, float time)
{
    m_keyboard->KeyReleased(code, time);
}

void Application::JoystickMoved(unsigned joystick, int axisCode, float position, float time)
{
    m_joystick->AxisMoved(joystick, axisCode, position, time);
}

void Application::JoystickButtonPressed(unsigned joystick, unsigned button, float time)
{
    m_joystick->ButtonPressed(joystick, button, time);
}

void Application::JoystickButtonReleased(unsigned joystick, unsigned button, float time)
{
    m_joystick->ButtonReleased(joystick, button, time);
}

void Application::ReleaseAllInputs(float time)
{
    m_keyboard->ReleaseAll(time);
    m_joystick->ReleaseAll(time);
}

void Application::AddStateChangeListener(ApplicationStateChangeListener* listener)
{
    m_listeners.insert(listener);
}

void Application::RemoveStateChangeListener(ApplicationStateChangeListener* listener)
{
    m_listeners.erase(listener);
}

} // namespace TorvEngine
