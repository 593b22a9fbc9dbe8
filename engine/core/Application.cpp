/*
 * Drives the engine's life cycle: Initialise builds the services, starts the game and announces
 * it, and Shutdown undoes this in reverse. m_gameStarted and the null or set service pointers
 * record how far that got, so the same clean-up serves a failed start, a normal end and the
 * destructor. Frame and input calls go straight to the services, mostly without a null test, so
 * they belong between Initialise and Shutdown. Life-cycle events reach the listeners through
 * NotifyListeners, which allows the set to change during a call.
 */
#include "engine/core/Application.h"

#include "engine/audio/IMusicManager.h"
#include "engine/audio/ISoundManager.h"
#include "engine/core/IGameHooks.h"
#include "engine/core/LinkedGameHooks.h"
#include "engine/core/ServiceFactory.h"
#include "engine/core/TaskManager.h"
#include "engine/input/Joystick.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/input/VectorAverager.h"
#include "engine/renderer/Renderer.h"

#include <GL/gl.h>

#include <exception>
#include <iostream>

namespace TorvEngine {

Application::Application()
    : Application(std::make_unique<ServiceFactory>(), std::make_unique<LinkedGameHooks>())
{
}

Application::Application(std::unique_ptr<ServiceFactory> services, std::unique_ptr<IGameHooks> game)
    : m_serviceFactory(std::move(services)), m_game(std::move(game))
{
}

// The game may still be running here only when an exception is on its way
// out of start-up or the frame loop; a second one from the stop hook must
// not escape a destructor, so it is only reported.
Application::~Application()
{
    try {
        StopGame();
    } catch (const std::exception& error) {
        std::cerr << "Error: stopping the game failed: " << error.what() << std::endl;
    } catch (...) {
        std::cerr << "Error: stopping the game failed" << std::endl;
    }
    // Runs even when the stop hook threw. After a Shutdown the pointers are already null and this
    // does nothing.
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
        // Searches by the pointer's value, which is not dereferenced, so the listener may be gone
        // by now. With listeners at 10, 20 and 30, if the call to 10 removes 20, the search goes
        // on to 30. One added during the walk is called in it only if its address is higher.
        it = m_listeners.upper_bound(listener);
    }
}

void Application::Initialise(float width, float height, const std::string& resourceDirectory,
                             const std::string& userDirectory)
{
    // Stored before anything is created, because the managers and the game receive this
    // application and may ask for these values.
    m_screenWidth = width;
    m_screenHeight = height;
    m_resourceDirectory = resourceDirectory;
    m_userDirectory = userDirectory;

    // Outside the try: it deletes its own partial work on failure, and no game has been started
    // yet.
    CreateServices();
    try {
        StartGame();
        NotifyListeners([](ApplicationStateChangeListener* l) { l->OnStarted(); });
    } catch (...) {
        StopGameAndDeleteServices();
        throw;
    }
}

void Application::CreateServices()
{
    try {
        // Both managers are made while the later services are still null, so their construction
        // cannot rely on the renderer or the inputs.
        m_soundManager = m_serviceFactory->CreateSoundManager(this);
        m_musicManager = m_serviceFactory->CreateMusicManager(this);
        m_renderer = m_serviceFactory->CreateRenderer();
        m_pointer = m_serviceFactory->CreatePointer();
        m_keyboard = m_serviceFactory->CreateKeyboard();
        m_joystick = m_serviceFactory->CreateJoystick();
        m_averager = m_serviceFactory->CreateAverager();
        m_taskManager = m_serviceFactory->CreateTaskManager();
    } catch (...) {
        DeleteServices();
        throw;
    }
}

// Marked started before the hook runs: a hook that fails part-way is still
// stopped, so that it lets go of what it had made.
void Application::StartGame()
{
    m_gameStarted = true;
    m_game->Start(this);
}

void Application::StopGame()
{
    if (!m_gameStarted)
        return;
    // Cleared before the hook runs, so a hook that throws is not called again by the destructor.
    m_gameStarted = false;
    m_game->Stop();
}

void Application::Shutdown()
{
    try {
        // Listeners hear of the end while the game and every service still exist. One that throws
        // ends the round, and those after it are not told.
        NotifyListeners([](ApplicationStateChangeListener* l) { l->OnTerminating(); });
    } catch (...) {
        StopGameAndDeleteServices();
        throw;
    }
    StopGameAndDeleteServices();
}

void Application::StopGameAndDeleteServices()
{
    try {
        StopGame();
    } catch (...) {
        DeleteServices();
        throw;
    }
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
    // Multiplies the current matrix, hence the identity loaded first. At 800 by 600, (0, 0) is the
    // bottom left corner and (800, 600) the top right.
    TorvRenderer::glOrthof(0.0f, m_screenWidth, 0.0f, m_screenHeight, -100.0f, 100.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Left in this mode so that the tasks' transforms do not alter the projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    m_taskManager->Render(m_renderer.get());
    // The tasks are given the renderer pointer even when it is null; only the flush is skipped
    // then.
    if (m_renderer) {
        m_renderer->FlushQuads();
    }
}

void Application::Resize(float width, float height)
{
    // Stored first, so a listener calling GetScreenSize sees the new size. The viewport follows at
    // the next Render.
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
    // The renderer comes first, so listeners find it already reset.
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
    // A set of pointers that are not owned: registering twice still gives one call per event.
    m_listeners.insert(listener);
}

void Application::RemoveStateChangeListener(ApplicationStateChangeListener* listener)
{
    // Removing a listener that is not registered does nothing.
    m_listeners.erase(listener);
}

} // namespace TorvEngine
